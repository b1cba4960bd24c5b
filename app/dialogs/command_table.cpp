/*
 * Turns a table of commands into actions owned by the window and hands each one back through its
 * row's pointer.
 */
#include "app/dialogs/command_table.h"

#include <QAction>

namespace marrowick {

void MakeCommands(QObject& part, QObject& window, const Guard& guard, std::initializer_list<Command> commands) {
  for (const Command& command : commands) {
    auto* action = new QAction(command.Caption, &window);
    action->setObjectName(command.Name);
    if (!command.Shortcut.isEmpty()) action->setShortcut(command.Shortcut);
    if (command.Toggle) {
      action->setCheckable(true);
      // The lambdas copy guard and handler, since the table may be gone when the action fires;
      // with Toggle set, Run is ignored.
      QObject::connect(action, &QAction::toggled, &part,
                       [guard, toggle = command.Toggle](bool on) { guard([&] { toggle(on); }); });
    } else {
      QObject::connect(action, &QAction::triggered, &part, [guard, run = command.Run] { guard(run); });
    }
    *command.Action = action;
  }
}

}  // namespace marrowick
