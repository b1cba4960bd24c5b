// The main window's construction, its menu, and its handlers, each forwarding to the
// part of the window that does the work. The resize rules are in main_form_resize.cpp.
#include "app/window/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include "app/archives/disk_change_bar.h"
#include "app/archives/given_paths.h"
#include "app/dialogs/help_menu.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/dialogs/window_user_interface.h"
#include "app/panels/panel_docks.h"
#include "app/tables/column_fit.h"
#include "app/tables/empty_table_hint.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/key_column_choices.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "app/window/status_note.h"
#include "app/window/unit_status.h"
#include "app/window/window_memory.h"
#include "archive/system/atomic_file.h"
#include "catalogue/changes/edit_page_bytes.h"
#include "catalogue/check/problem_view.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/text_sort.h"
#include "store/load/process_archive.h"
#include "store/tables/errors.h"

namespace marrowick {

namespace {

// The hidden extract command's fixed destination. The store reads "\" as a folder
// separator, so elsewhere than on Windows this is the folder c:/temp/3/ below the
// current directory.
constexpr const char* ExtractFolder = "c:\\temp\\3\\";

constexpr char16_t NotOnDiskMark[] = u" \u2014 not saved to disk";

// The fixed columns of the sounds view: caption and width.
struct SoundColumn {
  const char* Caption;
  int Width;
};
constexpr SoundColumn SoundColumns[] = {
    {"Id", 40},          {"UnitName", 80},     {"Name", 80},        {"Description", 80}, {"Side", 40},
    {"Version", 50},     {"ObjectName", 80},   {"Designation", 80}, {"ParentFile", 116}, {"UnpackedFile", 80},
    {"PFileSize", 80},   {"Weapon1", 50},      {"Weapon2", 50},     {"Weapon3", 50},
};

// The listings' sheets: object names and captions, in the order of ListingKind.
struct ListingSheet {
  const char* Sheet;
  const char* Tab;
  const char* Box;
  const char* BoxCaption;
  const char* View;
  const char* Filter;
  const char* FilterErrors;
};
constexpr ListingSheet ListingSheets[] = {
    {"UnitSheet", "Units", "Units", "Units", "UnitView", "UnitFilter", "UnitFilterErrors"},
    {"WeaponSheet", "Weapons", "Weapons", "Weapons", "WeaponView", "WeaponFilter", "WeaponFilterErrors"},
    {"DownloadSheet", "Download", "Download", "BuildMenus", "DownloadView", "DownloadFilter", "DownloadFilterErrors"},
    {"CorpseSheet", "Corpses", "Corpses", "Corpses", "CorpseView", "CorpseFilter", "CorpseFilterErrors"},
};
constexpr ListingKind ListingKinds[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                        ListingKind::Corpses};
constexpr std::size_t ProblemSheetIndex = 4;

QString Translated(const char* text) { return QCoreApplication::translate("TMainForm", text); }

QLabel* StatusPanel(const char* name, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAlignment(Qt::AlignCenter);
  return panel;
}

// "1 unit", "2 units".
QString Counted(int count, const QString& one, const QString& many) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// "297 units", "12 of 297 units shown", and the definitions without a number: "297
// units, 128 more not listed" while the table leaves them out, "425 units, 128 of them
// without a number" while it lists them.
QString Counted(const ShownTable& table, const QString& one, const QString& many, int unnumbered = 0,
                bool unnumberedListed = false) {
  QString text = Counted(table.Report().RowCount(), one, many);
  if (table.Filtered()) text = Translated("%1 of %2 shown").arg(table.ShownCount()).arg(text);
  if (unnumbered > 0) {
    text += unnumberedListed ? Translated(", %1 of them without a number").arg(unnumbered)
                             : Translated(", %1 more not listed").arg(unnumbered);
  }
  return text;
}

}  // namespace

TMainForm::TMainForm(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), dialogs_(dialogs), settings_(settings) {
  setObjectName("MainForm");
  setAcceptDrops(true);
  BuildMenu();
  BuildControls();
  ShowTitle();
  userInterface_ = std::make_unique<WindowUserInterface>(dialogs_, *this);
  installedInterface_ = std::make_unique<ScopedUserInterface>(*userInterface_);
  WireHandlers();
  FormCreate();
  // Where the window first appears, and the design client area below its menu bar.
  // Below that area the controls keep their design places and the window would cut
  // off the Edit Page's buttons and the status panels, so it is also the least size.
  move(212, 106);
  resize(DesignClientWidth, DesignClientHeight + MainMenu->sizeHint().height());
  // The window's, not the client area's: a dock takes its room from the client area
  // and never widens the window.
  setMinimumSize(DesignClientWidth, DesignClientHeight + MainMenu->sizeHint().height());
  memory_->Restore(*this, RememberedTables(), workspace_, *SortByValue1, *ListUnnumbered1, *ShowEveryKey1);
  ShowSortIndicators();
  FormResize();
  ShowCounts();
  // The keys go to the active sheet's view once the window is shown.
  SheetOf(ListingKind::Weapons).View().setFocus();
}

TMainForm::~TMainForm() {
  memory_->Save(*this, RememberedTables(), workspace_);
  // The store must not reach a window that is going away.
  installedInterface_.reset();
}

void TMainForm::BuildMenu() {
  MainMenu = menuBar();
  MainMenu->setObjectName("MainMenu");
  const auto named = [](auto* object, const char* name) {
    object->setObjectName(name);
    return object;
  };

  File1 = named(MainMenu->addMenu(tr("&File")), "File1");
  Open1 = named(File1->addAction(tr("&Open...")), "Open1");
  Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenRecent1 = named(File1->addMenu(tr("Open &Recent")), "OpenRecent1");
  OpenRecent1->setEnabled(false);
  // Hidden: nothing in the menu shows it and it has no shortcut.
  Extract1 = named(File1->addAction(tr("Extract..")), "Extract1");
  Extract1->setVisible(false);
  // Not in the menu, but its Ctrl+S works anywhere in the window: an action added to
  // the window rather than to the menu (a hidden QAction would ignore its shortcut).
  Save1 = named(new QAction(tr("&Save.."), this), "Save1");
  Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  addAction(Save1);
  SaveAll1 = named(File1->addAction(tr("Save &All")), "SaveAll1");
  SaveAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  SaveAll1->setEnabled(false);
  ExportTable1 = named(File1->addAction(tr("Expor&t table...")), "ExportTable1");
  ImportChanges1 = named(File1->addAction(tr("&Import changes...")), "ImportChanges1");
  Reload1 = named(File1->addAction(tr("Reloa&d")), "Reload1");
  Reload1->setShortcut(QKeySequence(Qt::Key_F5));
  Reload1->setEnabled(false);
  Close1 = named(File1->addAction(tr("&Close")), "Close1");
  Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  Close1->setEnabled(false);
  CloseAll1 = named(File1->addAction(tr("C&lose All")), "CloseAll1");
  CloseAll1->setEnabled(false);
  Exit1 = named(File1->addAction(tr("&Exit")), "Exit1");
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Undo and Redo step through the changes made in the tables; the Edit Page's editor
  // keeps Ctrl+Z and Ctrl+Shift+Z for its own typing (the commands are off while the
  // page shows).
  Edit1 = named(MainMenu->addMenu(tr("&Edit")), "Edit1");
  Undo1 = named(Edit1->addAction(tr("&Undo")), "Undo1");
  Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = named(Edit1->addAction(tr("&Redo")), "Redo1");
  Redo1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  UndoLastSave1 = named(Edit1->addAction(tr("Undo last sa&ve")), "UndoLastSave1");
  Edit1->addSeparator();
  ChangeValues1 = named(Edit1->addAction(tr("C&hange values...")), "ChangeValues1");
  ChangeValues1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

  View1 = named(MainMenu->addMenu(tr("&View")), "View1");
  SortByValue1 = named(View1->addAction(tr("Sort &numbers by value")), "SortByValue1");
  SortByValue1->setCheckable(true);
  ListUnnumbered1 = named(View1->addAction(tr("&List definitions without a number")), "ListUnnumbered1");
  ListUnnumbered1->setCheckable(true);
  ShowEveryKey1 = named(View1->addAction(tr("Show &every key")), "ShowEveryKey1");
  ShowEveryKey1->setCheckable(true);
  View1->addSeparator();
  Compare1 = named(View1->addAction(tr("&Compare")), "Compare1");
  Compare1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  Plot1 = named(View1->addAction(tr("&Plot")), "Plot1");
  Plot1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));

  Options1 = named(MainMenu->addAction(tr("&Options")), "Options1");
  Options1->setEnabled(false);
  Help1 = named(MainMenu->addMenu(tr("&Help")), "Help1");
  About1 = named(Help1->addAction(tr("&About")), "About1");
  new HelpMenu(*Help1, *About1, *this, dialogs_);  // owned by its menu

  OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
  OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setNameFilter(tr("Veldrane Files (*.hpi *.ufo *.gp*)"));
  memory_ = std::make_unique<WindowMemory>(settings_, *OpenRecent1, *OpenDialog1, [this](const QString& path) {
    Guarded([&] { OpenPicked({path}); });
  });
}

