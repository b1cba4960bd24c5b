#include "catalogue/lines.h"

#include <algorithm>
#include <cstring>

#include "store/errors.h"

namespace marrowick {

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char TAB = 9;

// The characters of the line being built, in one fixed buffer that is never grown.
// A line holds at most CharBufferSize - 1 characters: the last place is kept for the
// terminator, so a line of CharBufferSize characters or more is a range error.
class LineBuffer {
 public:
  void Append(char c) {
    if (length_ >= CharBufferSize - 1) throw RangeError();
    chars_[static_cast<std::size_t>(length_++)] = c;
  }

  // Adds the line to lines, cut short at its first zero byte, and starts a new one.
  void EndLine(LineList& lines) {
    const char* begin = chars_.data();
    const void* zero = std::memchr(begin, 0, static_cast<std::size_t>(length_));
    const std::size_t size = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - begin)
                                             : static_cast<std::size_t>(length_);
    lines.emplace_back(begin, size);
    length_ = 0;
  }

 private:
  std::array<char, CharBufferSize> chars_;
  int length_ = 0;
};

}  // namespace

LineList SplitLines(const UnPacked& entry, bool compact) {
  LineList lines;
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  const char* bytes = entry.Data.data();

  LineBuffer line;
  bool keyPart = true;
  std::size_t position = 0;
  while (position < size) {
    const char c = bytes[position];
    if (position == size - 1) {
      // The last byte always ends a line and stays in it, whatever it is; only a
      // compact ";" is dropped.
      if (!(compact && c == ';')) line.Append(c);
      line.EndLine(lines);
      keyPart = true;
      position += 1;
    } else if (c == CR && bytes[position + 1] == LF) {
      line.EndLine(lines);
      keyPart = true;
      position += 2;
    } else if (compact) {
      if (c == '=') keyPart = false;
      const bool blank = c == ' ' || c == TAB;
      if (!((blank && keyPart) || c == ';')) line.Append(c);
      position += 1;
    } else {
      line.Append(c);
      position += 1;
    }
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
