// Finding things inside one definition file by the row builder's own rules: the names
// of a sectioned file's sections by their place, and the line on which a key of one
// definition stands.
#pragma once

#include <string_view>

#include "store/unpacked.h"

namespace marrowick {

// The header name of each section of a sectioned entry, by place (element k belongs
// to the rows whose Section is k): the name in the section's first "[...]" line, empty
// when it has none. A section ends at each "}" line of the compact lines; lines after
// the last one form no section. RangeError for a line that SplitLines cannot hold.
LineList SectionNames(const UnPacked& entry);

// The 0-based number of the line of entry that gives a definition's key: the first
// line of the definition whose text before its first "=" is key, ignoring letter case
// and the blanks before "=", as the row builder looks keys up. section is the
// definition's place in a sectioned entry, or -1 for a unit file (the whole file).
// When no line gives the key (an empty key, or a value such as "SName" that the row
// builder adds itself), the section's header line, or else its first line. -1 when
// the entry holds no such section or no lines. Plain and compact lines are the same
// lines, so the number serves the editor's plain lines too.
int DefinitionLine(const UnPacked& entry, int section, std::string_view key);

}  // namespace marrowick