void TMainForm::BuildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);
  client->installEventFilter(this);

  Bevel1 = new QFrame(client);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  Bevel1->setGeometry(0, 0, DesignClientWidth, 2);
  MainPanel = new QFrame(client);
  MainPanel->setObjectName("MainPanel");
  MainPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  MainPanel->setGeometry(0, 2, 552, 369);
  Panel1 = StatusPanel("Panel1", client);
  Panel1->setGeometry(0, 374, 105, 25);
  unitStatus_ = std::make_unique<UnitStatus>(*Panel1);
  statusNote_ = std::make_unique<StatusNote>();
  Panel2 = StatusPanel("Panel2", client);
  Panel2->setGeometry(106, 374, 443, 25);
  MainPanelControl = new QTabWidget(MainPanel);
  MainPanelControl->setObjectName("MainPanelControl");

  // The four listings and the Problems tab: each sheet's handlers once, for all.
  const auto guard = [this](const std::function<void()>& handler) { Guarded(handler); };
  const auto counts = [this] { ShowCounts(); };
  for (std::size_t i = 0; i < std::size(ListingSheets); ++i) {
    const ListingSheet& names = ListingSheets[i];
    const ListingKind kind = ListingKinds[i];
    sheets_.push_back(std::make_unique<TableSheet>(
        *MainPanelControl, &workspace_.ListingOf(kind).View,
        TableSheet::Names{names.Sheet, Translated(names.Tab), names.Box, Translated(names.BoxCaption), names.View,
                          names.Filter, names.FilterErrors},
        TableSheet::Handlers{[this, kind] { OpenRow(kind); }, [this, kind](int column) { ColumnClick(kind, column); },
                             counts, guard}));
  }
  sheets_.push_back(std::make_unique<TableSheet>(
      *MainPanelControl, &problems_.View(),
      TableSheet::Names{"ProblemSheet", tr("Problems"), "Problems", tr("Problems"), "ProblemView", "ProblemFilter",
                        "ProblemFilterErrors"},
      TableSheet::Handlers{[this] { ProblemViewDblClick(); }, [this](int column) { ProblemViewColumnClick(column); },
                           counts, guard}));
  // The sounds sheet: fourteen fixed columns, rows kept in caption order; never shown.
  auto& sounds = *sheets_.emplace_back(std::make_unique<TableSheet>(
      *MainPanelControl, nullptr,
      TableSheet::Names{"SoundSheet", tr("Sounds"), "Sounds", tr("Sounds"), "SoundView", nullptr, nullptr},
      TableSheet::Handlers{[this] { UnitViewDblClick(); }, {}, {}, guard}));
  auto* soundModel = new QStandardItemModel(0, static_cast<int>(std::size(SoundColumns)), this);
  for (int column = 0; column < static_cast<int>(std::size(SoundColumns)); ++column) {
    soundModel->setHeaderData(column, Qt::Horizontal, SoundColumns[column].Caption);
  }
  auto* soundOrder = new QSortFilterProxyModel(this);
  soundOrder->setSourceModel(soundModel);
  soundOrder->setDynamicSortFilter(true);
  soundOrder->sort(0, Qt::AscendingOrder);
  sounds.View().setModel(soundOrder);
  for (int column = 0; column < static_cast<int>(std::size(SoundColumns)); ++column) {
    sounds.View().setColumnWidth(column, SoundColumns[column].Width);
  }
  MainPanelControl->setTabVisible(MainPanelControl->indexOf(&sounds.Sheet()), false);
  // The tabs in the order users know: Units, Weapons, Sounds, Corpses, Download, Problems.
  const QWidget* tabOrder[] = {&SheetOf(ListingKind::Units).Sheet(), &SheetOf(ListingKind::Weapons).Sheet(),
                               &sounds.Sheet(), &SheetOf(ListingKind::Corpses).Sheet(),
                               &SheetOf(ListingKind::Download).Sheet(), &sheets_[ProblemSheetIndex]->Sheet()};
  for (int place = 0; place < static_cast<int>(std::size(tabOrder)); ++place) {
    MainPanelControl->tabBar()->moveTab(MainPanelControl->indexOf(tabOrder[place]), place);
  }
  // The sheets as the window's own controls.
  UnitSheet = &SheetOf(ListingKind::Units).Sheet();
  UnitView = &SheetOf(ListingKind::Units).View();
  ProblemSheet = &sheets_[ProblemSheetIndex]->Sheet();
  ProblemView = &sheets_[ProblemSheetIndex]->View();
  // Until an archive opens, each table says how to open one.
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    new EmptyTableHint(sheets_[i]->View(), tr("Open an archive with Ctrl+O, or drop one here"),
                       [this] { return !workspace_.OpenedArchives || workspace_.OpenedArchives->empty(); });
  }
  // A unit's name (UnitName) comes after its number: both stay in sight.
  SheetOf(ListingKind::Units).Frozen().SetFrozenCount(2);
  // Every cell of a problem tells it in words when pointed at: the sentence column is
  // the last and often out of sight.
  sheets_[ProblemSheetIndex]->Shown()->Model().SetToolTipColumn(ProblemSentenceColumn);

  editPage_ = std::make_unique<EditPage>(*MainPanelControl, editSession_, dialogs_, static_cast<EditPageHost&>(*this));
  EditSheet = editPage_->Sheet();
  EditMemo = editPage_->Memo();
  EditSave = editPage_->SaveButton();
  EditCancel = editPage_->CancelButton();
  EditFindBar = editPage_->FindBar();
  archives_ = std::make_unique<ArchiveCommands>(workspace_, *editPage_, dialogs_,
                                                static_cast<ArchiveCommandsHost&>(*this), *this, *MainPanel);
  docks_ = std::make_unique<PanelDocks>(
      *this, workspace_, *editPage_, dialogs_,
      PanelDocks::Hooks{[this](ListingKind kind) -> ShownTable& { return *SheetOf(kind).Shown(); },
                        [this] { return ListingInFront(); }, guard});
  docks_->MakeToggles(*Compare1, *Plot1);
  for (const ListingKind kind : ListingKinds) SheetOf(kind).AddRowAction(&docks_->CompareRowsAction());
  changes_ = std::make_unique<ChangeCommands>(workspace_, editSession_, dialogs_, static_cast<ChangeHost&>(*this),
                                               *this);
  for (const ListingKind kind : ListingKinds) {
    changes_->AttachListing(kind, *SheetOf(kind).Shown(), SheetOf(kind).Frozen());
  }
  keyColumns_ = std::make_unique<KeyColumnChoices>(
      workspace_, dialogs_, *this,
      KeyColumnChoices::Hooks{[this](ListingKind kind) -> ShownTable& { return *SheetOf(kind).Shown(); },
                              [this] { memory_->RememberKeyColumns(RememberedTables(), workspace_); }, guard});
  FitPageControl();
  MainPanelControl->setCurrentWidget(&SheetOf(ListingKind::Weapons).Sheet());
}

