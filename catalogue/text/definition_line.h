// Finding the line on which a key of one definition stands, by the row builder's own
// reading of sections and keys.
#pragma once

#include <string_view>

#include "store/tables/unpacked.h"

namespace marrowick {

// The 0-based number of the line of entry that gives a definition's key, read as the
// row builder reads definitions (definition_text.h): the line of the first key=value
// statement of the definition whose key is key, ignoring letter case (a key of a
// nested block by its name, "DAMAGE.VTOL": nested_keys.h). section is the
// definition's place in a sectioned entry (sections end at each "}"), or -1 for a unit
// file (the whole file). When no statement gives the key (an empty key, or a value such
// as "SName" that the row builder adds itself), the line of the section's header, or
// else of its first statement. -1 when the entry holds no such section, no statements,
// or cannot be read. Lines are counted as the Edit Page shows them.
int DefinitionLine(const UnPacked& entry, int section, std::string_view key);

}  // namespace marrowick
