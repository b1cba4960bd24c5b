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

// The line being built, in one fixed buffer that is never grown. A line holds at most
// CharBufferSize - 1 characters: the last place is kept for the terminator, so a line
// of CharBufferSize characters or more is a range error.
class LineBuffer {
 public:
  // Appends the bytes from position up to the next special byte (or up to end), and
  // returns where it stopped.
  std::size_t AppendRun(const char* bytes, std::size_t position, std::size_t end,
                        const std::array<bool, 256>& special) {
    // Stop where the buffer is full; an ordinary byte there would be one too many.
    const std::size_t room = CharBufferSize - 1 - length_;
    const std::size_t limit = end - position > room ? position + room : end;
    char* out = chars_.data() + length_;
    std::size_t i = position;
    while (i < limit) {
      const char c = bytes[i];
      if (special[static_cast<unsigned char>(c)]) break;
      *out++ = c;
      ++i;
    }
    length_ += i - position;
    if (i == limit && limit < end && !special[static_cast<unsigned char>(bytes[i])]) throw RangeError();
    return i;
  }

  void Append(char c) {
    if (length_ >= CharBufferSize - 1) throw RangeError();
    if (c == 0 && textLength_ > length_) textLength_ = length_;
    chars_[length_++] = c;
  }

  // Adds the line to lines, cut short at its first zero byte, and starts a new one.
  void EndLine(LineList& lines) {
    lines.emplace_back(chars_.data(), std::min(length_, textLength_));
    length_ = 0;
    textLength_ = NoZero;
  }

 private:
  static constexpr std::size_t NoZero = CharBufferSize;

  std::array<char, CharBufferSize> chars_;
  std::size_t length_ = 0;
  std::size_t textLength_ = NoZero;  // where the first zero byte cuts the text
};

}  // namespace

// Every byte except the last is read by the same rules: CR LF ends the line, and in
// compact mode the blanks before the first "=" and every ";" are dropped. The bytes
// between two such places are copied as one run. The last byte is handled on its
// own: it always ends a line and stays in it (only a compact ";" is dropped).
LineList SplitLines(const UnPacked& entry, bool compact) {
  LineList lines;
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  if (size == 0) return lines;
  const char* bytes = entry.Data.data();
  lines.reserve(std::min(size / TypicalLineBytes + 1, MaxReservedLines));

  LineBuffer line;
  const std::size_t last = size - 1;
  std::size_t position = 0;
  bool keyPart = true;
  while (position < last) {
    const std::array<bool, 256>& special =
        !compact ? specialBytes.plain : keyPart ? specialBytes.keyPart : specialBytes.valuePart;
    position = line.AppendRun(bytes, position, last, special);
    if (position == last) break;

    const char c = bytes[position];
    if (c == CR) {
      if (bytes[position + 1] == LF) {
        line.EndLine(lines);
        keyPart = true;
        position += 2;
        continue;
      }
      line.Append(c);  // a CR on its own is an ordinary character
    } else if (c == '=') {
      keyPart = false;  // special only in the key part: the first "=" ends it and stays
      line.Append(c);
    } else if (c == 0) {
      line.Append(c);
    }
    // Otherwise a blank of the key part or a ";" in compact mode: dropped.
    position += 1;
  }
  if (position == last) {
    const char c = bytes[last];
    if (!(compact && c == ';')) line.Append(c);
    line.EndLine(lines);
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
