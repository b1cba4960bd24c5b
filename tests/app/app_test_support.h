// Helpers of the window tests: a scripted stand-in for the dialogs, definition text
// and archives written from it, and a main window over its own workspace.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>
#include <QTemporaryDir>

#include "app/main_form.h"
#include "app/window_dialogs.h"
#include "app/window_settings.h"
#include "catalogue/workspace.h"
#include "tests/support/test_archives.h"

namespace marrowick::apptest {

// Answers the open dialog from a queue of picks (an empty queue cancels), the save
// question from a queue of answers (an empty queue answers Cancel) and the export
// dialog from a queue of files (an empty queue cancels), and records every message and
// question instead of showing it.
class ScriptedDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  SaveAnswer AskToSave(QWidget* parent, const QString& question) override;
  ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget* parent, const QString& question) override;
  std::optional<QString> PickExportFile(QWidget* parent, const QString& suggested) override;

  std::deque<std::optional<QStringList>> Picks;
  QStringList Messages;
  int DialogsShown = 0;
  std::deque<SaveAnswer> Answers;
  QStringList Questions;
  std::deque<ChangedOnDiskAnswer> ChangedOnDiskAnswers;  // none left: Cancel
  QStringList ChangedOnDiskQuestions;
  std::deque<QString> ExportFiles;
  QStringList ExportSuggestions;  // the file each export dialog started from
};

// Definition text: "[HEADER]" then "{", one "\tkey=value;" line per pair, "}", each
// line ending in CR LF.
using Keys = std::vector<std::pair<std::string, std::string>>;
std::string Section(const std::string& header, const Keys& keys);
inline std::string UnitText(const Keys& keys) { return Section("UNITINFO", keys); }

// Archive entries (fixtures::File and Directory); a file's directories are made as needed.
using fixtures::FixtureEntry;

// A main window on its own workspace and scripted dialogs, in a temporary folder.
class FormFixture {
 public:
  FormFixture();
  ~FormFixture();

  // The full path of name in the fixture's folder.
  QString PathOf(const QString& name) const;
  // Writes an archive named name into the folder and returns its full path.
  QString Archive(const QString& name, const std::vector<FixtureEntry>& entries);
  // Picks paths in the open dialog and confirms it, through the Open command.
  void PickAndOpen(const QStringList& paths);

  // The texts of column column of view, top to bottom.
  static QStringList ColumnTexts(const QTableView* view, int column);
  // The index of the column captioned caption in view (-1 when none).
  static int ColumnNamed(const QTableView* view, const QString& caption);

  QTemporaryDir Folder;
  Workspace Work;
  ScriptedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
};

// One run of the program: a window on its own workspace over the settings in file, so
// that a later run shows what an earlier one remembered.
struct SettingsRun {
  explicit SettingsRun(const QString& file) : Settings(file), Form(Work, Dialogs, &Settings) {}
  Workspace Work;
  ScriptedDialogs Dialogs;
  WindowSettings Settings;
  TMainForm Form;
};

}  // namespace marrowick::apptest
