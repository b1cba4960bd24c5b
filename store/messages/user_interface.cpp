/*
 * Keeps one program-wide pointer to the installed interface and falls back to standard error while
 * it is null.
 */
#include "store/messages/user_interface.h"

#include <iostream>

namespace marrowick {
namespace {

class StandardErrorInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << text << '\n'; }
};

StandardErrorInterface defaultInterface;
UserInterface* installed = nullptr;

}  // namespace

UserInterface& CurrentUserInterface() { return installed != nullptr ? *installed : defaultInterface; }

// previous_ is saved before installed is overwritten; nested guards must end in reverse order to
// restore correctly.
ScopedUserInterface::ScopedUserInterface(UserInterface& ui) : previous_(installed) { installed = &ui; }

ScopedUserInterface::~ScopedUserInterface() { installed = previous_; }

}  // namespace marrowick
