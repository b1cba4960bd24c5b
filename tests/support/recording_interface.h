// A user interface for tests of the store and the catalogue: it records the messages
// they would show instead of showing them.
#pragma once

#include <string>
#include <vector>

#include "store/messages/user_interface.h"

namespace marrowick::fixtures {

class RecordingInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }

  std::vector<std::string> Messages;
};

}  // namespace marrowick::fixtures
