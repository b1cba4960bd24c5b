/*
 * Sets the flag behind MessageShown, which nothing here resets, then reports the text.
 */
#include "cli/stderr_user_interface.h"

#include "cli/report_line.h"

namespace marrowick::cli {

void StderrUserInterface::ShowMessage(const std::string& text) {
  messageShown_ = true;
  ReportLine(text);
}

}  // namespace marrowick::cli
