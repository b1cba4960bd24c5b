// Helpers of the window tests: the window's controls found by name, a scripted stand-in
// for the dialogs, definition text and archives written from it, and a main window over
// its own workspace.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QModelIndex>
#include <QStringList>
#include <QTemporaryDir>

#include "app/dialogs/window_dialogs.h"
#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "catalogue/listing/workspace.h"
#include "tests/support/test_archives.h"

class QAction;
class QDockWidget;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace marrowick::apptest {

// The window's controls, found as a user finds them: menus and their items by caption
// (Undo and Redo, whose captions name their step, by shortcut; Save.., in no menu, by
// its Ctrl+S), sheets by their tab's title and what is on them by kind and caption,
// the status panels left to right below the tabs, docks by their title. Each field
// keeps the name the window gives its control. Building one searches the window once
// per control, so a test builds it once per window and keeps it. A control that is
// missing ends the test program, naming what was looked for.
struct Ui {
  explicit Ui(const TMainForm& form);

  QMenuBar* MainMenu = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;
  QAction* Save1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* CloseAll1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Options1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QFrame* MainPanel = nullptr;
  QTabWidget* MainPanelControl = nullptr;
  QWidget* UnitSheet = nullptr;
  QWidget* WeaponSheet = nullptr;
  QWidget* SoundSheet = nullptr;
  QWidget* CorpseSheet = nullptr;
  QGroupBox* Units = nullptr;
  QTableView* UnitView = nullptr;
  QGroupBox* Weapons = nullptr;
  QTableView* WeaponView = nullptr;
  QWidget* DownloadSheet = nullptr;
  QGroupBox* Download = nullptr;
  QTableView* DownloadView = nullptr;
  QWidget* EditSheet = nullptr;
  QPlainTextEdit* EditMemo = nullptr;
  QPushButton* EditSave = nullptr;
  QPushButton* EditCancel = nullptr;
  QGroupBox* Sounds = nullptr;
  QTableView* SoundView = nullptr;
  QGroupBox* Corpses = nullptr;
  QTableView* CorpseView = nullptr;
  QLabel* EditSheetLabel = nullptr;
  QAction* Extract1 = nullptr;
  QMenu* OpenRecent1 = nullptr;
  QWidget* EditFindBar = nullptr;
  QLineEdit* EditFind = nullptr;
  QToolButton* EditFindPrevious = nullptr;
  QToolButton* EditFindNext = nullptr;
  QAction* ExportTable1 = nullptr;
  QAction* Reload1 = nullptr;
  DiskChangeBar* ChangedOnDisk = nullptr;
  QMenu* View1 = nullptr;
  QAction* SortByValue1 = nullptr;
  QAction* ListUnnumbered1 = nullptr;
  QAction* ShowEveryKey1 = nullptr;
  QLineEdit* UnitFilter = nullptr;
  QLabel* UnitFilterErrors = nullptr;
  QLineEdit* WeaponFilter = nullptr;
  QLabel* WeaponFilterErrors = nullptr;
  QLineEdit* DownloadFilter = nullptr;
  QLabel* DownloadFilterErrors = nullptr;
  QLineEdit* CorpseFilter = nullptr;
  QLabel* CorpseFilterErrors = nullptr;
  QWidget* ProblemSheet = nullptr;
  QGroupBox* Problems = nullptr;
  QTableView* ProblemView = nullptr;
  QLineEdit* ProblemFilter = nullptr;
  QLabel* ProblemFilterErrors = nullptr;
  QAction* Compare1 = nullptr;
  QAction* Plot1 = nullptr;
  QDockWidget* CompareDock = nullptr;
  QDockWidget* PlotDock = nullptr;
  QAction* SaveAll1 = nullptr;
  QAction* ImportChanges1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* UndoLastSave1 = nullptr;
  QAction* ChangeValues1 = nullptr;