void TMainForm::WireHandlers() {
  // Every handler the toolkit runs goes through the guard.
  const auto on = [this](auto handler) { return [this, handler] { Guarded([&] { (this->*handler)(); }); }; };
  const auto onToggle = [this](void (TMainForm::*handler)(bool)) {
    return [this, handler](bool checked) { Guarded([&] { (this->*handler)(checked); }); };
  };
  connect(Open1, &QAction::triggered, this, on(&TMainForm::Open1Click));
  connect(Exit1, &QAction::triggered, this, on(&TMainForm::Exit1Click));
  connect(Save1, &QAction::triggered, this, on(&TMainForm::Save1Click));
  connect(Extract1, &QAction::triggered, this, on(&TMainForm::Extract1Click));
  connect(ExportTable1, &QAction::triggered, this, on(&TMainForm::ExportTable1Click));
  connect(SaveAll1, &QAction::triggered, this, on(&TMainForm::SaveAll1Click));
  connect(ImportChanges1, &QAction::triggered, this, on(&TMainForm::ImportChanges1Click));
  connect(Undo1, &QAction::triggered, this, on(&TMainForm::Undo1Click));
  connect(Redo1, &QAction::triggered, this, on(&TMainForm::Redo1Click));
  connect(UndoLastSave1, &QAction::triggered, this, on(&TMainForm::UndoLastSave1Click));
  connect(ChangeValues1, &QAction::triggered, this, on(&TMainForm::ChangeValues1Click));
  connect(&changes_->UndoStack(), &QUndoStack::indexChanged, this, [this] { ShowChangeState(); });
  connect(changes_.get(), &ChangeCommands::reported, statusNote_.get(), &StatusNote::Show);
  connect(statusNote_.get(), &StatusNote::changed, this, [this] { ShowCounts(); });
  ShowChangeState();
  connect(Reload1, &QAction::triggered, this, on(&TMainForm::Reload1Click));
  connect(Close1, &QAction::triggered, this, on(&TMainForm::Close1Click));
  connect(CloseAll1, &QAction::triggered, this, on(&TMainForm::CloseAll1Click));
  connect(SortByValue1, &QAction::toggled, this, onToggle(&TMainForm::SortByValue1Click));
  connect(ListUnnumbered1, &QAction::toggled, this, onToggle(&TMainForm::ListUnnumbered1Click));
  connect(ShowEveryKey1, &QAction::toggled, this, onToggle(&TMainForm::ShowEveryKey1Click));
  connect(Compare1, &QAction::triggered, this, on(&TMainForm::Compare1Click));
  connect(Plot1, &QAction::triggered, this, on(&TMainForm::Plot1Click));
  connect(OpenRecent1, &QMenu::aboutToShow, this, [this] { Guarded([&] { memory_->FillRecentMenu(); }); });

  connect(UnitView, &QAbstractItemView::clicked, this, on(&TMainForm::UnitViewClick));
  // The status panel follows the current unit row, however it became current.
  connect(UnitView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Guarded([&] { ShowCurrentUnit(current); }); });
  // Close names the archive of the current row, or of the Edit Page.
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    QItemSelectionModel* rows = sheets_[i]->View().selectionModel();
    connect(rows, &QItemSelectionModel::currentRowChanged, this, [this] { ShowCloseCommand(); });
    connect(rows, &QItemSelectionModel::selectionChanged, this, [this] { ShowCloseCommand(); });
  }
  connect(File1, &QMenu::aboutToShow, this, [this] { ShowCloseCommand(); });
  connect(MainPanelControl, &QTabWidget::currentChanged, this, [this] {
    ShowCloseCommand();
    // Compare and Plot work on a listing's table; the plot follows the one in front.
    Compare1->setEnabled(docks_->CanWork());
    Plot1->setEnabled(docks_->CanWork());
    Guarded([this] { docks_->FrontChanged(); });
    ShowChangeState();
    if (MainPanelControl->currentWidget() == ProblemSheet) Guarded([this] { ListProblems(); });
  });

  // Ctrl+Tab and Ctrl+Shift+Tab step through the shown tabs from anywhere in the window.
  auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextTab, &QShortcut::activated, this, [this] { Guarded([this] { StepTab(1); }); });
  auto* previousTab = new QShortcut(this);
  previousTab->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
  connect(previousTab, &QShortcut::activated, this, [this] { Guarded([this] { StepTab(-1); }); });
}

