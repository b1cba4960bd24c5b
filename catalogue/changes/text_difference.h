// Which lines of two texts differ: what is shown beside each other when a save finds
// that another program changed the file the Edit Page's text is for. The lines of both
// are matched as the longest run of equal lines that both hold in the same order; a
// line that is not matched is changed (added, taken out or altered).
#pragma once

#include <span>
#include <string>
#include <vector>

namespace marrowick {

struct LineDifference {
  std::vector<bool> First;   // for each line of the first text, whether it is changed
  std::vector<bool> Second;  // the same for the second
};

// Texts of many thousand lines that differ all through are matched only at their
// common start and end, so that the comparison stays quick.
LineDifference DifferingLines(std::span<const std::string> first, std::span<const std::string> second);

}  // namespace marrowick
