// Where a definition of a sectioned file (a weapon, a build menu, a corpse) lies in the
// file's bytes, as a whole block: from its header to the "}" that closes its own braces,
// nested blocks ("[DAMAGE] { ... }") included. A copy of a definition takes these bytes,
// and a definition removed leaves everything outside them as it was.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "catalogue/text/definition_syntax.h"

namespace marrowick {

struct SectionExtent {
  std::size_t Begin = 0;        // the header's line start, where only blanks come before it; else the "["
  std::size_t End = 0;          // past the closing line's end, where only blanks (or a "//" comment) follow
                                // the "}"; else just past the "}"
  std::size_t HeaderBegin = 0;  // the header "[NAME]" itself: [HeaderBegin, HeaderEnd)
  std::size_t HeaderEnd = 0;
};

// The extent of the definition at place section (as ReportRow::Section counts sections:
// they end at each "}") among statements, read from bytes; or why it has none (a phrase:
// "the definition has no header of its own"): a section without a header at brace depth
// 0, or whose braces are not closed.
std::variant<SectionExtent, std::string> FindSectionExtent(std::span<const Statement> statements,
                                                           std::string_view bytes, int section);

}  // namespace marrowick
