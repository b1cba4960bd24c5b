// Where the program shows the messages of the one operation whose job includes telling
// the user: WriteBack (store/write/write_back.h), which tells what became of its save
// and returns only whether it was written. Every other operation of the store and the
// catalogue returns what happened as a value (archive/outcome.h) and shows nothing. The
// window installs its message box once at start; tests install a recorder; without one,
// messages go to standard error, so that none is lost.
#pragma once

#include <string>

namespace marrowick {

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A plain modal message with one OK button; returns when the user has read it.
  virtual void ShowMessage(const std::string& text) = 0;
};

// The installed user interface, or the one that writes to standard error.
UserInterface& CurrentUserInterface();

// Installs a user interface (not owned) for the lifetime of the guard, then restores the
// one installed before.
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
