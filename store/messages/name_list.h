// Names in a sentence, a few at most: a message about many files names ten and counts
// the rest, so that it stays one readable line however many there are.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace marrowick {

// The files a message names at most.
inline constexpr std::size_t NamedAtMost = 10;

// "A", "A and B", "A, B and C"; past `atMost`, the first `atMost` and "and 1,990
// more": "A, B, C and 2 more".
std::string NameList(std::span<const std::string> names, std::size_t atMost = NamedAtMost);

// The same as lines: each of the first `atMost` on a line of its own, then "and 3 more".
std::string ListedLines(std::span<const std::string> lines, std::size_t atMost = NamedAtMost);

}  // namespace marrowick
