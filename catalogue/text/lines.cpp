#include "catalogue/text/lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "catalogue/text/line_ends.h"
#include "store/tables/errors.h"

namespace marrowick {

namespace {

constexpr char TAB = 9;

// Lines are reserved up front by a cheap estimate from the entry's size; beyond this
// many the list grows as needed, so unusual data never reserves much memory.
constexpr std::size_t MaxReservedLines = 1 << 16;
constexpr std::size_t TypicalLineBytes = 16;

// A line holds at most CharBufferSize - 1 characters (the size of the line buffer less
// its terminator), so one more character is a range error.
constexpr std::size_t LongestLine = CharBufferSize - 1;

bool IsBlank(char c) { return c == ' ' || c == TAB; }

[[noreturn]] void LineTooLong(const UnPacked& entry) { throw LineTooLongError(entry); }

// For each byte value, where a scan of a line must stop: at a line end and a zero byte
// (which cuts the line's text) always; in the key part of a compact line also at the
// blanks, ";" and "=", and in its value at ";".
struct StopBytes {
  std::array<bool, 256> plain{};
  std::array<bool, 256> key{};
  std::array<bool, 256> value{};

  constexpr StopBytes() {
    for (const char c : {'\r', '\n', '\0'}) plain[static_cast<unsigned char>(c)] = true;
    for (const char c : {'\r', '\n', '\0', ' ', TAB, ';', '='}) key[static_cast<unsigned char>(c)] = true;
    for (const char c : {'\r', '\n', '\0', ';'}) value[static_cast<unsigned char>(c)] = true;
  }
};
constexpr StopBytes stopBytes;

const char* ScanTo(const std::array<bool, 256>& stops, const char* p, const char* end) {
  while (p != end && !stops[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The text of the line [begin, lineEnd): cut short at its first zero byte.
std::string_view CutAtZero(const char* begin, const char* lineEnd) {
  const void* const zero = std::memchr(begin, '\0', static_cast<std::size_t>(lineEnd - begin));
  return {begin, static_cast<std::size_t>((zero != nullptr ? static_cast<const char*>(zero) : lineEnd) - begin)};
}

// The plain line from p: its text, a view into the bytes, and where it ends.
std::string_view PlainLine(const UnPacked& entry, const char* p, const char* end, const char*& lineEnd) {
  const char* q = ScanTo(stopBytes.plain, p, end);
  const char* const textEnd = q;
  if (q != end && *q == '\0') q = FindLineEnd(q, end);
  if (static_cast<std::size_t>(q - p) > LongestLine) LineTooLong(entry);
  lineEnd = q;
  return {p, static_cast<std::size_t>(textEnd - p)};
}

// The compact line from p: without the blanks before its first "=" and without every
// ";", but for its last byte when the line is the entry's last and has no line end
// (that byte stays, unless it is ";"); and where it ends. A view into the bytes when
// that is a plain stretch of them (blanks, a name, maybe "=" and a value, then only
// ";"), else written at out.
std::string_view CompactLine(const UnPacked& entry, const char* p, const char* end, const char*& lineEnd, char*& out) {
  const char* q = p;
  while (q != end && IsBlank(*q)) ++q;
  const char* const text = q;
  q = ScanTo(stopBytes.key, q, end);
  if (q != end && *q == '=') q = ScanTo(stopBytes.value, q + 1, end);
  const char* const textEnd = q;
  while (q != end && *q == ';') ++q;
  if (q != end && IsLineEndByte(*q)) {
    if (static_cast<std::size_t>(textEnd - text) > LongestLine) LineTooLong(entry);
    lineEnd = q;
    return {text, static_cast<std::size_t>(textEnd - text)};
  }
  // The entry's last line: its last byte is kept whatever it is, so it must be inside
  // the text, or a ";" (dropped anyway).
  if (q == end && (end[-1] == ';' || (textEnd == end && text != end))) {
    if (static_cast<std::size_t>(textEnd - text) > LongestLine) LineTooLong(entry);
    lineEnd = end;
    return {text, static_cast<std::size_t>(textEnd - text)};
  }
  lineEnd = FindLineEnd(q, end);
  const bool lastKept = lineEnd == end;
  char* const start = out;
  bool keyPart = true;
  for (q = p; q != lineEnd; ++q) {
    const char c = *q;
    const bool kept = (q == end - 1 && lastKept) ? c != ';' : c != ';' && !(keyPart && IsBlank(c));
    if (c == '=') keyPart = false;
    if (!kept) continue;
    if (static_cast<std::size_t>(out - start) == LongestLine) LineTooLong(entry);
    *out++ = c;
  }
  return CutAtZero(start, out);
}

}  // namespace

RangeError LineTooLongError(const UnPacked& entry) {
  static_assert(CharBufferSize - 1 == 65535, "the message counts the characters a line holds");
  std::string where = entry.UnpackedFile;
  if (!entry.ParentFile.empty()) where += " of " + entry.ParentFile;
  return RangeError("a line longer than 65,535 characters in " + where);
}

// Each line ends at its line end (CR LF, LF or CR, line_ends.h), which is part of no
// line; a line end at the very end gives no empty line after it. A plain line is a view
// into the entry's bytes; a compact line too when nothing inside it is dropped, else
// it is copied into the buffer.
void SplitLines(const UnPacked& entry, bool compact, LineViews& lines) {
  lines.lines_.clear();
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  if (size == 0) return;
  // Every byte kept uses up one byte of input, so the texts of all copied lines
  // together fit in as many bytes as the entry has.
  if (compact && lines.capacity_ < size) {
    lines.text_ = std::make_unique_for_overwrite<char[]>(size);
    lines.capacity_ = size;
  }
  lines.lines_.reserve(std::min(size / TypicalLineBytes + 1, MaxReservedLines));
  const char* p = entry.Data.data();
  const char* const end = p + size;
  char* out = lines.text_.get();
  while (p != end) {
    const char* lineEnd = nullptr;
    lines.lines_.push_back(compact ? CompactLine(entry, p, end, lineEnd, out) : PlainLine(entry, p, end, lineEnd));
    p = lineEnd == end ? end : AfterLineEnd(lineEnd, end);
  }
}

LineList SplitLines(const UnPacked& entry, bool compact) {
  LineViews views;
  SplitLines(entry, compact, views);
  return LineList(views.begin(), views.end());
}

namespace {

// Same limit as a line copied into a character buffer; the test itself needs only the
// first and the last character, so no copy is made.
template <typename Line>
std::string_view SectionNameIn(std::span<const Line> lines) {
  for (const Line& line : lines) {
    if (line.size() > CharBufferSize - 1) throw RangeError();
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      // A line of one character cannot be both "[" and "]", so size is at least 2.
      return std::string_view(line).substr(1, line.size() - 2);
    }
  }
  return {};
}

}  // namespace

std::string FindSectionName(const LineList& lines) {
  return std::string(SectionNameIn(std::span<const std::string>(lines)));
}

std::string_view FindSectionName(std::span<const std::string_view> lines) { return SectionNameIn(lines); }

void StringToBuffer(const std::string& text, CharBuffer& buffer) {
  if (text.size() > CharBufferSize - 1) throw RangeError();
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer[text.size()] = 0;
}

}  // namespace marrowick
