// Little-endian integers in byte buffers, as the archive format stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace marrowick::archive {

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of p
// matters: 48 41 50 49 reads as 0x49504148. Four bytes must be readable at p.
inline std::uint32_t LoadU32(const std::byte* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The casts keep the low 8 bits of each shifted value.
inline void StoreU32(std::byte* p, std::uint32_t value) {
  p[0] = static_cast<std::byte>(value);
  p[1] = static_cast<std::byte>(value >> 8);
  p[2] = static_cast<std::byte>(value >> 16);
  p[3] = static_cast<std::byte>(value >> 24);
}

inline void AppendU32(std::vector<std::byte>& out, std::uint32_t value) {
  std::byte bytes[4];
  StoreU32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

inline void AppendU8(std::vector<std::byte>& out, std::uint8_t value) { out.push_back(static_cast<std::byte>(value)); }

// A view, not a copy: the data must outlive the span.
inline std::span<const std::byte> AsBytes(const void* data, std::size_t size) {
  return {static_cast<const std::byte*>(data), size};
}

}  // namespace marrowick::archive
