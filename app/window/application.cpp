/*
 * Catches what escapes event delivery and turns it into text for the reporter or standard error.
 */
#include "app/window/application.h"

#include <cstdio>
#include <exception>

#include "app/dialogs/message_text.h"
#include "store/tables/errors.h"

namespace marrowick {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    Report(MessageText(ErrorText(error)));
  } catch (...) {
    Report(tr("Unknown error"));
  }
  // Reached only after a catch: the event then counts as unhandled.
  return false;
}

void Application::Report(const QString& text) {
  if (reporter_) {
    reporter_(text);
  } else {
    // The temporary byte array lives until fprintf returns.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace marrowick
