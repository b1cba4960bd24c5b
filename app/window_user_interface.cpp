/*
 * Converts each message with MessageText, then hands it to the form's dialogs for showing.
 */
#include "app/window_user_interface.h"

#include "app/main_form.h"
#include "app/message_text.h"
#include "app/window_dialogs.h"

namespace marrowick {

void WindowUserInterface::ShowMessage(const std::string& text) {
  form_.Dialogs().ShowMessage(&form_, MessageText(text));
}

}  // namespace marrowick
