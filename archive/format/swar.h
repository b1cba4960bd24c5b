// Byte-wise arithmetic on eight bytes at a time in a 64-bit word, for the per-byte
// transforms of the format (checksums, scrambling, the key layer), which run over
// every byte of every chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace marrowick::archive::swar {

inline constexpr std::uint64_t Ones = 0x0101010101010101ull;
inline constexpr std::uint64_t High = 0x8080808080808080ull;
inline constexpr std::uint64_t Ramp = 0x0706050403020100ull;  // byte j holds j

inline std::uint64_t Load(const std::byte* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline void Store(std::byte* p, std::uint64_t w) { std::memcpy(p, &w, 8); }

// Lane-wise a + b and a - b modulo 256, without carries between lanes.
inline std::uint64_t Add(std::uint64_t a, std::uint64_t b) { return ((a & ~High) + (b & ~High)) ^ ((a ^ b) & High); }
inline std::uint64_t Sub(std::uint64_t a, std::uint64_t b) { return ((a | High) - (b & ~High)) ^ ((a ^ ~b) & High); }

// Bytes first, first + 1, ... first + 7, each modulo 256 (lane 0 lowest).
inline std::uint64_t Sequence(std::uint8_t first) {
  if (first <= 248) return first * Ones + Ramp;
  std::uint64_t w = 0;
  for (int j = 7; j >= 0; --j) w = w << 8 | static_cast<std::uint8_t>(first + j);
  return w;
}

}  // namespace marrowick::archive::swar
