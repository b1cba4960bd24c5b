// How the store reaches the user without knowing about windows. The program installs
// its implementation once at start; tests install a recorder; without one, messages
// go to standard error.
#pragma once

#include <string>

namespace marrowick {

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A plain modal message with one OK button; returns when the user has read it.
  virtual void ShowMessage(const std::string& text) = 0;

  // A directory load enables the "Close" and "Close All" menu commands.
  virtual void EnableCloseCommands() = 0;
};

// Installs ui (not owned); nullptr restores the default that writes to standard error.
void SetUserInterface(UserInterface* ui);
UserInterface& CurrentUserInterface();

// Installs a user interface for the lifetime of the guard, then restores the previous one.
class ScopedUserInterface {
 public:
  explicit ScopedUserInterface(UserInterface& ui);
  ~ScopedUserInterface();
  ScopedUserInterface(const ScopedUserInterface&) = delete;
  ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

 private:
  UserInterface* previous_;
};

}  // namespace marrowick
