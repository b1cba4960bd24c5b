// Where the lines of definition text end. CR LF, LF alone and CR alone each end a
// line, whatever a file mixes: files written on Windows, kept in version control or
// written on Linux all read line by line. Everything that cuts a file into lines (the
// statements, the Edit Page's lines, the place of a value to change) cuts it here.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace marrowick {

inline bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// The first CR or LF in [p, end), or end.
inline const char* FindLineEnd(const char* p, const char* end) {
  while (p != end && !IsLineEndByte(*p)) ++p;
  return p;
}

// Where the line after a line end that starts at lineEnd begins: after CR LF, or after
// a CR or LF alone. lineEnd must point at a CR or LF before end.
inline const char* AfterLineEnd(const char* lineEnd, const char* end) {
  return lineEnd[0] == '\r' && end - lineEnd >= 2 && lineEnd[1] == '\n' ? lineEnd + 2 : lineEnd + 1;
}

// The line end a file uses first: "\r\n", "\n" or "\r"; "\r\n" for a file without one.
// A line that is added, and every line of a text saved from the Edit Page, gets it.
std::string_view FirstLineEnd(std::string_view bytes);

// Where each line of bytes starts, from 0; a line end at the very end gives no line
// after it, but its place is listed last, so the list has one place more than the
// bytes have lines when they end in a line end.
std::vector<std::size_t> LineStarts(std::string_view bytes);
// The same into starts, whose memory is reused.
void ReadLineStarts(std::string_view bytes, std::vector<std::size_t>& starts);

}  // namespace marrowick
