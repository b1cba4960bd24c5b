/*
 * Joins names or lines up to a limit and adds a count of those left out.
 */
#include "store/messages/name_list.h"

#include "store/messages/number_text.h"

namespace marrowick {

std::string NameList(std::span<const std::string> names, std::size_t atMost) {
  const std::size_t shown = names.size() > atMost ? atMost : names.size();
  const std::size_t more = names.size() - shown;
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    // The last name shown takes " and " only when nothing is cut, since the count brings its own:
    // A, B and C with atMost 2 give "A, B and 1 more".
    if (i > 0) text += i + 1 == shown && more == 0 ? " and " : ", ";
    text += names[i];
  }
  if (more > 0) text += " and " + GroupedDigits(static_cast<std::int64_t>(more)) + " more";
  return text;
}

std::string ListedLines(std::span<const std::string> lines, std::size_t atMost) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < atMost; ++i) text += (i > 0 ? "\n" : "") + lines[i];
  if (lines.size() > atMost)
    text += "\nand " + GroupedDigits(static_cast<std::int64_t>(lines.size() - atMost)) + " more";
  return text;
}

}  // namespace marrowick
