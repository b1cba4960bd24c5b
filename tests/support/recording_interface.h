// A user interface for tests of the store and the catalogue: it records what they
// would show instead of showing it.
#pragma once

#include <string>
#include <vector>

#include "store/user_interface.h"

namespace marrowick::fixtures {

class RecordingInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void EnableCloseCommands() override { CloseCommandsEnabled = true; }

  std::vector<std::string> Messages;
  bool CloseCommandsEnabled = false;
};

}  // namespace marrowick::fixtures
