// The store's user interface for a program without a window: each message goes to
// standard error as one line, and the command learns that one was shown. A message
// from the store always reports something that went wrong (an entry refused by a
// pack, a pack that failed), so a command that saw one fails.
#pragma once

#include <string>

#include "store/user_interface.h"

namespace marrowick::cli {

class StderrUserInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override;
  void EnableCloseCommands() override {}

  bool MessageShown() const { return messageShown_; }

 private:
  bool messageShown_ = false;
};

}  // namespace marrowick::cli