int TMainForm::SheetViewportWidth(std::size_t index) const {
  const QTableView& own = sheets_[index]->View();
  if (own.isVisible()) return own.viewport()->width();
  // A table behind other tabs still has the size it was built with; the sheets lay out
  // their tables alike, so the one in front shows the width it will have.
  for (const auto& sheet : sheets_) {
    if (sheet->View().isVisible()) return sheet->View().viewport()->width();
  }
  return own.viewport()->width();
}

void TMainForm::FormCreate() {
  // Each view measures its fitted column widths on screen.
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    auto fitter = std::make_shared<ColumnFitter>(sheets_[i]->View());
    ReportView& report = sheets_[i]->Shown()->Report();
    // The listings mark the rows of changed definitions; the fit makes room for it.
    if (i < ProblemSheetIndex) {
      fitter->SetRowMark([this](const ReportRow& row) { return changes_ != nullptr && changes_->IsMarked(row); },
                         QString::fromUtf16(ReportTableModel::ChangedMark));
    }
    fitter->SetViewportWidth([this, i] { return SheetViewportWidth(i); });
    report.SetFitColumnHook([fitter](const ReportView& view, int column) { return fitter->FitWidth(view, column); });
    report.SetFitColumnsHook([fitter](const ReportView& view) { return fitter->FitWidths(view); });
  }
  workspace_.SetUp();
  workspace_.UnitView.SetCompareHandler([this](const ReportRow& a, const ReportRow& b) { return UnitViewCompare(a, b); });
  workspace_.WeaponView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return WeaponViewCompare(a, b); });
  workspace_.DownloadView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return DownloadViewCompare(a, b); });
  workspace_.CorpseView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return CorpseViewCompare(a, b); });
  // The problems view has its columns from the start, and no rows until an open.
  ShowProblems();
}

