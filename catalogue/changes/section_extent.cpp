/*
 * Finds a definition's byte range in two stages. The statements are first cut into sections to
 * find the header, then followed by brace depth to the "}" of its own block. Only then are line
 * numbers and spans turned into offsets in bytes, so the statements must have been read from these
 * same bytes.
 */
#include "catalogue/changes/section_extent.h"

#include <vector>

#include "catalogue/text/line_ends.h"

namespace marrowick {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::variant<SectionExtent, std::string> FindSectionExtent(std::span<const Statement> statements,
                                                           std::string_view bytes, int section) {
  // The section's statements, as the row builder cuts them.
  std::size_t first = 0;
  // Stays at the end when no "}" closes the wanted section, so statements after the last "}" count
  // as one more section.
  std::size_t last = statements.size();
  int place = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    if (place == section) {
      last = i + 1;
      break;
    }
    ++place;
    first = i + 1;
  }
  if (place != section) return std::string("the file holds no such definition any more");
  std::size_t header = first;
  while (header < last && statements[header].Kind != StatementKind::Header) ++header;
  if (header == last || statements[header].Depth != 0) return std::string("the definition has no header of its own");
  // Its own block: the first "}" after the header that closes depth 0, after a "{".
  std::size_t close = header + 1;
  bool opened = false;
  // Runs past last on purpose, since a nested "}" ends a section too: in "[A] { [DAMAGE] { } }"
  // section 0 stops at the first "}", but the block closes at the second.
  for (; close < statements.size(); ++close) {
    const Statement& statement = statements[close];
    if (statement.Kind == StatementKind::Open && statement.Depth == 0) opened = true;
    if (statement.Kind == StatementKind::Close && statement.Depth == 0) break;
    if (statement.Kind == StatementKind::Header && statement.Depth == 0) break;  // the next definition
  }
  if (!opened || close == statements.size() || statements[close].Kind != StatementKind::Close)
    return std::string("the definition's braces are not closed");

  const std::vector<std::size_t> lineStarts = LineStarts(bytes);
  SectionExtent extent;
  const std::size_t headerLine = lineStarts[static_cast<std::size_t>(statements[header].Line)];
  extent.HeaderBegin = headerLine + statements[header].Span.Begin;
  extent.HeaderEnd = headerLine + statements[header].Span.End;
  extent.Begin = extent.HeaderBegin;
  while (extent.Begin > headerLine && IsBlank(bytes[extent.Begin - 1])) --extent.Begin;
  // All or nothing: if anything but blanks precedes the header, the blanks walked over are given
  // back too.
  if (extent.Begin != headerLine) extent.Begin = extent.HeaderBegin;

  const std::size_t closeLine = lineStarts[static_cast<std::size_t>(statements[close].Line)];
  extent.End = closeLine + statements[close].Span.End;
  std::size_t rest = extent.End;
  while (rest < bytes.size() && IsBlank(bytes[rest])) ++rest;
  const bool lineComment = bytes.substr(rest, 2) == "//";
  if (lineComment)
    rest = static_cast<std::size_t>(FindLineEnd(bytes.data() + rest, bytes.data() + bytes.size()) - bytes.data());
  // With other text after the "}", as in "} [B]", neither branch applies and End stays just past
  // the brace, leaving that text outside.
  if (rest == bytes.size()) {
    extent.End = rest;
  } else if (IsLineEndByte(bytes[rest])) {
    extent.End =
        static_cast<std::size_t>(AfterLineEnd(bytes.data() + rest, bytes.data() + bytes.size()) - bytes.data());
  }
  return extent;
}

}  // namespace marrowick
