// Paths inside an archive: components separated by "\", compared without regard to
// ASCII letter case, as the game compares them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace marrowick::archive {

inline constexpr char ArchiveSeparator = '\\';

// Splits at every "\"; "" gives no components, "a\\b" gives an empty one.
std::vector<std::string_view> SplitArchivePath(std::string_view path);

// ASCII case-insensitive equality; bytes of 0x80 and above compare exactly.
bool NamesEqual(std::string_view a, std::string_view b);

// A hash that agrees with NamesEqual, mixed with a seed (a parent and a kind).
std::uint64_t FoldedNameHash(std::string_view name, std::uint64_t seed);

}  // namespace marrowick::archive
