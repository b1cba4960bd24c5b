// Paths inside an archive: components separated by "\", compared without regard to
// ASCII letter case, as the game compares them. The case folding here is the one
// every layer uses for names and paths: only the letters A-Z and a-z fold, and every
// other byte, 0x80 and above included, stands for itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marrowick::archive {

inline constexpr char ArchiveSeparator = '\\';

// Splits at every "\"; "" gives no components, "a\\b" gives an empty one.
std::vector<std::string_view> SplitArchivePath(std::string_view path);

// One byte with an ASCII letter turned into the other case; any other byte unchanged.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// AsciiUpper on each of the eight bytes of a word at once: subtracts 32 from every byte
// that is "a" to "z", for look-ups that fold a name a word at a time.
constexpr std::uint64_t AsciiUpperWord(std::uint64_t word) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
  const std::uint64_t low = word & ~HighBits;
  const std::uint64_t atLeastA = low + Ones * (0x80 - 'a');
  const std::uint64_t aboveZ = low + Ones * (0x80 - 'z' - 1);
  const std::uint64_t lowerCase = atLeastA & ~aboveZ & ~word & HighBits;
  return word - (lowerCase >> 2);
}

// The value a case-blind ordering gives a byte: a-z count as A-Z, so "_" (0x5F) sorts
// after every letter and "`" after "Z"; bytes of 0x80 and above keep their value.
constexpr int FoldedByteOrder(unsigned char byte) { return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte; }

// Equality without regard to ASCII letter case.
constexpr bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Orders names without regard to ASCII letter case, byte by byte with FoldedByteOrder;
// a name comes before a longer one that it begins. Negative, zero or positive.
constexpr int CompareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const int difference =
        FoldedByteOrder(static_cast<unsigned char>(a[i])) - FoldedByteOrder(static_cast<unsigned char>(b[i]));
    if (difference != 0) return difference;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Orders names as CompareNamesIgnoringCase does, and names that it takes as one by their
// bytes, so that only the same spelling compares equal: a stable order for names that
// may differ only in letter case. Negative, zero or positive.
constexpr int CompareNamesThenBytes(std::string_view a, std::string_view b) {
  const int folded = CompareNamesIgnoringCase(a, b);
  return folded != 0 ? folded : a.compare(b);
}

// The name with every ASCII capital in lower case: a key under which all spellings
// that NamesEqual takes as one name meet.
std::string LowerCaseName(std::string_view name);

// A hash that agrees with NamesEqual, mixed with a seed (a parent and a kind).
std::uint64_t FoldedNameHash(std::string_view name, std::uint64_t seed);

}  // namespace marrowick::archive
