// One line of definition text as the game reads it: what is comment, and the headers,
// braces and key=value statements in what is left. Everything that reads definitions
// (the rows, the checker, the place of a key, the editor's colours) reads lines here,
// so that they all agree on what a value is.
//
// The rules, on top of the compaction of the tables' lines (blanks before the first
// "=" and every ";" dropped):
//   - "//" to the end of its line and "/*" to the next "*/" (also across lines) are
//     comments: they belong to no key, value, header or brace.
//   - A "{" or "}" before a statement, or after it (with only blanks and ";" between),
//     is a statement of its own: "[ARM_HEAP]{" is a header and an opening brace.
//   - What is left is a header when it starts with "[" and ends with "]", else a
//     key=value statement when it holds "=", else other text.
//   - A value is the text after the first "=", without ";". Where a comment or a brace
//     follows it on its line, the blanks just before them are not part of it; without
//     either, blanks after "=" and at the end stay, as the compact line keeps them.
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
// blanks or ";", a value without ";".
struct Statement {
  StatementKind Kind = StatementKind::Other;
  std::string_view Key;    // Assignment: the key; Header: the name between the brackets;
                           // Other: the text without blanks and ";"
  std::string_view Value;  // Assignment: the value, as a cell shows it
  std::int32_t Line = 0;   // the 0-based line it stands on
  // Braces open before it: 0 for a definition's own header and its braces; a "}"
  // counts the brace it closes as closed. Never negative, even after a stray "}".
  std::int32_t Depth = 0;
  LineSpan Span;           // the whole statement in its line (a header with its brackets)
  LineSpan KeySpan;        // Assignment: the key's first to its last byte
  LineSpan ValueSpan;      // Assignment: the value's first to its last byte (";" inside
                           // included); empty at the end of the "=" for an empty value
};

// Reads the line of an entry's bytes that starts at line, when it has one of the common
// shapes (blanks, then a brace, a header "[NAME]" perhaps followed by "{", or
// "Key=value" with any ";" after it, each perhaps followed by a "//" comment), straight
// from the bytes as LineReader reads it, and returns where the next line starts: after
// CR LF, or at entryEnd (a CR that is the entry's last byte stays in its line). nullptr,
// with nothing added, for a line of any other shape or one too long to hold. The line
// must not start inside a "/*" comment.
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