  // The sheet whose tab reads tab ("Units", "Weapons", "Corpses", "Download", "Problems"),
  // and the table on it.
  QWidget* SheetOnTab(const QString& tab) const;
  QTableView* ViewOnTab(const QString& tab) const;
};

// The field of dialog that the label captioned caption names ("&Key:"), and the
// button captioned caption ("&Apply"), as a user finds them. A missing one ends the
// test program, naming it.
QWidget* FieldLabelled(const QWidget& dialog, const QString& caption);
template <typename Field>
Field* FieldLabelled(const QWidget& dialog, const QString& caption) {
  return qobject_cast<Field*>(FieldLabelled(dialog, caption));
}
QPushButton* ButtonCaptioned(const QWidget& dialog, const QString& caption);

// Answers the open dialog from a queue of picks (an empty queue cancels), the save
// question, the change-on-disk question and the question about values that another
// program changed too from queues of answers (an empty queue answers Cancel), the export and
// import dialogs from queues of files (an empty queue cancels) and the window's own
// dialogs from a queue of scripts (an empty queue cancels), and records every message
// and question instead of showing it.
class ScriptedDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  SaveAnswer AskToSave(QWidget* parent, const QString& question) override;
  ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget* parent, const QString& question,
                                           const std::function<void()>& showDifferences = {}) override;
  ConflictAnswer AskAboutConflicts(QWidget* parent, const QString& question) override;
  std::optional<QString> PickExportFile(QWidget* parent, const QString& suggested) override;
  std::optional<QString> PickImportFile(QWidget* parent, const QString& folder) override;
  bool RunDialog(QDialog& dialog) override;

  std::deque<std::optional<QStringList>> Picks;
  QStringList Messages;
  int DialogsShown = 0;
  std::deque<SaveAnswer> Answers;
  QStringList Questions;
  std::deque<ChangedOnDiskAnswer> ChangedOnDiskAnswers;  // none left: Cancel
  QStringList ChangedOnDiskQuestions;
  // The next change-on-disk question that offers "Show differences" has it clicked first.
  bool ShowDifferences = false;
  std::deque<ConflictAnswer> ConflictAnswers;  // none left: Cancel
  QStringList ConflictQuestions;
  std::deque<QString> ExportFiles;
  QStringList ExportSuggestions;  // the file each export dialog started from
  std::deque<QString> ImportFiles;
  // Each runs one dialog, as the user would: reads and sets its controls (found by
  // name), and answers whether the user accepts it.
  std::deque<std::function<bool(QDialog&)>> DialogScripts;
  QStringList DialogsRun;  // the object name of each dialog run
};

// Definition text: "[HEADER]" then "{", one "\tkey=value;" line per pair, "}", each
// line ending in CR LF.
using Keys = std::vector<std::pair<std::string, std::string>>;
std::string Section(const std::string& header, const Keys& keys);
inline std::string UnitText(const Keys& keys) { return Section("UNITINFO", keys); }

// Archive entries (fixtures::File and Directory); a file's directories are made as needed.
using fixtures::FixtureEntry;

// text with the first `from` replaced by `to`; ends the test program when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// Runs action inside the event loop, as a menu command runs, and tells whether it
// asked the application to end (the request is kept from ending the test's loop).
bool Quits(const std::function<void()>& action);

// Clicks the header of column in view, scrolling it into sight first.
void ClickHeader(QTableView* view, int column);
// Runs the header's context menu of view and triggers the item captioned caption (as
// the menu spells it); the test fails when the menu has none.
void PickFromColumnMenu(QTableView* view, const QString& caption);
// The captions of the header menu's items of view, in order (separators left out).
QStringList ColumnMenuItems(QTableView* view);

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
  // The index of view's cell in the column captioned key, on the first row shown whose
  // cell in the column captioned nameColumn reads name; invalid when there is none.
  static QModelIndex CellOf(const QTableView* view, const QString& nameColumn, const QString& name, const QString& key);

  QTemporaryDir Folder;
  Workspace Work;
  ScriptedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
  Ui Controls;  // Form's
};

// One run of the program: a window on its own workspace over the settings in file, so
// that a later run shows what an earlier one remembered.
struct SettingsRun {
  explicit SettingsRun(const QString& file) : Settings(file), Form(Work, Dialogs, &Settings), Controls(Form) {}
  Workspace Work;
  ScriptedDialogs Dialogs;
  WindowSettings Settings;
  TMainForm Form;
  Ui Controls;  // Form's
};

}  // namespace marrowick::apptest
