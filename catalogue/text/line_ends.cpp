/*
 * Finds where the lines of a byte text start and which kind of line end it uses first, by scanning
 * with the inline helpers of line_ends.h.
 */
#include "catalogue/text/line_ends.h"

namespace marrowick {

std::string_view FirstLineEnd(std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* const lineEnd = FindLineEnd(begin, end);
  // A literal, never a view into bytes: the caller may replace them.
  if (lineEnd == end || AfterLineEnd(lineEnd, end) - lineEnd == 2) return "\r\n";
  return *lineEnd == '\n' ? "\n" : "\r";
}

std::vector<std::size_t> LineStarts(std::string_view bytes) {
  std::vector<std::size_t> starts;
  ReadLineStarts(bytes, starts);
  return starts;
}

void ReadLineStarts(std::string_view bytes, std::vector<std::size_t>& starts) {
  // The first line starts at 0 even in empty bytes; "a", CR LF, "b", LF gives 0, 3 and 5.
  starts.assign(1, 0);
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = FindLineEnd(begin, end); p != end; p = FindLineEnd(p, end)) {
    p = AfterLineEnd(p, end);
    starts.push_back(static_cast<std::size_t>(p - begin));
  }
}

}  // namespace marrowick
