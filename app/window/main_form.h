// The main window: it places the parts that do the work and their commands in its menu.
// The tables' sheets are WindowTables' (each a TableSheet, the Problems tab listing a
// ProblemListing), the Edit Page is an EditPage over the Qt-free EditSession, the
// changes made in the tables are ChangeCommands', whole archives ArchiveCommands' (open,
// close, reload, changes on disk), the compare and plot docks PanelDocks'. Each part
// makes its own commands and tells what happened through signals; the window settles
// what one part's news means for another. Its handlers keep the names of the program's
// events (Open1Click, UnitViewDblClick, ...); its own controls are the menu bar, the
// status panels and the tabs.
// The tables, views, sort columns and opened archives live in the Workspace it is given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "app/archives/archive_commands.h"
#include "app/changes/change_commands.h"
#include "app/dialogs/command_table.h"
#include "app/edit_page/edit_page.h"
#include "catalogue/changes/edit_page_session.h"
#include "catalogue/check/problem_listing.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"
#include "store/messages/user_interface.h"

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QModelIndex;
class QTabWidget;
class QTableView;
class QWidget;

namespace marrowick {

class ArchiveComparison;
class DefinitionFileChanges;
class ComputedColumnCommands;
class FilesTab;
class KeyColumnChoices;
class StatusNote;
class UnitStatus;
class NewArchiveCommand;
class QtFileDialogs;
class PanelDocks;
class ReferenceCommands;
class ShownTable;
class TableSheet;
class UnitPictures;
class WindowDialogs;
class WindowMemory;
class WindowSettings;
class WindowTables;
class WindowUserInterface;

class TMainForm : public QMainWindow {
 public:
  // The window's design client area; the outer size the resize rules test is this
  // plus a fixed frame (FrameWidth, FrameHeight).
  static constexpr int DesignClientWidth = 552;
  static constexpr int DesignClientHeight = 400;
  static constexpr int FrameWidth = 8;
  static constexpr int FrameHeight = 46;

