// Test helper: the same definition text with each line end a file may use, so that a
// case written with CR LF is also read, changed and saved with LF alone and CR alone.
#pragma once

#include <string>
#include <string_view>

namespace marrowick::fixtures {

struct LineEndVariant {
  const char* Name;   // for test names and messages: "CrLf", "Lf", "Cr"
  const char* Bytes;  // "\r\n", "\n", "\r"
};

inline constexpr LineEndVariant LineEndVariants[] = {{"CrLf", "\r\n"}, {"Lf", "\n"}, {"Cr", "\r"}};

// text with each CR LF replaced by lineEnd.
inline std::string WithLineEnd(std::string_view text, std::string_view lineEnd) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += lineEnd;
      at += 2;
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace marrowick::fixtures
