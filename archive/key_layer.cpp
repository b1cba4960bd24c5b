/*
 * XORs bytes with a key byte and the low byte of their offset, so the same pass adds or removes
 * the layer.
 */
#include "archive/key_layer.h"

namespace marrowick::archive {

KeyLayer::KeyLayer(std::uint32_t headerKey) : active_(headerKey != 0), key_(KeyByte(headerKey)) {}

std::uint8_t KeyLayer::KeyByte(std::uint32_t headerKey) {
  // A header key of 0x41 gives 0x04 | 0x01 = 0x05.
  return static_cast<std::uint8_t>((headerKey << 2) | (headerKey >> 6));
}

void KeyLayer::Apply(std::span<std::byte> bytes, std::uint64_t offset) const {
  if (!active_) return;
  auto position = static_cast<std::uint8_t>(offset);
  for (std::byte& b : bytes) {
    b ^= static_cast<std::byte>(key_ ^ position);
    ++position;
  }
}

}  // namespace marrowick::archive
