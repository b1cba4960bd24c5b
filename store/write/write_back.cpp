#include "store/write/write_back.h"

#include "store/messages/user_interface.h"
#include "store/write/entry_save.h"

namespace marrowick {

bool WriteBack(const UnPacked& entry) {
  const EntrySaveResult result = SaveEntry(entry);
  UserInterface& ui = CurrentUserInterface();
  if (!result.written()) {
    ui.ShowMessage(result.message);
    return false;
  }
  if (!result.hardLinkWarning.empty()) ui.ShowMessage(result.hardLinkWarning);
  if (!result.message.empty()) ui.ShowMessage(result.message);
  return true;
}

}  // namespace marrowick