// ---- Opening, closing and reading archives again ------------------------------------

void TMainForm::Open1Click() {
  const std::optional<QStringList> picked = dialogs_.PickArchives(*OpenDialog1);
  if (!picked) return;
  memory_->RememberOpenFolder(*picked);
  archives_->Open(PathBytes(*picked));
}

void TMainForm::OpenPicked(const QStringList& paths) { archives_->OpenPicked(PathBytes(paths)); }

void TMainForm::OpenGiven(const LineList& paths) { archives_->OpenPicked(paths); }

void TMainForm::Close1Click() {
  const std::string archive = ArchiveToClose();
  if (!archive.empty()) archives_->Close({archive});
}

std::string TMainForm::ArchiveToClose() {
  std::string archive = CurrentArchive();
  // Without a row to go by, the only archive open is the one to close.
  if (archive.empty() && workspace_.OpenedArchives && workspace_.OpenedArchives->size() == 1) {
    archive = workspace_.OpenedArchives->front();
  }
  return archive;
}

void TMainForm::ShowCloseCommand() {
  const std::string archive = ArchiveToClose();
  Close1->setEnabled(workspace_.OpenedArchives && !workspace_.OpenedArchives->empty());
  QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(archive))).fileName();
  Close1->setText(archive.empty() ? tr("&Close") : tr("&Close %1").arg(name.replace(u'&', QStringLiteral("&&"))));
}

void TMainForm::CloseAll1Click() {
  // A copy: closing takes each archive out of the list of those open.
  if (workspace_.OpenedArchives) archives_->Close(LineList(*workspace_.OpenedArchives));
}

void TMainForm::Reload1Click() { archives_->ReloadChanged(); }

std::string TMainForm::CurrentArchive() {
  if (MainPanelControl->currentWidget() == EditSheet) {
    const UnPacked* entry = editSession_.EditEntry();
    return entry != nullptr ? entry->ParentFile : std::string();
  }
  ShownTable* table = CurrentTable();
  const ReportRow* row = table != nullptr ? table->CurrentRow() : nullptr;
  if (row == nullptr && table != nullptr) row = table->SelectedRow();
  return row != nullptr && row->Data != nullptr ? row->Data->ParentFile : std::string();
}

std::vector<ShownTable*> TMainForm::RememberedTables() const {
  std::vector<ShownTable*> tables;
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) tables.push_back(sheets_[i]->Shown());
  return tables;
}

std::vector<ReportTableModel*> TMainForm::ListingModels() {
  std::vector<ReportTableModel*> models;
  for (const ListingKind kind : ListingKinds) models.push_back(&SheetOf(kind).Shown()->Model());
  return models;
}

void TMainForm::ArchivesChanged() {
  // A remembered sort by a key column waits for the load that brings the column.
  if (memory_->SortByKeyColumnsLoaded(RememberedTables(), workspace_)) ShowSortIndicators();
  Guarded([this] { ShowProblems(); });
  Guarded([this] { docks_->TablesChanged(); });
  unitStatus_->RowsChanged(workspace_.UnitView);
  ShowCounts();
  ShowTitle();
  const bool anyOpen = workspace_.OpenedArchives && !workspace_.OpenedArchives->empty();
  ShowCloseCommand();
  CloseAll1->setEnabled(anyOpen);
}

void TMainForm::ArchivesPicked(const LineList& paths) {
  // Open Recent names a file by its text on screen, which spells only a path that is
  // valid in the system's encoding; another one it could not open again.
  QStringList recent;
  for (const std::string& path : paths) {
    const QString text = QFile::decodeName(QByteArray::fromStdString(path));
    if (PathBytes(text) == path) recent.append(text);
  }
  memory_->RememberOpened(recent);
}

