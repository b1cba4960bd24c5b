// Finding the line on which a key of one definition stands, by the row builder's own
// rules for sections and keys.
#pragma once

#include <string_view>

#include "store/unpacked.h"

namespace marrowick {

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
