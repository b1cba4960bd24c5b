// File > New archive...: an archive without entries, or one of every folder and file
// below a folder (as marrowick-cli pack makes it), written where the user picks and
// then opened.
#pragma once

#include <functional>

#include <QObject>

#include "store/tables/unpacked.h"

class QAction;
class QWidget;

namespace marrowick {

class FileDialogs;
class WindowDialogs;

class NewArchiveCommand : public QObject {
  Q_OBJECT

 public:
  // Questions go to window; open tells the archives open now (none of them is replaced).
  NewArchiveCommand(QWidget& window, WindowDialogs& dialogs, FileDialogs& fileDialogs, std::function<LineList()> open);

  // The command's menu item, which runs it.
  QAction* Action() const { return action_; }
  // Asks what to make and where, makes it and asks for it to be opened.
  void Run();

 signals:
  // The new archive (its path as the file system's bytes) is to be opened.
  void Made(const LineList& archive);

 private:
  QWidget& window_;
  WindowDialogs& dialogs_;
  FileDialogs& fileDialogs_;
  std::function<LineList()> open_;
  QAction* action_;
};

}  // namespace marrowick
