// Definition text as lines: the three small text routines the catalogue rests on.
#pragma once

#include <array>
#include <string>

#include "store/unpacked.h"

namespace marrowick {

inline constexpr int CharBufferSize = 65536;
using CharBuffer = std::array<unsigned char, CharBufferSize>;

// The entry's bytes as lines. Only CR LF ends a line. Compact mode drops the blanks
// before the first "=" of a line and every ";" (keys then match however the file pads
// them). A line of 65536 characters or more raises RangeError.
LineList SplitLines(const UnPacked& entry, bool compact);

// The text between the brackets of the first line that starts with "[" and ends
// with "]"; empty when no line does.
std::string FindSectionName(const LineList& lines);

// Copies text and a terminating zero into buffer; RangeError when text holds more
// than 65535 characters.
void StringToBuffer(const std::string& text, CharBuffer& buffer);

}  // namespace marrowick
