#include "catalogue/lines.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"

namespace marrowick {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char TAB = 9;

// Lines are reserved up front by a cheap estimate from the entry's size; beyond this
// many the list grows as needed, so unusual data never reserves much memory.
constexpr std::size_t MaxReservedLines = 1 << 16;
constexpr std::size_t TypicalLineBytes = 16;

// For each byte value, whether it needs more than a plain append: CR (it may end the
// line) and zero (it cuts the line's text) always; in compact mode before the first
// "=" also the blanks, ";" and "=" itself, and after it ";".
struct SpecialBytes {
  std::array<bool, 256> plain{};
  std::array<bool, 256> keyPart{};
  std::array<bool, 256> valuePart{};

  constexpr SpecialBytes() {
    for (const char c : {CR, '\0'}) plain[static_cast<unsigned char>(c)] = true;
    for (const char c : {CR, '\0', ' ', TAB, ';', '='}) keyPart[static_cast<unsigned char>(c)] = true;
    for (const char c : {CR, '\0', ';'}) valuePart[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SpecialBytes specialBytes;

// A line that does not fit the line buffer: the error names the entry it is in.
[[noreturn]] void LineTooLong(const UnPacked& entry) {
  static_assert(CharBufferSize - 1 == 65535, "the message counts the characters a line holds");
  std::string where = entry.UnpackedFile;
  if (!entry.ParentFile.empty()) where += " of " + entry.ParentFile;
  throw RangeError("a line longer than 65,535 characters in " + where);
}

}  // namespace

// Every byte except the last is read by the same rules: CR LF ends the line, and in
// compact mode the blanks before the first "=" and every ";" are dropped. Runs of
// ordinary bytes between such places are copied in a tight loop. The last byte is
// handled on its own: it always ends a line and stays in it (only a compact ";" is
// dropped).
LineList SplitLines(const UnPacked& entry, bool compact) {
  LineList lines;
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  if (size == 0) return lines;
  lines.reserve(std::min(size / TypicalLineBytes + 1, MaxReservedLines));

  // The line being built, in one fixed buffer that is never grown. A line holds at
  // most CharBufferSize - 1 characters (the last place is kept for the terminator),
  // so one more character is a range error. Kept in locals so that the compiler can
  // hold the positions in registers while it copies bytes.
  std::array<char, CharBufferSize> buffer;
  char* const lineStart = buffer.data();
  char* const lineFull = lineStart + (CharBufferSize - 1);
  char* out = lineStart;
  char* zero = nullptr;  // the line's first zero byte, which cuts its text
  const auto append = [&](char c) {
    if (out == lineFull) LineTooLong(entry);
    if (c == 0 && zero == nullptr) zero = out;
    *out++ = c;
  };
  const auto endLine = [&] {
    lines.emplace_back(lineStart, static_cast<std::size_t>((zero != nullptr ? zero : out) - lineStart));
    out = lineStart;
    zero = nullptr;
  };

  const bool* const lineSpecials = compact ? specialBytes.keyPart.data() : specialBytes.plain.data();
  const bool* special = lineSpecials;
  const char* p = entry.Data.data();
  const char* const last = p + (size - 1);
  while (p < last) {
    // Ordinary bytes up to the next special one; every byte copied uses up one byte of
    // input, so the line cannot fill up before runEnd.
    const std::size_t room = static_cast<std::size_t>(lineFull - out);
    const char* const runEnd = static_cast<std::size_t>(last - p) > room ? p + room : last;
    while (p < runEnd && !special[static_cast<unsigned char>(*p)]) *out++ = *p++;
    if (p == last) break;

    const char c = *p;
    if (!special[static_cast<unsigned char>(c)]) LineTooLong(entry);  // the line is full
    if (c == CR) {
      if (p[1] == LF) {
        endLine();
        special = lineSpecials;
        p += 2;
        continue;
      }
      append(c);  // a CR on its own is an ordinary character
    } else if (c == '=') {
      special = specialBytes.valuePart.data();  // only special before it: it ends the key part and stays
      append(c);
    } else if (c == 0) {
      append(c);
    }
    // Otherwise a blank of the key part or a ";" in compact mode: dropped.
    p += 1;
  }
  if (p == last) {
    if (!(compact && *last == ';')) append(*last);
    endLine();
  }
  return lines;
}

std::string FindSectionName(const LineList& lines) {
  for (const std::string& line : lines) {
    // Same limit as a line copied into a character buffer; the test itself needs only
    // the first and the last character, so no copy is made.
    if (line.size() > CharBufferSize - 1) throw RangeError();
    if (!line.empty() && line.front() == '[' && line.back() == ']') {
      // A line of one character cannot be both "[" and "]", so size is at least 2.
      return line.substr(1, line.size() - 2);
    }
  }
  return {};
}

void StringToBuffer(const std::string& text, CharBuffer& buffer) {
  if (text.size() > CharBufferSize - 1) throw RangeError();
  std::memcpy(buffer.data(), text.data(), text.size());
  buffer[text.size()] = 0;
}

}  // namespace marrowick
