// One 64-bit hash of a file's plain content, for telling whether an entry changed: the
// CRC-32 of the content (the checksum of gzip and PNG) in the high 32 bits and its
// Adler-32 (the checksum of zlib streams) in the low 32, both as libdeflate computes
// them. Two checks of different construction make an accidental match of changed
// content far less likely than either alone, and both run at memory speed. It hashes
// the decoded bytes, not the stored ones, so that recompressing an entry or taking the
// key layer off an archive changes no hash. Not a defence against a deliberate
// collision: it tells edits apart, it does not authenticate them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marrowick::archive {

struct ContentHash {
  std::uint64_t value = 0;

  bool operator==(const ContentHash&) const = default;

  // 16 lower-case hexadecimal digits, the CRC-32's first: "352441c2024d0127" for "abc".
  std::string Hex() const;
  // The hash that Hex() wrote; digits in either case. Nothing for any other text.
  static std::optional<ContentHash> FromHex(std::string_view text);
};

ContentHash ContentHashOf(std::span<const std::byte> content);

}  // namespace marrowick::archive
