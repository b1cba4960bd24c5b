// One line of definition text as the game reads it: what is comment, and the headers,
// braces and key=value statements in what is left. Everything that reads definitions
// (the rows, the checker, the place of a key, the editor's colours) reads lines here,
// so that they all agree on what a value is.
//
// The rules, for one line (line ends: line_ends.h):
//   - "//" to the end of its line and "/*" to the next "*/" (also across lines) are
//     comments: they belong to no key, value, header or brace.
//   - Each ";" ends a statement, and what follows it on the line is the next one:
//     "a=1; b=2;" holds two; blanks and ";" alone are none.
//   - A "{" or "}" before a statement, or after it (with only blanks between), is a
//     statement of its own: "[VELHUT_HEAP]{" is a header and an opening brace, and so
//     is a header that a "{" follows: "[VEL_X] { ID=4;" is a header, a brace and a
//     key. A brace inside a value that its ";" ends stays in the value: "name=Shard{2};".
//   - What is left is a header when it starts with "[" and ends with "]", else a
//     key=value statement when it holds "=", else other text. Blanks in a key or a
//     header's name are dropped, so keys match however the file pads them.
//   - A value is the text after the first "=" up to the ";", the comment, the brace
//     or the line's end that ends it, without the blanks just before that end: the
//     game reads no blank at a value's end. The blanks just after "=" stay.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace marrowick {

enum class StatementKind : std::uint8_t {
  Header,      // "[name]"
  Open,        // "{"
  Close,       // "}"
  Assignment,  // "key=value"
  Other,       // text that is none of these
};

// A stretch of a line: byte offsets [Begin, End) from the line's first byte.
struct LineSpan {
  std::uint32_t Begin = 0;
  std::uint32_t End = 0;
  bool operator==(const LineSpan&) const = default;
};

// One statement of a line. Its texts are compact: a header's name and a key without
// blanks, a value without the blanks at its end.
struct Statement {
  StatementKind Kind = StatementKind::Other;
  std::string_view Key;    // Assignment: the key; Header: the name between the brackets;
                           // Other: the text without blanks
  std::string_view Value;  // Assignment: the value, as a cell shows it
  std::int32_t Line = 0;   // the 0-based line it stands on
  // Braces open before it: 0 for a definition's own header and its braces; a "}"
  // counts the brace it closes as closed. Never negative, even after a stray "}".
  std::int32_t Depth = 0;
  LineSpan Span;       // the whole statement in its line (a header with its brackets)
  LineSpan KeySpan;    // Assignment: the key's first to its last byte
  LineSpan ValueSpan;  // Assignment: the value's first to its last byte (a comment
                       // inside included); empty at the end of the "=" for an empty value
};

// Reads the line of an entry's bytes that starts at line, when it has one of the common
// shapes (blanks, then a brace, a header "[NAME]" perhaps followed by "{", or
// "Key=value;", each followed by nothing but blanks and ";" and perhaps a "//"
// comment), straight from the bytes as LineReader reads it, and returns where the next
// line starts: after its line end (CR LF, LF or CR), or at entryEnd. nullptr, with
// nothing added, for a line of any other shape or one too long to hold. The line must
// not start inside a "/*" comment.
const char* ReadCommonLine(const char* line, const char* entryEnd, std::int32_t lineNumber,
                           std::vector<Statement>& statements);

// Reads single lines, keeping the memory of its scratch buffers from line to line.
class LineReader {
 public:
  LineReader() = default;
  // shortcut false reads every line by the general rules, which the common shapes of
  // line otherwise skip: for tests that the two agree.
  explicit LineReader(bool shortcut) : shortcut_(shortcut) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads line (the bytes between two line ends; any byte value). insideComment tells
  // whether the line starts inside a "/*" comment; the result tells whether it ends
  // inside one. Appends the line's statements to statements, each with Line =
  // lineNumber and Depth 0. A text that is not a plain stretch of the line is written
  // at textOut, which must have room for line.size() more bytes, and textOut moves
  // past it; every other text is a view into line. comments, when given, receives the
  // comment stretches of the line.
  bool Read(std::string_view line, bool insideComment, std::int32_t lineNumber, std::vector<Statement>& statements,
            char*& textOut, std::vector<LineSpan>* comments = nullptr);

 private:
  // The line's code (what is not comment) joined, and where each of its bytes stands
  // in the line; used only for a line whose code a comment interrupts.
  std::unique_ptr<char[]> joined_;
  std::unique_ptr<std::uint32_t[]> places_;
  std::size_t capacity_ = 0;
  std::vector<LineSpan> codeSpans_;
  bool shortcut_ = true;
};

}  // namespace marrowick
