// The store's way to the user, through the main window: messages go to the window's
// message box.
#pragma once

#include "store/user_interface.h"

namespace marrowick {

class TMainForm;

class WindowUserInterface : public UserInterface {
 public:
  explicit WindowUserInterface(TMainForm& form) : form_(form) {}

  void ShowMessage(const std::string& text) override;

 private:
  TMainForm& form_;
};

}  // namespace marrowick
