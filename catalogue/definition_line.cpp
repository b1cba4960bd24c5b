#include "catalogue/definition_line.h"

#include <cstddef>
#include <string>

#include "archive/path.h"
#include "catalogue/lines.h"

namespace marrowick {

namespace {

// A header line as FindSectionName takes it: "[" first and "]" last, nothing skipped.
bool IsHeader(const std::string& line) { return !line.empty() && line.front() == '[' && line.back() == ']'; }

bool IsSectionEnd(const std::string& line) { return line == "}"; }

// The lines [First, End) of one definition.
struct LineRange {
  std::size_t First = 0;
  std::size_t End = 0;
};

// The lines of section number place, its closing "}" included; nothing when the lines
// hold fewer sections.
bool FindSection(const LineList& lines, int place, LineRange& range) {
  int current = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsSectionEnd(lines[i])) continue;
    if (current == place) {
      range = {first, i + 1};
      return true;
    }
    ++current;
    first = i + 1;
  }
  return false;
}

}  // namespace

int DefinitionLine(const UnPacked& entry, int section, std::string_view key) {
  const LineList lines = SplitLines(entry, true);
  LineRange range{0, lines.size()};
  if (section >= 0 && !FindSection(lines, section, range)) return -1;
  if (range.First == range.End) return -1;

  if (!key.empty()) {
    for (std::size_t i = range.First; i < range.End; ++i) {
      const std::string_view line(lines[i]);
      if (line.find('=') == key.size() && archive::NamesEqual(line.substr(0, key.size()), key)) {
        return static_cast<int>(i);
      }
    }
  }
  if (section >= 0) {
    for (std::size_t i = range.First; i < range.End; ++i) {
      if (IsHeader(lines[i])) return static_cast<int>(i);
    }
  }
  return static_cast<int>(range.First);
}

}  // namespace marrowick
