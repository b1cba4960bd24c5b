/*
 * Frames the text as one prefixed line on stderr.
 */
#include "cli/report_line.h"

#include <cstdio>

namespace marrowick::cli {

void ReportLine(std::string_view text) {
  std::fputs("marrowick-cli: ", stderr);
  // A string_view need not end in a null byte, so its size is passed.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace marrowick::cli
