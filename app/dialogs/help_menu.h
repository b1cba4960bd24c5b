// The Help menu: "Keyboard shortcuts" (every key of the window, from the shortcut
// table) and "About Marrowick" (its version, its licence and where its README is).
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace marrowick {

class WindowDialogs;

class HelpMenu : public QObject {
 public:
  // Fills menu (whose about item is given) and enables it. window is the dialogs'
  // parent; everything given must outlive the menu.
  HelpMenu(QMenu& menu, QAction& about, QWidget& window, WindowDialogs& dialogs);

  void ShowShortcuts();
  void ShowAbout();
  // What About says: the program's name and version, its licence and its README's path.
  static QString AboutText();

 private:
  QWidget& window_;
  WindowDialogs& dialogs_;
};

}  // namespace marrowick
