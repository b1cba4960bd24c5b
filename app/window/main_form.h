// The main window: it places the controls and wires them to the parts that do the work.
// Each table's sheet is a TableSheet (its filter line, sort clicks, Return and copy keys),
// the Edit Page is an EditPage over the Qt-free EditSession, whole archives are
// ArchiveCommands' (open, close, reload, changes on disk), the compare and plot docks are
// PanelDocks', and the Problems tab lists a ProblemListing. The window's own handlers
// keep the names of the program's events (Open1Click, UnitViewDblClick, ...) and forward
// to those parts; its controls are its own.
// The tables, views, sort columns and opened archives live in the Workspace it is given.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "app/archives/archive_commands.h"
#include "app/changes/change_commands.h"
#include "app/edit_page/edit_page.h"
#include "catalogue/changes/edit_page_session.h"
#include "catalogue/check/problem_listing.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"
#include "store/messages/user_interface.h"

class QAction;
class QCloseEvent;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace marrowick {

class KeyColumnChoices;
class PanelDocks;
class ShownTable;
class StatusNote;
class TableSheet;
class UnitStatus;
class WindowDialogs;
class WindowMemory;
class WindowSettings;
class WindowUserInterface;

class TMainForm : public QMainWindow, private EditPageHost, private ArchiveCommandsHost, private ChangeHost {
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
  // The width of sheet index's table as it shows, or will show when its tab is in front.
  int SheetViewportWidth(std::size_t index) const;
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
  void ProblemViewDblClick();
  void ProblemViewColumnClick(int column);
  void SortByValue1Click(bool on);
  void ListUnnumbered1Click(bool on);
  void ShowEveryKey1Click(bool on);
  void Close1Click();
  void CloseAll1Click();
  void Reload1Click();
  void ExportTable1Click();
  void Compare1Click();
  void Plot1Click();
  void SaveAll1Click();
  void ImportChanges1Click();
  void Undo1Click();
  void Redo1Click();
  void UndoLastSave1Click();
  void ChangeValues1Click();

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
  void BuildMenu();
  void BuildControls();
  void WireHandlers();
  // MainPanelControl fills MainPanel (under the bar of changes on disk, while it shows).
  void FitPageControl();
  // One handler of each kind, for the listing's sheet.
  TableSheet& SheetOf(ListingKind kind) { return *sheets_[static_cast<std::size_t>(kind)]; }
  void OpenRow(ListingKind kind);
  void ColumnClick(ListingKind kind, int column);
  // The table of the sheet in front (nullptr on the Edit Page).
  ShownTable* CurrentTable() override;
  // The archive that Close is about: the Edit Page's, else the current row's.
  std::string CurrentArchive();
  // The same, or without one the only archive open; empty where Close has none.
  std::string ArchiveToClose();
  // Close names that archive ("Close sample-mod.ufo"), and is off while none is open.
  void ShowCloseCommand();
  // Checks the mod again and counts its problems in the Problems tab's caption; lists
  // them at once where the tab shows (or is filtered), else once it is shown.
  void ShowProblems();
  void ListProblems();
  void ShowCounts();
  void ShowTitle();
  void ShowCurrentUnit(const QModelIndex& current);
  // The tables' headers mark their sort column and direction while the value sort is on.
  void ShowSortIndicators();
  // Which of the change commands work now, and what Undo and Redo would do.
  void ShowChangeState();
  // The listing whose sheet is in front, if one is: Change values and Import work on
  // it, and the plot follows it.
  std::optional<ListingKind> ListingInFront() override;
  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous shown tab, round the end.
  void StepTab(int step);
  void ShowError(const std::exception& error);
  void ShowUnknownError();

  // EditPageHost.
  void ShowListSheets(bool shown) override;
  void SelectEditedRow(const ReportView& view, const UnPacked& entry, int section) override;
  void TablesChanged() override;
  bool ReloadArchives(const LineList& archives) override;
  void EntrySaved(UnPacked& entry, bool otherWriter) override { changes_->EntrySaved(entry, otherWriter); }
  void NotOnDiskChanged() override { ShowTitle(); }
  void RunGuarded(const std::function<void()>& handler) override { Guarded(handler); }
  // ArchiveCommandsHost.
  std::vector<ReportTableModel*> ListingModels() override;
  // The tables whose looks the window remembers: the four listings' and the Problems tab's.
  std::vector<ShownTable*> RememberedTables() const;
  void ArchivesChanged() override;
  void ArchivesPicked(const LineList& paths) override;
  void BarChanged() override;
  bool MayDropChangesOf(const std::string& archive) override { return changes_->MayDropChangesOf(archive); }
  void ArchiveLeaving(const std::string& archive) override { changes_->ArchiveLeaving(archive); }
  void EntriesMoved(const EntryMoves& moves) override { changes_->EntriesMoved(moves); }
  // ChangeHost.
  void PendingChanged() override;
  void ReloadArchivesNow(const LineList& archives) override;
  void DiskStateChanged() override { archives_->ShowChangedOnDisk(); }

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  WindowSettings* settings_;
  EditSession editSession_{workspace_};
  ProblemListing problems_{workspace_};

  // The controls, each with its member's name as its object name; the sheets' own
  // controls are their TableSheet's and the Edit Page's.
  QMenuBar* MainMenu = nullptr;
  QMenu* File1 = nullptr;
  QAction* Open1 = nullptr;
  QMenu* OpenRecent1 = nullptr;
  QAction* Extract1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* ExportTable1 = nullptr;
  QAction* ImportChanges1 = nullptr;
  QAction* SaveAll1 = nullptr;
  QAction* Reload1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* CloseAll1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* UndoLastSave1 = nullptr;
  QAction* ChangeValues1 = nullptr;
  QMenu* View1 = nullptr;
  QAction* SortByValue1 = nullptr;
  QAction* ListUnnumbered1 = nullptr;
  QAction* ShowEveryKey1 = nullptr;
  QAction* Compare1 = nullptr;
  QAction* Plot1 = nullptr;
  QAction* Options1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* MainPanel = nullptr;
  QTabWidget* MainPanelControl = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;
  QWidget* UnitSheet = nullptr;
  QTableView* UnitView = nullptr;
  QWidget* ProblemSheet = nullptr;
  QTableView* ProblemView = nullptr;
  QWidget* EditSheet = nullptr;
  QPlainTextEdit* EditMemo = nullptr;
  QPushButton* EditSave = nullptr;
  QPushButton* EditCancel = nullptr;
  QWidget* EditFindBar = nullptr;

  // The four listings' sheets in the order of ListingKind, then the Problems tab's and
  // the (never shown) sounds sheet's.
  std::vector<std::unique_ptr<TableSheet>> sheets_;
  std::unique_ptr<EditPage> editPage_;
  std::unique_ptr<ArchiveCommands> archives_;
  // The compare and plot docks.
  std::unique_ptr<PanelDocks> docks_;
  std::unique_ptr<ChangeCommands> changes_;
  // More columns... and Show every key.
  std::unique_ptr<KeyColumnChoices> keyColumns_;
  std::unique_ptr<WindowMemory> memory_;
  std::unique_ptr<UnitStatus> unitStatus_;  // Panel1
  std::unique_ptr<StatusNote> statusNote_;  // in Panel2, before the counts
  std::unique_ptr<WindowUserInterface> userInterface_;
  std::unique_ptr<ScopedUserInterface> installedInterface_;
  bool closeAgreed_ = false;  // the user has agreed that the window may go
  QString exportFolder_;      // where the last export went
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
