// The store's way to the user, through the main window: messages go to the window's
// message box and a directory load enables the two Close commands.
#pragma once

#include <functional>

#include "store/user_interface.h"

class QWidget;

namespace marrowick {

class WindowDialogs;

class WindowUserInterface : public UserInterface {
 public:
  WindowUserInterface(WindowDialogs& dialogs, QWidget& window, std::function<void()> enableClose)
      : dialogs_(dialogs), window_(window), enableClose_(std::move(enableClose)) {}

  void ShowMessage(const std::string& text) override;
  void EnableCloseCommands() override { enableClose_(); }

 private:
  WindowDialogs& dialogs_;
  QWidget& window_;
  std::function<void()> enableClose_;
};

}  // namespace marrowick
