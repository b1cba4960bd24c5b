/*
 * Saves the entry through SaveEntry and shows what came of it: a failed save shows its sentence
 * alone, a successful one the hard-link warning, then any remaining sentence.
 */
#include "store/write/write_back.h"

#include "store/messages/user_interface.h"
#include "store/write/entry_save.h"

namespace marrowick {

bool WriteBack(const UnPacked& entry) {
  const EntrySaveResult result = SaveEntry(entry);
  UserInterface& ui = CurrentUserInterface();
  if (!result.written()) {
    ui.ShowMessage(result.outcome.sentence);
    return false;
  }
  if (!result.hardLinkWarning.empty()) ui.ShowMessage(result.hardLinkWarning);
  if (!result.outcome.sentence.empty()) ui.ShowMessage(result.outcome.sentence);
  return true;
}

}  // namespace marrowick
