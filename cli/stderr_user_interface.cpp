#include "cli/stderr_user_interface.h"

#include <cstdio>

namespace marrowick::cli {

void StderrUserInterface::ShowMessage(const std::string& text) {
  messageShown_ = true;
  std::fputs("marrowick-cli: ", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace marrowick::cli
