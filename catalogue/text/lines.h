// Definition text as lines: the three small text routines the catalogue rests on.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/tables/errors.h"
#include "store/tables/unpacked.h"

namespace marrowick {

inline constexpr int CharBufferSize = 65536;
using CharBuffer = std::array<unsigned char, CharBufferSize>;

// The lines of one entry as views: a line that is a plain stretch of the entry's bytes
// is a view into them, and any other line a view into one buffer that holds such
// lines back to back. SplitLines fills it; filled again for the next entry, it reuses
// its memory, so a pass over many entries allocates nothing per line. The views stay
// valid until the next fill or until the entry's bytes change (moving the object
// keeps them valid).
class LineViews {
 public:
  LineViews() = default;
  LineViews(const LineViews&) = delete;
  LineViews& operator=(const LineViews&) = delete;
  LineViews(LineViews&&) noexcept = default;
  LineViews& operator=(LineViews&&) noexcept = default;

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const std::string_view& operator[](std::size_t index) const { return lines_[index]; }
  std::span<const std::string_view> Lines() const { return lines_; }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }

 private:
  friend void SplitLines(const UnPacked& entry, bool compact, LineViews& lines);

  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::vector<std::string_view> lines_;
};

// The error of a line in entry that is too long to hold: "Range check error: a line
// longer than 65,535 characters in units\X.FBI of P".
RangeError LineTooLongError(const UnPacked& entry);

// The entry's bytes as lines. CR LF, LF and CR each end a line (line_ends.h), and a
// zero byte cuts its line's text short. Compact mode drops the blanks before the first
// "=" of a line and every ";" (keys then match however the file pads them). A line of
// 65536 characters or more raises RangeError.
LineList SplitLines(const UnPacked& entry, bool compact);

// The same lines as views, into lines (whatever it held before is dropped). On a
// RangeError lines holds no complete result; fill it again before reading it.
void SplitLines(const UnPacked& entry, bool compact, LineViews& lines);

// The text between the brackets of the first line that starts with "[" and ends
// with "]"; empty when no line does.
std::string FindSectionName(const LineList& lines);
std::string_view FindSectionName(std::span<const std::string_view> lines);

// Copies text and a terminating zero into buffer; RangeError when text holds more
// than 65535 characters.
void StringToBuffer(const std::string& text, CharBuffer& buffer);

}  // namespace marrowick
