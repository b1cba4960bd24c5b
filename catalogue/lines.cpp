#include "catalogue/lines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

[[noreturn]] void LineTooLong(const UnPacked& entry) { throw LineTooLongError(entry); }

}  // namespace

RangeError LineTooLongError(const UnPacked& entry) {
  static_assert(CharBufferSize - 1 == 65535, "the message counts the characters a line holds");
  std::string where = entry.UnpackedFile;
  if (!entry.ParentFile.empty()) where += " of " + entry.ParentFile;
  return RangeError("a line longer than 65,535 characters in " + where);
}

// A line of the usual shapes is found by a few scans that stop at bytes of the tables
// above, and is given as a view into the entry's own bytes, without a copy: in compact
// mode blanks, then a name without blanks, zero bytes or ";", then optionally "=" and a
// value without ";" or zero bytes followed by any number of ";", then CR LF. Every
// such scan meets a CR at the latest, so it needs no bounds check as long as a CR lies
// ahead before the entry's last byte. Any other line (and the last one, which ends
// without CR LF) is read byte by byte by the general rules and copied into the
// buffer: CR LF ends the line, and in compact mode the blanks before the first "="
// and every ";" are dropped. The entry's last byte always ends a line and stays in it
// (only a compact ";" is dropped).
void SplitLines(const UnPacked& entry, bool compact, LineViews& lines) {
  lines.lines_.clear();
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  if (size == 0) return;
  // Every byte kept uses up one byte of input, so the texts of all copied lines
  // together fit in as many bytes as the entry has.
  if (lines.capacity_ < size) {
    lines.text_ = std::make_unique_for_overwrite<char[]>(size);
    lines.capacity_ = size;
  }
  lines.lines_.reserve(std::min(size / TypicalLineBytes + 1, MaxReservedLines));

  // A line holds at most CharBufferSize - 1 characters (the size of the line buffer
  // less its terminator), so one more character is a range error.
  constexpr std::size_t LongestLine = CharBufferSize - 1;
  const char* const data = entry.Data.data();
  const char* const last = data + (size - 1);
  // Lines that start before this place have a CR ahead of them that is not the last byte.
  const std::size_t lastCr = std::string_view(data, size - 1).rfind(CR);
  const std::size_t scannedEnd = lastCr == std::string_view::npos ? 0 : lastCr + 1;
  const bool* const lineSpecials = compact ? specialBytes.keyPart.data() : specialBytes.plain.data();
  const bool* const valueSpecials = specialBytes.valuePart.data();
  const char* p = data;
  char* out = lines.text_.get();

  // One line of the usual shape from p, as a view; false (and p unchanged) for any other.
  const auto scannedLine = [&] {
    const char* text = p;
    const char* q = p;
    const char* textEnd = nullptr;
    if (compact) {
      while (*q == ' ' || *q == TAB) ++q;
      text = q;
      while (!lineSpecials[static_cast<unsigned char>(*q)]) ++q;
      if (*q == '=') {
        ++q;
        while (!valueSpecials[static_cast<unsigned char>(*q)]) ++q;
        textEnd = q;
        while (*q == ';') ++q;
      } else {
        textEnd = q;
      }
    } else {
      while (!lineSpecials[static_cast<unsigned char>(*q)]) ++q;
      textEnd = q;
    }
    if (*q != CR || q == last || q[1] != LF) return false;
    if (static_cast<std::size_t>(textEnd - text) > LongestLine) return false;
    lines.lines_.emplace_back(text, static_cast<std::size_t>(textEnd - text));
    p = q + 2;
    return true;
  };

  // One line from p by the general rules, copied into the buffer. Runs of ordinary
  // bytes between special ones are copied in a tight loop.
  const auto copiedLine = [&] {
    char* const lineStart = out;
    char* zero = nullptr;  // the line's first zero byte, which cuts its text
    const auto room = [&] { return LongestLine - static_cast<std::size_t>(out - lineStart); };
    const auto append = [&](char c) {
      if (room() == 0) LineTooLong(entry);
      if (c == 0 && zero == nullptr) zero = out;
      *out++ = c;
    };
    const auto endLine = [&] {
      lines.lines_.emplace_back(lineStart, static_cast<std::size_t>((zero != nullptr ? zero : out) - lineStart));
    };

    const bool* special = lineSpecials;
    while (p < last) {
      // Ordinary bytes up to the next special one; every byte copied uses up one byte
      // of input, so the line cannot fill up before runEnd.
      const std::size_t lineRoom = room();
      const char* const runEnd = static_cast<std::size_t>(last - p) > lineRoom ? p + lineRoom : last;
      while (p < runEnd && !special[static_cast<unsigned char>(*p)]) *out++ = *p++;
      if (p == last) break;

      const char c = *p;
      if (!special[static_cast<unsigned char>(c)]) LineTooLong(entry);  // the line is full
      if (c == CR) {
        if (p[1] == LF) {
          endLine();
          p += 2;
          return;
        }
        append(c);  // a CR on its own is an ordinary character
      } else if (c == '=') {
        special = valueSpecials;  // only special before it: it ends the key part and stays
        append(c);
      } else if (c == 0) {
        append(c);
      }
      // Otherwise a blank of the key part or a ";" in compact mode: dropped.
      p += 1;
    }
    if (!(compact && *last == ';')) append(*last);
    endLine();
    p = last + 1;
  };

  while (p <= last) {
    if (static_cast<std::size_t>(p - data) < scannedEnd && scannedLine()) continue;
    copiedLine();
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
