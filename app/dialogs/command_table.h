// A window part's menu commands, made from one table: each row names the command's
// action, its object name, caption and shortcut, and what choosing it runs. Every
// handler runs inside the window's guard, which shows an error it raises in a message
// box. The part keeps the actions, says when each one works, and the window places them.
#pragma once

#include <functional>
#include <initializer_list>

#include <QKeySequence>
#include <QString>

class QAction;
class QObject;

namespace marrowick {

// Runs a handler as the window runs its handlers: an error it raises is shown.
using Guard = std::function<void(const std::function<void()>&)>;

struct Command {
  QAction** Action;  // receives the action made
  const char* Name;  // its object name
  QString Caption;
  QKeySequence Shortcut;
  std::function<void()> Run;           // what choosing the command does
  std::function<void(bool)> Toggle{};  // instead, for a command that is on or off
};

// Makes each command's action, a child of window, with its caption and shortcut; a
// toggle is checkable. Each action runs its handler inside guard while part lives.
void MakeCommands(QObject& part, QObject& window, const Guard& guard, std::initializer_list<Command> commands);

}  // namespace marrowick
