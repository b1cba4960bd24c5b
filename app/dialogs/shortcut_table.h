// Every key of the window, in one table: Help > Keyboard shortcuts shows it, and the
// README's list of keys is the same table (a test holds the two, and the window's own
// shortcuts, together).
#pragma once

#include <span>

namespace marrowick {

struct ShortcutEntry {
  const char* Keys;   // as QKeySequence spells them ("Ctrl+Shift+S"), several joined by ", "
  const char* Where;  // where in the window they work
  const char* What;   // what they do; a menu command first as "Menu > Item"
};

std::span<const ShortcutEntry> Shortcuts();

}  // namespace marrowick
