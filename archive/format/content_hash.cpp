/*
 * Computes the content hash and turns it into text and back, with the high digits first in both
 * directions.
 */
#include "archive/format/content_hash.h"

#include <libdeflate.h>

#include <charconv>

namespace marrowick::archive {

std::string ContentHash::Hex() const {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Digit i counts from the low end, so it goes to position 15 - i.
  for (int i = 0; i < 16; ++i) text[static_cast<std::size_t>(15 - i)] = Digits[(value >> (4 * i)) & 0xF];
  return text;
}

std::optional<ContentHash> ContentHash::FromHex(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars takes no sign or prefix, so sixteen digits that all parse are all hex.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return ContentHash{value};
}

ContentHash ContentHashOf(std::span<const std::byte> content) {
  // 0 and 1 are the starting values of the two checksums, so empty content hashes to
  // 0000000000000001.
  const std::uint32_t crc = libdeflate_crc32(0, content.data(), content.size());
  const std::uint32_t adler = libdeflate_adler32(1, content.data(), content.size());
  return ContentHash{(std::uint64_t{crc} << 32) | adler};
}

}  // namespace marrowick::archive