void TMainForm::BarChanged() {
  FitPageControl();
  Reload1->setEnabled(archives_->AnyChangedOnDisk());
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void TMainForm::dropEvent(QDropEvent* event) {
  const LineList paths = LocalFileBytes(event->mimeData()->urls());
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Load once the drop has returned, so that the program the files came from does
  // not wait for the load.
  QTimer::singleShot(0, this, [this, paths] { Guarded([&] { OpenGiven(paths); }); });
}

// ---- The tables ---------------------------------------------------------------------

void TMainForm::UnitViewDblClick() { OpenRow(ListingKind::Units); }
void TMainForm::WeaponViewDblClick() { OpenRow(ListingKind::Weapons); }
void TMainForm::DownloadViewDblClick() { OpenRow(ListingKind::Download); }
void TMainForm::CorpseViewDblClick() { OpenRow(ListingKind::Corpses); }

void TMainForm::OpenRow(ListingKind kind) {
  const Listing listing = workspace_.ListingOf(kind);
  const ReportRow* row = SheetOf(kind).Shown()->CurrentRow();
  if (row != nullptr && row->Data != nullptr) editPage_->OpenDefinition(listing.View, *row->Data, row->Section, -1);
  // As the double-click always has: the edit's table follows, row or no row.
  editSession_.SetEditTable(listing.Table, listing.Sectioned);
}

void TMainForm::ProblemViewDblClick() {
  const ReportRow* row = sheets_[ProblemSheetIndex]->Shown()->CurrentRow();
  if (row == nullptr) return;
  const std::optional<ProblemPlace> place = PlaceOfProblemRow(workspace_, *row);
  if (!place) return;
  // As a double-click on the definition's own row in its listing would open it.
  editPage_->OpenDefinition(place->Owner.View, place->Entry, row->Section, place->Line);
  editSession_.SetEditTable(place->Owner.Table, place->Owner.Sectioned);
}

void TMainForm::UnitViewColumnClick(int column) { ColumnClick(ListingKind::Units, column); }
void TMainForm::WeaponViewColumnClick(int column) { ColumnClick(ListingKind::Weapons, column); }
void TMainForm::DownloadViewColumnClick(int column) { ColumnClick(ListingKind::Download, column); }
void TMainForm::CorpseViewColumnClick(int column) { ColumnClick(ListingKind::Corpses, column); }

void TMainForm::ColumnClick(ListingKind kind, int column) {
  const Listing listing = workspace_.ListingOf(kind);
  memory_->ForgetWaitingSort(listing.View);
  workspace_.ColumnClick(listing, listing.View.Column(column));
  ShowSortIndicators();
}

void TMainForm::ProblemViewColumnClick(int column) {
  problems_.ColumnClick(column);
  ShowSortIndicators();
}

int TMainForm::UnitViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Units, first, second);
}
int TMainForm::WeaponViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Weapons, first, second);
}
int TMainForm::CorpseViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Corpses, first, second);
}
int TMainForm::DownloadViewCompare(const ReportRow& first, const ReportRow& second) {
  return workspace_.CompareRows(ListingKind::Download, first, second);
}

void TMainForm::SortByValue1Click(bool on) {
  if (SortByValue1->isChecked() != on) {
    SortByValue1->setChecked(on);  // its signal brings the choice back here
    return;
  }
  workspace_.SetNumericSort(on);
  problems_.ValueSortSwitched();
  ShowSortIndicators();
  memory_->RememberToggles(workspace_);
}

void TMainForm::ListUnnumbered1Click(bool on) {
  if (ListUnnumbered1->isChecked() != on) {
    ListUnnumbered1->setChecked(on);  // its signal brings the choice back here
    return;
  }
  workspace_.SetListUnnumbered(on);
  ShowProblems();  // listed now, such definitions are no longer "not listed"
  docks_->TablesChanged();
  ShowCounts();
  memory_->RememberToggles(workspace_);
}

void TMainForm::ShowEveryKey1Click(bool on) {
  if (ShowEveryKey1->isChecked() != on) {
    ShowEveryKey1->setChecked(on);  // its signal brings the choice back here
    return;
  }
  keyColumns_->ShowEveryKey(on);
}

void TMainForm::ShowSortIndicators() {
  const bool shown = workspace_.NumericSort();
  const auto show = [shown](TableSheet& sheet, int column, SortDirection direction) {
    sheet.Frozen().ShowSortIndicator(shown, column,
                                     direction == SortDirection::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  };
  for (const ListingKind kind : ListingKinds) {
    const Listing listing = workspace_.ListingOf(kind);
    show(SheetOf(kind), listing.SortColumn, listing.Direction);
  }
  show(*sheets_[ProblemSheetIndex], problems_.SortColumn(), problems_.Direction());
}

void TMainForm::CopySelectedRows(QTableView* view) {
  for (const auto& sheet : sheets_) {
    if (&sheet->View() == view) sheet->CopySelectedRows();
  }
}

void TMainForm::ExportTable1Click() {
  ShownTable* table = CurrentTable();
  if (table == nullptr) return;
  // The listing's own name ("units.csv"), or the problems'.
  QString name = QStringLiteral("problems");
  for (const Listing& listing : workspace_.Listings()) {
    if (&listing.View == &table->Report()) name = QString::fromLatin1(listing.Name);
  }
  const QString suggested =
      QDir(exportFolder_.isEmpty() ? QDir::currentPath() : exportFolder_).filePath(name + QStringLiteral(".csv"));
  const std::optional<QString> picked = dialogs_.PickExportFile(this, suggested);
  if (!picked || picked->isEmpty()) return;
  exportFolder_ = QFileInfo(*picked).absolutePath();
  const std::string text =
      FormatTable(table->Report(), TableFormat::Csv, table->ShownRows(), table->ExportedColumns());
  const archive::Status written =
      archive::ReplaceFile(PathBytes(*picked), std::as_bytes(std::span(text.data(), text.size())));
  if (!written) {
    dialogs_.ShowMessage(this, tr("The table was not exported: %1.").arg(MessageText(written.message())));
    return;
  }
  const int rows = static_cast<int>(table->ShownRows().size());
  statusNote_->Show(tr("Exported %1 to %2").arg(Counted(rows, tr("row"), tr("rows")), QFileInfo(*picked).fileName()));
}

ShownTable* TMainForm::TableOf(QTableView* view) {
  for (const auto& sheet : sheets_) {
    if (view != nullptr && &sheet->View() == view) return sheet->Shown();
  }
  return nullptr;
}

ReportView* TMainForm::ReportOf(QTableView* view) {
  ShownTable* table = TableOf(view);
  return table != nullptr ? &table->Report() : nullptr;
}

ShownTable* TMainForm::CurrentTable() {
  QWidget* page = MainPanelControl->currentWidget();
  for (const auto& sheet : sheets_) {
    if (page == &sheet->Sheet()) return sheet->Shown();
  }
  return nullptr;
}

void TMainForm::ShowListSheets(bool shown) {
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    MainPanelControl->setTabVisible(MainPanelControl->indexOf(&sheets_[i]->Sheet()), shown);
  }
}

