// The main window: its controls, each with its member's name as its object name, and
// its event handlers.
// The window holds little program state of its own: the tables, views, sort columns
// and opened archives live in the Workspace it is given, and the handlers delegate to
// it. The window keeps what only it shows: the mod check's problems and their order.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QMainWindow>
#include <QStringList>

#include "catalogue/edit_session.h"
#include "catalogue/mod_check.h"
#include "catalogue/report_view.h"
#include "catalogue/value_sort.h"
#include "catalogue/workspace.h"
#include "store/user_interface.h"

class QAction;
class QCloseEvent;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace marrowick {

class ArchiveWatcher;
class ReportTableModel;
class DiskChangeBar;
class SaveWait;
class ShownTable;
class WindowDialogs;
class WindowSettings;
class WindowUserInterface;

class TMainForm : public QMainWindow {
 public:
  // The window's design client area; the outer size the resize rules test is this
  // plus a fixed frame (FrameWidth, FrameHeight).
  static constexpr int DesignClientWidth = 552;
  static constexpr int DesignClientHeight = 400;
  static constexpr int FrameWidth = 8;
  static constexpr int FrameHeight = 46;
  // The Edit Page's find bar, right of its buttons.
  static constexpr int FindBarWidth = 180;

  // Builds every control and the menu, runs FormCreate and installs the window as the
  // store's user interface for its lifetime. workspace, dialogs and settings are not
  // owned and must outlive the window. With settings, the window takes back its size,
  // place, column widths, sort columns, open folder and recent archives from them and
  // stores them there again; without, it remembers nothing.
  TMainForm(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings = nullptr,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  // Controls, each with its member's name as its object name. All are owned by the
  // window.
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
  // Controls beyond the original window.
  QMenu* OpenRecent1 = nullptr;         // File > Open Recent: the last archives opened
  QWidget* EditFindBar = nullptr;       // the Edit Page's find bar, hidden until Ctrl+F
  QLineEdit* EditFind = nullptr;        // the text to find
  QToolButton* EditFindPrevious = nullptr;
  QToolButton* EditFindNext = nullptr;
  QAction* ExportTable1 = nullptr;      // File > Export table...: the rows shown, as CSV
  QAction* Reload1 = nullptr;           // File > Reload (F5): the archives changed on disk, read again
  DiskChangeBar* ChangedOnDisk = nullptr;  // above the tables: the archives changed on disk
  QMenu* View1 = nullptr;               // View
  QAction* SortByValue1 = nullptr;      // View > Sort numbers by value (a toggle)
  QAction* ListUnnumbered1 = nullptr;   // View > List definitions without a number (a toggle)
  // The filter line above each table, and the errors of a line that cannot be read.
  QLineEdit* UnitFilter = nullptr;
  QLabel* UnitFilterErrors = nullptr;
  QLineEdit* WeaponFilter = nullptr;
  QLabel* WeaponFilterErrors = nullptr;
  QLineEdit* DownloadFilter = nullptr;
  QLabel* DownloadFilterErrors = nullptr;
  QLineEdit* CorpseFilter = nullptr;
  QLabel* CorpseFilterErrors = nullptr;
  // The mod check's problems, after the Download tab; the tab's caption counts them.
  QWidget* ProblemSheet = nullptr;
  QGroupBox* Problems = nullptr;
  QTableView* ProblemView = nullptr;
  QLineEdit* ProblemFilter = nullptr;
  QLabel* ProblemFilterErrors = nullptr;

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
  int ProblemViewCompare(const ReportRow& first, const ReportRow& second);
  void Extract1Click();
  // Beyond the original window.
  void ProblemViewDblClick();
  void ProblemViewColumnClick(int column);
  void SortByValue1Click(bool on);
  void Close1Click();
  void CloseAll1Click();
  void Reload1Click();
  void ListUnnumbered1Click(bool on);
  void ExportTable1Click();

  // Opens the Edit Page on the current row of view (one of the four data views) when it
  // is selected, with the cursor on the first line of the row's definition.
  void OpenEditor(QTableView* view);

  // Puts the selected rows of view (a table with a report view) on the clipboard as
  // tab-separated text under a line of the column captions, in the order shown.
  void CopySelectedRows(QTableView* view);
  // Checks the opened mod again and counts its problems in the Problems tab's caption;
  // lists them on the tab at once when it is shown (or filtered), else once it is.
  void ShowProblems();
  // Lists the problems of the last check on the Problems tab, if they are not yet.
  void ListProblems();

  // Whether the Edit Page is unlocked on an entry and its text differs from the
  // entry's lines: work that leaving the page would lose.
  bool EditTextChanged();
  // Asks about every piece of work that ending the program would lose (the open edit,
  // entries whose archive still holds their old text) and does what the user answers.
  // True when the window may go: everything was saved or given up.
  bool MayClose();

  // Finds the find bar's text in the editor, after the cursor or before it, starting
  // again at the other end when it runs out. Marks the find bar when there is no match.
  void FindInEdit(bool backward);

  // Opens archives named on the command line or dropped on the window as if they had
  // been picked in the open dialog: names of files that do not exist are reported and
  // left out (the dialog would refuse them), the rest open as Open1Click opens a pick.
  void OpenPicked(const QStringList& paths);

  // What the handlers work on.
  Workspace& Work() { return workspace_; }
  WindowDialogs& Dialogs() { return dialogs_; }
  // The report view shown by one of the four data views or the problems view (nullptr
  // for any other view), and the row selected in it when exactly one is (else nullptr).
  ReportView* ReportOf(QTableView* view);
  ReportRow* SelectedRow(QTableView* view);
  // What a table with a report view shows: its model, filter, widths (nullptr for none).
  ShownTable* TableOf(QTableView* view);
  // The problems the Problems tab lists.
  ReportView& ProblemReport() { return problemView_; }
  // The Edit Page's state, and the sheet it goes back to.
  EditSession& Edit() { return editSession_; }
  QWidget* ReturnPage() const { return returnPage_; }
  // Shows the Edit Page's state on the page: the button's caption and whether the
  // text can be changed.
  void ShowEditState();
  // The archives listed in File > Open Recent, the most recent first.
  const QStringList& RecentArchives() const { return recentArchives_; }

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
  void BuildEditPage();
  void BuildFindBar();
  void WireHandlers();
  void WireKeys();
  // MainPanelControl fills MainPanel; set at once so that its size can be read back.
  void FitPageControl();
  // Loads the paths as the open command does once its dialog is confirmed.
  void OpenArchives(const QStringList& paths);
  // The table view that shows report (nullptr for none).
  QTableView* ViewShowing(const ReportView* report);
  // The table of the active sheet (nullptr on the Edit Page).
  ShownTable* CurrentTable();
  // Runs the double-click handler of view, as Return on one of its rows does.
  void OpenRowOf(QTableView* view);

  // The Edit Page. SaveOpenEdit does what "Save" does on an unlocked page and tells
  // whether nothing of the edit is left unwritten (saved, or nothing to store).
  bool SaveOpenEdit();
  // Shows what a save did; asks what to do when the entry was changed on disk, and does
  // it. True when nothing of the edit is left unwritten.
  bool FinishSave(EditSaveResult result, SaveWait& wait);
  // The answer "Reload": the archive as the disk holds it, the typed text on the clipboard.
  void ReloadAfterChangeOnDisk(UnPacked& entry);
  // Asks about each entry whose archive lacks its text; true when each was written or
  // given up.
  bool AskAboutNotOnDisk(const std::vector<UnPacked*>& entries);
  // Asks about everything of archive that reading it again or closing it would lose: the
  // Edit Page's changed text and the entries not on disk (but dropped). True when the
  // user agreed.
  bool MayDropUnsavedOf(const std::string& archive, const UnPacked* dropped = nullptr);
  // Closes or reads again archives (paths as the workspace spells them), and shows what
  // changed; the current table keeps its chosen rows.
  void CloseArchives(const LineList& archives);
  void ReloadArchives(const LineList& archives);
  // Reads archives again once the user agreed to lose what of them is not on disk.
  void ReloadAsked(const LineList& archives);
  // After a close or a reload: the Edit Page, the tables and the counts follow.
  void FollowArchiveChange(const ArchiveChange& change);
  // The bar and the Reload command show which archives changed on disk; the watcher
  // watches the archives open now.
  void ShowChangedOnDisk();
  void WatchArchives();
  // The models of the four listings, for one bulk change of them all.
  std::vector<ReportTableModel*> ListingModels();
  // The archive a command on the current sheet is about: the current row's, or the Edit
  // Page's; empty when there is none.
  std::string CurrentArchive();
  void LeaveEditPage();
  // Opens entry on the Edit Page for view's rows of it, its section (-1 for a unit)
  // and the 0-based line of entry to put the cursor on (-1: the definition's first).
  void OpenDefinition(ReportView& view, UnPacked& entry, int section, int line);
  void ShowEditLabel();
  void SelectEditedRow();
  // Entries whose last write to their archive failed, shown in the title.
  bool NotOnDisk(const UnPacked& entry);
  void SetOnDisk(UnPacked& entry, bool written);
  void ShowTitle();
  // Esc on the Edit Page: closes the find bar when it has the focus, else "Cancel".
  void EditEscape();
  void ShowFindBar();
  // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous shown tab, round the end.
  void StepTab(int step);
  void ShowCurrentUnit(const QModelIndex& current);
  void ShowCounts();
  // The tables' headers mark their sort column and direction while the value sort is on.
  void ShowSortIndicators();
  // Ctrl+F and Esc on a list sheet: to the sheet's filter line, and emptying it.
  void FocusFilter(ShownTable& table);
  void ClearFilter(ShownTable& table);

  // Remembered state.
  void RestoreState();
  void SaveState();
  void RememberOpened(const QStringList& paths);
  void RememberOpenFolder(const QStringList& picked);
  void RememberNumericSort();
  void RememberListUnnumbered();
  void FillRecentMenu();
  void ShowError(const std::exception& error);
  void ShowUnknownError();

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  WindowSettings* settings_;
  // The problems view and its order: by a column, as text or by value.
  ReportView problemView_;
  std::optional<std::vector<Problem>> unlistedProblems_;  // checked, not yet on the tab
  std::uint16_t problemSortColumn_ = 0;
  SortDirection problemSortDirection_ = SortDirection::Ascending;
  // The four data views and the problems view, in that order, as shown on screen.
  std::vector<std::unique_ptr<ShownTable>> tables_;
  QStandardItemModel* soundModel_ = nullptr;
  std::unique_ptr<WindowUserInterface> userInterface_;
  std::unique_ptr<ScopedUserInterface> installedInterface_;
  bool opening_ = false;          // an Open is loading archives
  QStringList waitingArchives_;  // given while it loads, opened after it
  EditSession editSession_{workspace_};
  QWidget* returnPage_ = nullptr;  // the sheet the Edit Page goes back to
  std::unique_ptr<ArchiveWatcher> watcher_;
  QStringList recentArchives_;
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
