/*
 * XORs bytes with a key and their offset, a word at a time and then byte by byte.
 */
#include "archive/format/key_layer.h"

#include "archive/format/swar.h"

namespace marrowick::archive {

KeyLayer::KeyLayer(std::uint32_t headerKey) : active_(headerKey != 0), key_(KeyByte(headerKey)) {}

// Cut to 8 bits: 0x7D gives 0x1F4 | 0x01 = 0x1F5, so 0xF5.
std::uint8_t KeyLayer::KeyByte(std::uint32_t headerKey) {
  return static_cast<std::uint8_t>((headerKey << 2) | (headerKey >> 6));
}

void KeyLayer::Apply(std::span<std::byte> bytes, std::uint64_t offset) const {
  if (!active_) return;
  // Only the low byte of the offset counts: 300 starts at 44.
  auto position = static_cast<std::uint8_t>(offset);
  std::size_t i = 0;
  const std::uint64_t key = key_ * swar::Ones;
  for (; i + 8 <= bytes.size(); i += 8, position = static_cast<std::uint8_t>(position + 8))
    swar::Store(bytes.data() + i, swar::Load(bytes.data() + i) ^ key ^ swar::Sequence(position));
  for (; i < bytes.size(); ++i, ++position) bytes[i] ^= static_cast<std::byte>(key_ ^ position);
}

}  // namespace marrowick::archive