void TMainForm::SelectEditedRow(const ReportView& view, const UnPacked& entry, int section) {
  for (const auto& sheet : sheets_) {
    ShownTable* table = sheet->Shown();
    if (table == nullptr || &table->Report() != &view) continue;
    // The row of the same section of the entry; else (the section is gone) its first row.
    int found = -1;
    for (int i = 0; i < view.RowCount(); ++i) {
      const ReportRow& row = view.Row(i);
      if (row.Data != &entry) continue;
      if (found < 0) found = i;
      if (row.Section == section) {
        found = i;
        break;
      }
    }
    // A row that the table's filter hides stays unchosen.
    if (found >= 0 && table->SelectReportRow(found) && table->View().isVisible()) table->View().setFocus();
  }
  // Back on the Problems tab, the keys go to its list.
  if (MainPanelControl->currentWidget() == ProblemSheet && ProblemView->isVisible()) ProblemView->setFocus();
}

void TMainForm::Compare1Click() { docks_->ToggleCompare(); }
void TMainForm::Plot1Click() { docks_->TogglePlot(); }

// ---- The Problems tab -----------------------------------------------------------------

void TMainForm::ShowProblems() {
  const std::size_t count = problems_.Check();
  MainPanelControl->setTabText(MainPanelControl->indexOf(ProblemSheet), tr("Problems (%1)").arg(count));
  const TableSheet& sheet = *sheets_[ProblemSheetIndex];
  if (MainPanelControl->currentWidget() == ProblemSheet || !sheet.FilterLine()->text().isEmpty()) ListProblems();
}

void TMainForm::ListProblems() {
  if (!problems_.Waiting()) return;
  ReportTableModel& model = sheets_[ProblemSheetIndex]->Shown()->Model();
  // One reset for the whole list, as a load of the listings does.
  BulkChangeScope bulk({&model});
  bulk.Begin();
  problems_.List();
}

// ---- The Edit Page ------------------------------------------------------------------

void TMainForm::TablesChanged() {
  // Which copies are hidden may change with any row (a save that renames a unit).
  for (ReportTableModel* model : ListingModels()) model->MarksChanged();
  ShowProblems();
  docks_->TablesChanged();
}

void TMainForm::EditSaveClick() { editPage_->SaveClick(); }
void TMainForm::EditCancelClick() { editPage_->CancelClick(); }
void TMainForm::EditMemoChange() { editPage_->MemoChange(); }

void TMainForm::Save1Click() {
  // While the page is unlocked, the save key stores the edit as "Save" does.
  if (ButtonSaves(editSession_.Page())) {
    editPage_->SaveClick();
    return;
  }
  editPage_->ShowWeightList(WeightList(workspace_.UnitView));
}

void TMainForm::Extract1Click() {
  const std::optional<QStringList> picked = dialogs_.PickArchives(*OpenDialog1);
  if (!picked || picked->isEmpty()) return;
  // Only the first of several chosen archives is extracted.
  ProcessArchive(nullptr, PathBytes(picked->first()), ExtractFolder, ExtractMode);
}

// ---- Changes in the tables ------------------------------------------------------------

void TMainForm::SaveAll1Click() { changes_->SaveAll(); }
void TMainForm::ImportChanges1Click() { changes_->ImportChanges(); }
void TMainForm::Undo1Click() { changes_->Undo(); }
void TMainForm::Redo1Click() { changes_->Redo(); }
void TMainForm::UndoLastSave1Click() { changes_->UndoLastSave(); }
void TMainForm::ChangeValues1Click() { changes_->ChangeValues(); }

void TMainForm::PendingChanged() {
  ShowCounts();
  ShowTitle();
  ShowChangeState();
}

std::optional<ListingKind> TMainForm::ListingInFront() {
  for (const ListingKind kind : ListingKinds) {
    if (MainPanelControl->currentWidget() == &SheetOf(kind).Sheet()) return kind;
  }
  return std::nullopt;
}

