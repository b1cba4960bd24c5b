/*
 * Turns a store message's bytes into text and shows it over the main window.
 */
#include "app/dialogs/window_user_interface.h"

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"

namespace marrowick {

void WindowUserInterface::ShowMessage(const std::string& text) { dialogs_.ShowMessage(&window_, MessageText(text)); }

}  // namespace marrowick
