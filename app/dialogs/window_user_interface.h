// The store's way to the user, through the main window: messages go to the window's
// message box.
#pragma once

#include "store/messages/user_interface.h"

class QWidget;

namespace marrowick {

class WindowDialogs;

class WindowUserInterface : public UserInterface {
 public:
  WindowUserInterface(WindowDialogs& dialogs, QWidget& window) : dialogs_(dialogs), window_(window) {}

  void ShowMessage(const std::string& text) override;

 private:
  WindowDialogs& dialogs_;
  QWidget& window_;
};

}  // namespace marrowick
