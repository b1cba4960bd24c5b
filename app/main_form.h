// The main window: its controls, each with its member's name as its object name, and
// its event handlers.
// The window holds no program state of its own: the tables, views, sort columns and
// opened archives live in the Workspace it is given, and the handlers delegate to it.
#pragma once

#include <memory>

#include <QMainWindow>
#include <QStringList>

#include "catalogue/report_view.h"
#include "catalogue/workspace.h"
#include "store/user_interface.h"

class QAction;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QWidget;

namespace marrowick {

class ReportTableModel;
class WindowDialogs;
class WindowUserInterface;
struct EditState;  // the Edit Page's state; defined with the editing handlers

class TMainForm : public QMainWindow {
 public:
  // The window's design client area; the outer size the resize rules test is this
  // plus a fixed frame (FrameWidth, FrameHeight).
  static constexpr int DesignClientWidth = 552;
  static constexpr int DesignClientHeight = 400;
  static constexpr int FrameWidth = 8;
  static constexpr int FrameHeight = 46;

  // Builds every control and the menu, runs FormCreate and installs the window as the
  // store's user interface for its lifetime. workspace and dialogs are not owned and
  // must outlive the window.
  TMainForm(Workspace& workspace, WindowDialogs& dialogs, QWidget* parent = nullptr);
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

  // Opens the Edit Page on the selected row of view (one of the four data views).
  void OpenEditor(QTableView* view);

  // Opens archives named on the command line or dropped on the window as if they had
  // been picked in the open dialog: names of files that do not exist are reported and
  // left out (the dialog would refuse them), the rest open as Open1Click opens a pick.
  void OpenPicked(const QStringList& paths);

  // What the handlers work on.
  Workspace& Work() { return workspace_; }
  WindowDialogs& Dialogs() { return dialogs_; }
  // The report view shown by one of the four data views (nullptr for any other view),
  // and the row selected in it when exactly one is (else nullptr).
  ReportView* ReportOf(QTableView* view);
  ReportRow* SelectedRow(QTableView* view);
  // The Edit Page's state, created on first use (defined with the editing handlers).
  EditState& Edit();
  // Shows the Edit Page's state on the page: the button's caption and whether the
  // text can be changed.
  void ShowEditState();

  // Runs handler inside the guard: an error it raises ends it and is shown in a
  // message box with its text; the program goes on.
  template <typename Handler>
  void Guarded(Handler&& handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void BuildControls();
  void BuildEditPage();
  void WireHandlers();
  // MainPanelControl fills MainPanel; set at once so that its size can be read back.
  void FitPageControl();
  // Loads the paths as the open command does once its dialog is confirmed.
  void OpenArchives(const QStringList& paths);
  ReportTableModel* ModelOf(QTableView* view);
  void ShowError(const std::exception& error);
  void ShowUnknownError();

  Workspace& workspace_;
  WindowDialogs& dialogs_;
  std::unique_ptr<ReportTableModel> unitModel_, weaponModel_, downloadModel_, corpseModel_;
  QStandardItemModel* soundModel_ = nullptr;
  std::unique_ptr<WindowUserInterface> userInterface_;
  std::unique_ptr<ScopedUserInterface> installedInterface_;
  bool opening_ = false;          // an Open is loading archives
  QStringList waitingArchives_;  // given while it loads, opened after it
  std::shared_ptr<EditState> editState_;  // shared_ptr: EditState may stay incomplete here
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