void TMainForm::ShowChangeState() {
  if (changes_ == nullptr) return;  // still being built
  const QUndoStack& stack = changes_->UndoStack();
  // While the Edit Page shows, its editor has Ctrl+Z, and the tables stay as they are.
  const bool tables = !editPage_->Shown();
  const auto escaped = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
  Undo1->setEnabled(tables && stack.canUndo());
  Undo1->setText(stack.canUndo() ? tr("&Undo %1").arg(escaped(stack.undoText())) : tr("&Undo"));
  Redo1->setEnabled(tables && stack.canRedo());
  Redo1->setText(stack.canRedo() ? tr("&Redo %1").arg(escaped(stack.redoText())) : tr("&Redo"));
  UndoLastSave1->setEnabled(tables && changes_->CanUndoLastSave());
  // Change values and Export work on the rows of the table in front: there is none on
  // the Edit Page, and nothing to work on in a table without rows shown.
  const ShownTable* front = CurrentTable();
  const bool rowsShown = front != nullptr && front->ShownCount() > 0;
  ChangeValues1->setEnabled(ListingInFront().has_value() && rowsShown);
  ExportTable1->setEnabled(rowsShown);
  ImportChanges1->setEnabled(ListingInFront().has_value());
  SaveAll1->setEnabled(changes_->AnyPending());
}

bool TMainForm::ReloadArchives(const LineList& archives) {
  for (const std::string& archive : archives) {
    if (!changes_->MayDropChangesOf(archive)) return false;
  }
  archives_->ReloadNow(archives);
  return true;
}

void TMainForm::ReloadArchivesNow(const LineList& archives) {
  for (const std::string& archive : archives) {
    if (!editPage_->MayDropUnsavedOf(archive)) return;
  }
  archives_->ReloadNow(archives);
}

// ---- The window as a whole -------------------------------------------------------------

void TMainForm::Exit1Click() {
  if (!MayClose()) return;
  // Ending the event loop closes the window, whose question is answered already.
  closeAgreed_ = true;
  QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  bool mayClose = closeAgreed_;
  if (!mayClose) Guarded([&] { mayClose = MayClose(); });
  closeAgreed_ = mayClose;
  if (mayClose) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) Guarded([this] { FormResize(); });
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::UnitViewClick() {
  if (const ReportRow* row = SheetOf(ListingKind::Units).Shown()->SelectedRow()) unitStatus_->Show(*row);
}

void TMainForm::ShowCurrentUnit(const QModelIndex& current) {
  if (const ReportRow* row = SheetOf(ListingKind::Units).Shown()->RowAt(current)) unitStatus_->Show(*row);
}

void TMainForm::ShowCounts() {
  if (sheets_.size() <= ProblemSheetIndex) return;  // still being built
  const bool listed = workspace_.ListUnnumbered();
  const auto counted = [&](ListingKind kind, const char* one, const char* many) {
    return Counted(*SheetOf(kind).Shown(), Translated(one), Translated(many), workspace_.UnnumberedCount(kind), listed);
  };
  QStringList counts{counted(ListingKind::Units, "unit", "units"), counted(ListingKind::Weapons, "weapon", "weapons"),
                     counted(ListingKind::Download, "build menu", "build menus"),
                     counted(ListingKind::Corpses, "corpse", "corpses"),
                     Counted(workspace_.LoadedArchives(), tr("archive open"), tr("archives open"))};
  // The Problems tab counts its rows in its caption; here only while a filter narrows them.
  const ShownTable& problems = *sheets_[ProblemSheetIndex]->Shown();
  if (problems.Filtered()) counts.insert(4, Counted(problems, tr("problem"), tr("problems")));
  // Changes that wait to be saved come first: "12 definitions changed in 2 archives",
  // then what the last save or export did.
  if (!statusNote_->Text().isEmpty()) counts.prepend(statusNote_->Text());
  if (changes_ != nullptr && changes_->AnyPending()) counts.prepend(changes_->PendingText());
  const QString text = counts.join(QStringLiteral(" \u00B7 "));
  Panel2->setText(text);
  Panel2->setToolTip(text);
  ShowChangeState();  // the commands that need rows follow the rows shown
}

void TMainForm::ShowTitle() {
  QString title = QStringLiteral("Veldrane Unit");
  // Changes that wait to be saved, as editors mark a changed document.
  if (changes_ != nullptr && changes_->AnyPending()) title += QStringLiteral(" *");
  setWindowTitle(editSession_.NotOnDisk().empty() ? title : title + QString::fromUtf16(NotOnDiskMark));
}

const QStringList& TMainForm::RecentArchives() const { return memory_->RecentArchives(); }

void TMainForm::StepTab(int step) {
  const int count = MainPanelControl->count();
  int index = MainPanelControl->currentIndex();
  for (int tried = 0; tried < count; ++tried) {
    index = (index + step + count) % count;
    if (MainPanelControl->isTabVisible(index) && MainPanelControl->isTabEnabled(index)) {
      MainPanelControl->setCurrentIndex(index);
      // The keys follow: to the sheet's view, or the Edit Page's editor.
      QWidget* sheet = MainPanelControl->currentWidget();
      if (sheet == EditSheet) {
        EditMemo->setFocus();
      } else if (auto* view = sheet->findChild<QTableView*>()) {
        view->setFocus();
      }
      return;
    }
  }
}

void TMainForm::ShowError(const std::exception& error) { dialogs_.ShowMessage(this, MessageText(ErrorText(error))); }

void TMainForm::ShowUnknownError() { dialogs_.ShowMessage(this, tr("Unknown error")); }

}  // namespace marrowick