  // Builds every control and the menu, runs FormCreate and installs the window as the
  // store's user interface for its lifetime. workspace, dialogs and settings are not
  // owned and must outlive the window. With settings, the window takes back its size,
  // place, column widths, sort columns, open folder and recent archives from them and
  // stores them there again; without, it remembers nothing.
  TMainForm(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings = nullptr,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  // Event handlers. The toolkit calls them through a guard that shows any error they
  // raise in a message box; called directly (as tests do), they let errors through.
  void Open1Click();
  void FormResize();
  void FormCreate();
  void Exit1Click();
  void UnitViewDblClick();
  void WeaponViewDblClick();
  void DownloadViewDblClick();
  void CorpseViewDblClick();
  void EditSaveClick();
  void EditCancelClick();
  void EditMemoChange();
  void UnitViewColumnClick(int column);
  void WeaponViewColumnClick(int column);
  void DownloadViewColumnClick(int column);
  void CorpseViewColumnClick(int column);
  void UnitViewClick();
  void Save1Click();
  int UnitViewCompare(const ReportRow& first, const ReportRow& second);
  int WeaponViewCompare(const ReportRow& first, const ReportRow& second);
  int CorpseViewCompare(const ReportRow& first, const ReportRow& second);
  int DownloadViewCompare(const ReportRow& first, const ReportRow& second);
  void Extract1Click();
  // The Problems tab's: a row opens its definition at the problem's line; a header sorts.
  void ProblemViewDblClick();
  void ProblemViewColumnClick(int column);

  // Opens archives named on the command line or dropped on the window as if they had
  // been picked in the open dialog: names of files that do not exist are reported and
  // left out (the dialog would refuse them), the rest open as Open1Click opens a pick.
  // OpenGiven takes the paths as the file system's bytes, which need not be UTF-8.
  void OpenPicked(const QStringList& paths);
  void OpenGiven(const LineList& paths);
  // Puts the selected rows of view (a table of the window) on the clipboard as
  // tab-separated text under a line of the column captions, in the order shown.
  void CopySelectedRows(QTableView* view);
  // Asks about every piece of work that ending the program would lose and does what the
  // user answers. True when the window may go: everything was saved or given up.
  bool MayClose() { return editPage_->MayClose() && changes_->MayClose(); }
  // Whether the Edit Page holds a change that leaving it would lose.
  bool EditTextChanged() { return editPage_->TextChanged(); }

  // What the handlers work on.
  Workspace& Work() { return workspace_; }
  WindowDialogs& Dialogs() { return dialogs_; }
  // The Edit Page's state, and the sheet it goes back to.
  EditSession& Edit() { return editSession_; }
  // The changes made in the tables that wait to be saved, and their undo stack.
  ChangeCommands& Changes() { return *changes_; }
  QWidget* ReturnPage() const { return editPage_->ReturnPage(); }
  // What a table of the window shows (its model, filter, widths), and its report view;
  // nullptr for a view without one.
  ShownTable* TableOf(QTableView* view);
  ReportView* ReportOf(QTableView* view);
  // The archives listed in File > Open Recent, the most recent first.
  const QStringList& RecentArchives() const;

  // Runs handler inside the guard: an error it raises ends it and is shown in a
  // message box with its text; the program goes on.
  template <typename Handler>
  void Guarded(Handler&& handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void BuildParts();
  void BuildMenu();
  // What the parts tell each other that the window settles.
  void Wire();
  // MainPanelControl fills MainPanel (under the bar of changes on disk, while it shows).
  void FitPageControl();
  void OpenRow(ListingKind kind);
  void ColumnClick(ListingKind kind, int column);
  // View > Sort numbers by value, List definitions without a number.
  void SortByValue1Click(bool on);
  void ListUnnumbered1Click(bool on);
  // The tables' rows were built anew: the problems and the docks follow.
  void TablesChanged();
  // Archives were opened, closed or read again.
  void ArchivesChanged();
  void RememberPicked(const LineList& paths);
  void ShowCounts();
  void ShowTitle();
  void ShowCurrentUnit(const QModelIndex& current);
  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous shown tab, round the end.
  void StepTab(int step);
  void ShowError(const std::exception& error);
  void ShowUnknownError();

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  WindowSettings* settings_;
  // What the parts run their handlers in: Guarded.
  const Guard guard_{[this](const std::function<void()>& handler) { Guarded(handler); }};
  EditSession editSession_{workspace_};
  ProblemListing problems_{workspace_};

  // The window's own controls, each with its member's name as its object name; the
  // parts' controls and commands are their own.
  QMenuBar* MainMenu = nullptr;
  QMenu* File1 = nullptr;
  QMenu* OpenRecent1 = nullptr;
  QAction* Extract1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* SortByValue1 = nullptr;
  QAction* ListUnnumbered1 = nullptr;
  QAction* Options1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* MainPanel = nullptr;
  QTabWidget* MainPanelControl = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;

  // The parts: the tables' sheets, the Edit Page, the changes made in the tables,
  // whole archives, the compare and plot docks, and More columns... with Show every key.
  std::unique_ptr<WindowTables> tables_;
  std::unique_ptr<EditPage> editPage_;
  std::unique_ptr<ChangeCommands> changes_;
  std::unique_ptr<ArchiveCommands> archives_;
  std::unique_ptr<PanelDocks> docks_;
  // Duplicate and Delete definition in the row menu.
  std::unique_ptr<DefinitionFileChanges> definitionFiles_;
  // File > Compare with archive...
  std::unique_ptr<ArchiveComparison> comparison_;
  // The Files tab and File > New archive..., with their own dialogs.
  std::unique_ptr<QtFileDialogs> fileDialogs_;
  std::unique_ptr<FilesTab> files_;
  std::unique_ptr<NewArchiveCommand> newArchive_;
  std::unique_ptr<KeyColumnChoices> keyColumns_;
  // The computed columns, the references to follow and the units' pictures.
  std::unique_ptr<ComputedColumnCommands> computed_;
  std::unique_ptr<ReferenceCommands> references_;
  std::unique_ptr<UnitPictures> pictures_;
  std::unique_ptr<WindowMemory> memory_;
  std::unique_ptr<UnitStatus> unitStatus_;  // Panel1
  std::unique_ptr<StatusNote> statusNote_;  // in Panel2, before the counts
  std::unique_ptr<WindowUserInterface> userInterface_;
  std::unique_ptr<ScopedUserInterface> installedInterface_;
  bool closeAgreed_ = false;  // the user has agreed that the window may go
};

template <typename Handler>
void TMainForm::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowError(error);
  } catch (...) {
    ShowUnknownError();
  }
}

}  // namespace marrowick
