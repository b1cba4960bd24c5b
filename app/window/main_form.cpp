// The main window's construction: its own controls, the parts placed in them, the menu
// of the parts' commands, and what one part's news means for another; and its handlers.
// The resize rules are in main_form_resize.cpp.
#include "app/window/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include "app/archives/given_paths.h"
#include "app/changes/definition_file_changes.h"
#include "app/dialogs/command_table.h"
#include "app/dialogs/help_menu.h"
#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/dialogs/window_user_interface.h"
#include "app/files/file_dialogs.h"
#include "app/files/files_tab.h"
#include "app/files/new_archive_command.h"
#include "app/panels/archive_comparison.h"
#include "app/panels/panel_docks.h"
#include "app/panels/unit_pictures.h"
#include "app/references/reference_commands.h"
#include "app/tables/column_fit.h"
#include "app/tables/computed_column_commands.h"
#include "app/tables/empty_table_hint.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/key_column_choices.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "app/tables/window_tables.h"
#include "app/window/status_note.h"
#include "app/window/unit_status.h"
#include "app/window/window_memory.h"
#include "catalogue/changes/edit_page_bytes.h"
#include "catalogue/check/problem_view.h"
#include "store/load/process_archive.h"
#include "store/tables/errors.h"

namespace marrowick {

namespace {

// The hidden extract command's fixed destination. The store reads "\\" as a folder
// separator, so elsewhere than on Windows this is the folder c:/temp/3/ below the
// current directory.
constexpr const char* ExtractFolder = "c:\\temp\\3\\";

constexpr char16_t NotOnDiskMark[] = u" \u2014 not saved to disk";

QString Translated(const char* text) { return QCoreApplication::translate("TMainForm", text); }

QLabel* StatusPanel(const char* name, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAlignment(Qt::AlignCenter);
  return panel;
}

// "297 units", "12 of 297 units shown", and the definitions without a number: "297
// units, 128 more not listed" while the table leaves them out, "425 units, 128 of them
// without a number" while it lists them.
QString Counted(const ShownTable& table, const QString& one, const QString& many, int unnumbered = 0,
                bool unnumberedListed = false) {
  QString text = marrowick::Counted(table.Report().RowCount(), one, many);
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
  BuildControls();
  BuildParts();
  BuildMenu();
  ShowTitle();
  userInterface_ = std::make_unique<WindowUserInterface>(dialogs_, *this);
  installedInterface_ = std::make_unique<ScopedUserInterface>(*userInterface_);
  Wire();
  FormCreate();
  computed_ = std::make_unique<ComputedColumnCommands>(
      workspace_, dialogs_, settings_, *View1, *this,
      ComputedColumnCommands::Hooks{[this](ListingKind kind) -> ShownTable& { return tables_->TableOf(kind); },
                                    [this] { return tables_->ListingInFront(); }, guard_});
  connect(computed_.get(), &ComputedColumnCommands::computedChanged, this, [this] { docks_->TablesChanged(); });
  references_ = std::make_unique<ReferenceCommands>(
      workspace_, dialogs_, *this,
      ReferenceCommands::Hooks{[this](ListingKind kind) -> TableSheet& { return tables_->SheetOf(kind); },
                               [this](ListingKind kind) {
                                 MainPanelControl->setCurrentWidget(&tables_->SheetOf(kind).Sheet());
                               },
                               [this] { return tables_->ListingInFront(); }, guard_});
  pictures_ =
      std::make_unique<UnitPictures>(workspace_, docks_->Compare(), tables_->TableOf(ListingKind::Units).Model());
  // Where the window first appears, and the design client area below its menu bar.
  // Below that area the controls keep their design places and the window would cut
  // off the Edit Page's buttons and the status panels, so it is also the least size.
  move(212, 106);
  resize(DesignClientWidth, DesignClientHeight + MainMenu->sizeHint().height());
  // The window's, not the client area's: a dock takes its room from the client area
  // and never widens the window.
  setMinimumSize(DesignClientWidth, DesignClientHeight + MainMenu->sizeHint().height());
  memory_->Restore(*this, tables_->RememberedTables(), workspace_, *SortByValue1, *ListUnnumbered1,
                   *keyColumns_->ShowEveryKey1);
  tables_->ShowSortIndicators();
  FormResize();
  ShowCounts();
  // The keys go to the active sheet's view once the window is shown.
  tables_->SheetOf(ListingKind::Weapons).View().setFocus();
}

TMainForm::~TMainForm() {
  memory_->Save(*this, tables_->RememberedTables(), workspace_);
  // The store must not reach a window that is going away.
  installedInterface_.reset();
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
}

void TMainForm::BuildParts() {
  tables_ = std::make_unique<WindowTables>(
      *MainPanelControl, workspace_, problems_, dialogs_, *this,
      WindowTables::Handlers{[this](ListingKind kind) { OpenRow(kind); },
                             [this](ListingKind kind, int column) { ColumnClick(kind, column); },
                             [this] { ProblemViewDblClick(); }, [this](int column) { ProblemViewColumnClick(column); },
                             [this] { ShowCounts(); }},
      guard_);
  // Until an archive opens, each table says how to open one.
  const auto noneOpen = [this] { return !workspace_.OpenedArchives || workspace_.OpenedArchives->empty(); };
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    new EmptyTableHint(tables_->SheetOf(kind).View(), tr("Open an archive with Ctrl+O, or drop one here"), noneOpen);
  }
  new EmptyTableHint(tables_->ProblemSheet().View(), tr("Open an archive with Ctrl+O, or drop one here"), noneOpen);
  editPage_ = std::make_unique<EditPage>(*MainPanelControl, editSession_, dialogs_, guard_);
  changes_ = std::make_unique<ChangeCommands>(workspace_, editSession_, *editPage_, *tables_, dialogs_, *this, guard_);
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    changes_->AttachListing(kind, tables_->TableOf(kind), tables_->SheetOf(kind).Frozen());
    tables_->SheetOf(kind).Rows().Add(RowMenuPlace::ChangeValues, changes_->ChangeValues1);
  }
  archives_ = std::make_unique<ArchiveCommands>(workspace_, *editPage_, *changes_, *tables_, dialogs_, *this,
                                                *MainPanel, guard_);
  docks_ = std::make_unique<PanelDocks>(*this, workspace_, *editPage_, dialogs_, *tables_, guard_);
  keyColumns_ = std::make_unique<KeyColumnChoices>(workspace_, dialogs_, *this, *tables_, guard_);
  definitionFiles_ = std::make_unique<DefinitionFileChanges>(
      workspace_, *changes_, dialogs_, *this, guard_,
      DefinitionFileChanges::FileSteps{[this](FileChangeStep step) { return files_->AddPlannedStep(std::move(step)); },
                                       [this](std::string_view folder) { return files_->Pending().AnyIn(folder); }});
  for (const ListingKind kind :
       {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
    definitionFiles_->AttachListing(kind, tables_->SheetOf(kind));
  }
  comparison_ = std::make_unique<ArchiveComparison>(
      workspace_, *docks_, dialogs_, *this,
      ArchiveComparison::Hooks{[this] { return archives_->CurrentArchive(); }, guard_});
  fileDialogs_ = std::make_unique<QtFileDialogs>();
  files_ = std::make_unique<FilesTab>(*MainPanelControl, dialogs_, *fileDialogs_);
  MainPanelControl->tabBar()->moveTab(MainPanelControl->indexOf(&files_->Sheet()),
                                      MainPanelControl->indexOf(editPage_->Sheet()));
  changes_->AddPendingWork(*files_);
  newArchive_ = std::make_unique<NewArchiveCommand>(*this, dialogs_, *fileDialogs_,
                                                    [this] { return workspace_.OpenedArchives.value_or(LineList()); });
  FitPageControl();
}

void TMainForm::BuildMenu() {
  MakeCommands(*this, *this, guard_,
               {
                   {&Extract1, "Extract1", tr("Extract.."), {}, [this] { Extract1Click(); }},
                   {&Save1, "Save1", tr("&Save.."), Qt::CTRL | Qt::Key_S, [this] { Save1Click(); }},
                   {&Exit1, "Exit1", tr("&Exit"), Qt::CTRL | Qt::Key_Q, [this] { Exit1Click(); }},
                   {&SortByValue1,
                    "SortByValue1",
                    tr("Sort &numbers by value"),
                    {},
                    {},
                    [this](bool on) { SortByValue1Click(on); }},
                   {&ListUnnumbered1,
                    "ListUnnumbered1",
                    tr("&List definitions without a number"),
                    {},
                    {},
                    [this](bool on) { ListUnnumbered1Click(on); }},
               });
  const auto named = [](auto* object, const char* name) {
    object->setObjectName(name);
    return object;
  };
  MainMenu = named(menuBar(), "MainMenu");
  File1 = named(MainMenu->addMenu(tr("&File")), "File1");
  File1->addActions({newArchive_->Action(), archives_->Open1});
  OpenRecent1 = named(File1->addMenu(tr("Open &Recent")), "OpenRecent1");
  OpenRecent1->setEnabled(false);
  // Hidden: nothing in the menu shows it and it has no shortcut.
  File1->addAction(Extract1);
  Extract1->setVisible(false);
  File1->addActions({changes_->SaveAll1, tables_->ExportTable1, changes_->ImportChanges1, comparison_->Action(),
                     archives_->Reload1, archives_->Close1, archives_->CloseAll1, Exit1});
  // Not in the menu, but its Ctrl+S works anywhere in the window: an action added to
  // the window rather than to the menu (a hidden QAction would ignore its shortcut).
  addAction(Save1);

  Edit1 = named(MainMenu->addMenu(tr("&Edit")), "Edit1");
  Edit1->addActions({changes_->Undo1, changes_->Redo1, changes_->UndoLastSave1});
  Edit1->addSeparator();
  Edit1->addAction(changes_->ChangeValues1);

  View1 = named(MainMenu->addMenu(tr("&View")), "View1");
  View1->addActions({SortByValue1, ListUnnumbered1, keyColumns_->ShowEveryKey1});
  View1->addSeparator();
  View1->addActions({docks_->Compare1, docks_->Plot1});

  Options1 = named(MainMenu->addAction(tr("&Options")), "Options1");
  Options1->setEnabled(false);
  Help1 = named(MainMenu->addMenu(tr("&Help")), "Help1");
  About1 = named(Help1->addAction(tr("&About")), "About1");
  new HelpMenu(*Help1, *About1, *this, dialogs_);  // owned by its menu

  memory_ = std::make_unique<WindowMemory>(settings_, *OpenRecent1, *archives_->OpenDialog1,
                                           [this](const QString& path) { Guarded([&] { OpenPicked({path}); }); });
}

void TMainForm::Wire() {
  // Every handler the toolkit runs goes through the guard.
  const auto on = [this](auto handler) { return [this, handler] { Guarded(handler); }; };
  connect(editPage_.get(), &EditPage::ListSheetsShown, tables_.get(), &WindowTables::ShowListSheets);
  connect(editPage_.get(), &EditPage::ListSheetsShown, this,
          [this](bool shown) { MainPanelControl->setTabVisible(MainPanelControl->indexOf(&files_->Sheet()), shown); });
  connect(files_.get(), &FilesTab::PendingChanged, changes_.get(), &ChangeCommands::PendingChanged);
  connect(files_.get(), &FilesTab::ArchivesWritten, this,
          [this](const LineList& written) { Guarded([&] { archives_->ReloadNow(written); }); });
  connect(newArchive_.get(), &NewArchiveCommand::Made, this,
          [this](const LineList& made) { Guarded([&] { archives_->Open(made); }); });
  connect(editPage_.get(), &EditPage::Left, tables_.get(), &WindowTables::SelectEditedRow);
  connect(editPage_.get(), &EditPage::TablesChanged, this, &TMainForm::TablesChanged);
  connect(editPage_.get(), &EditPage::EntrySaved, changes_.get(), &ChangeCommands::EntrySaved);
  connect(editPage_.get(), &EditPage::NotOnDiskChanged, this, &TMainForm::ShowTitle);
  connect(changes_.get(), &ChangeCommands::TablesChanged, this, &TMainForm::TablesChanged);
  connect(changes_.get(), &ChangeCommands::reported, statusNote_.get(), &StatusNote::Show);
  connect(tables_.get(), &WindowTables::Reported, statusNote_.get(), &StatusNote::Show);
  connect(statusNote_.get(), &StatusNote::changed, this, [this] { ShowCounts(); });
  connect(File1, &QMenu::aboutToShow, archives_.get(), &ArchiveCommands::ShowCloseCommand);
  connect(changes_.get(), &ChangeCommands::PendingChanged, this, [this] {
    ShowCounts();
    ShowTitle();
  });
  connect(archives_.get(), &ArchiveCommands::ArchivesChanged, this, &TMainForm::ArchivesChanged);
  connect(archives_.get(), &ArchiveCommands::ArchivesPicked, this, &TMainForm::RememberPicked);
  connect(archives_.get(), &ArchiveCommands::OpenConfirmed, memory_.get(), &WindowMemory::RememberOpenFolder);
  connect(archives_.get(), &ArchiveCommands::BarChanged, this, &TMainForm::FitPageControl);
  connect(keyColumns_.get(), &KeyColumnChoices::ChoicesChanged, this,
          [this] { memory_->RememberKeyColumns(tables_->RememberedTables(), workspace_); });
  connect(OpenRecent1, &QMenu::aboutToShow, this, on([this] { memory_->FillRecentMenu(); }));

  QTableView* unitView = &tables_->SheetOf(ListingKind::Units).View();
  connect(unitView, &QAbstractItemView::clicked, this, on([this] { UnitViewClick(); }));
  // The status panel follows the current unit row, however it became current.
  connect(unitView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Guarded([&] { ShowCurrentUnit(current); }); });
  // Ctrl+Tab and Ctrl+Shift+Tab step through the shown tabs from anywhere in the window.
  auto* nextTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextTab, &QShortcut::activated, this, on([this] { StepTab(1); }));
  auto* previousTab = new QShortcut(this);
  previousTab->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
  connect(previousTab, &QShortcut::activated, this, on([this] { StepTab(-1); }));
}

void TMainForm::FormCreate() {
  // Each view measures its fitted column widths on screen; the listings mark the rows
  // of changed definitions, and the fit makes room for the mark.
  tables_->FitColumnsOnScreen([this](const ReportRow& row) { return changes_ != nullptr && changes_->IsMarked(row); });
  workspace_.SetUp();
  workspace_.UnitView.SetCompareHandler([this](const ReportRow& a, const ReportRow& b) {
    return UnitViewCompare(a, b);
  });
  workspace_.WeaponView.SetCompareHandler([this](const ReportRow& a, const ReportRow& b) {
    return WeaponViewCompare(a, b);
  });
  workspace_.DownloadView.SetCompareHandler([this](const ReportRow& a, const ReportRow& b) {
    return DownloadViewCompare(a, b);
  });
  workspace_.CorpseView.SetCompareHandler([this](const ReportRow& a, const ReportRow& b) {
    return CorpseViewCompare(a, b);
  });
  // The problems view has its columns from the start, and no rows until an open.
  tables_->ShowProblems();
}

// ---- Opening, closing and reading archives again ------------------------------------

void TMainForm::Open1Click() { archives_->OpenClick(); }

void TMainForm::OpenPicked(const QStringList& paths) { archives_->OpenPicked(PathBytes(paths)); }

void TMainForm::OpenGiven(const LineList& paths) { archives_->OpenPicked(paths); }

void TMainForm::ArchivesChanged() {
  // A remembered sort by a key column waits for the load that brings the column.
  if (memory_->SortByKeyColumnsLoaded(tables_->RememberedTables(), workspace_)) tables_->ShowSortIndicators();
  Guarded([this] { tables_->ShowProblems(); });
  Guarded([this] { docks_->TablesChanged(); });
  unitStatus_->RowsChanged(workspace_.UnitView);
  files_->ArchivesChanged(workspace_.OpenedArchives.value_or(LineList()));
  ShowCounts();
  ShowTitle();
}

void TMainForm::RememberPicked(const LineList& paths) {
  // Open Recent names a file by its text on screen, which spells only a path that is
  // valid in the system's encoding; another one it could not open again.
  QStringList recent;
  for (const std::string& path : paths) {
    const QString text = QFile::decodeName(QByteArray::fromStdString(path));
    if (PathBytes(text) == path) recent.append(text);
  }
  memory_->RememberOpened(recent);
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
  const ReportRow* row = tables_->TableOf(kind).CurrentRow();
  if (row != nullptr && row->Data != nullptr) editPage_->OpenDefinition(listing.View, *row->Data, row->Section, -1);
  // As the double-click always has: the edit's table follows, row or no row.
  editSession_.SetEditTable(listing.Table, listing.Sectioned);
}

void TMainForm::ProblemViewDblClick() {
  const ReportRow* row = tables_->ProblemSheet().Shown()->CurrentRow();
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
  tables_->ShowSortIndicators();
}

void TMainForm::ProblemViewColumnClick(int column) {
  problems_.ColumnClick(column);
  tables_->ShowSortIndicators();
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
  workspace_.SetNumericSort(on);
  problems_.ValueSortSwitched();
  tables_->ShowSortIndicators();
  memory_->RememberToggles(workspace_);
}

void TMainForm::ListUnnumbered1Click(bool on) {
  workspace_.SetListUnnumbered(on);
  tables_->ShowProblems();  // listed now, such definitions are no longer "not listed"
  docks_->TablesChanged();
  ShowCounts();
  memory_->RememberToggles(workspace_);
}

void TMainForm::CopySelectedRows(QTableView* view) { tables_->CopySelectedRows(view); }

ShownTable* TMainForm::TableOf(QTableView* view) { return tables_->TableOf(view); }

ReportView* TMainForm::ReportOf(QTableView* view) {
  ShownTable* table = TableOf(view);
  return table != nullptr ? &table->Report() : nullptr;
}

void TMainForm::TablesChanged() {
  tables_->TablesChanged();
  docks_->TablesChanged();
}

// ---- The Edit Page ------------------------------------------------------------------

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
  const std::optional<QStringList> picked = dialogs_.PickArchives(*archives_->OpenDialog1);
  if (!picked || picked->isEmpty()) return;
  // Only the first of several chosen archives is extracted.
  ProcessArchive(nullptr, PathBytes(picked->first()), ExtractFolder, ExtractMode);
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
  if (const ReportRow* row = tables_->TableOf(ListingKind::Units).SelectedRow()) unitStatus_->Show(*row);
}

void TMainForm::ShowCurrentUnit(const QModelIndex& current) {
  if (const ReportRow* row = tables_->TableOf(ListingKind::Units).RowAt(current)) unitStatus_->Show(*row);
}

void TMainForm::ShowCounts() {
  if (tables_ == nullptr) return;  // still being built
  const bool listed = workspace_.ListUnnumbered();
  const auto counted = [&](ListingKind kind, const char* one, const char* many) {
    return Counted(tables_->TableOf(kind), Translated(one), Translated(many), workspace_.UnnumberedCount(kind), listed);
  };
  QStringList counts{counted(ListingKind::Units, "unit", "units"), counted(ListingKind::Weapons, "weapon", "weapons"),
                     counted(ListingKind::Download, "build menu", "build menus"),
                     counted(ListingKind::Corpses, "corpse", "corpses"),
                     Counted(workspace_.LoadedArchives(), tr("archive open"), tr("archives open"))};
  // The Problems tab counts its rows in its caption; here only while a filter narrows them.
  const ShownTable& problems = *tables_->ProblemSheet().Shown();
  if (problems.Filtered()) counts.insert(4, Counted(problems, tr("problem"), tr("problems")));
  // Changes that wait to be saved come first: "12 definitions changed in 2 archives",
  // then what the last save or export did.
  if (!statusNote_->Text().isEmpty()) counts.prepend(statusNote_->Text());
  if (changes_ != nullptr && changes_->AnyPending()) counts.prepend(changes_->PendingText());
  if (files_ != nullptr && files_->AnyPending()) counts.prepend(files_->PendingText());
  const QString text = counts.join(QStringLiteral(" \u00B7 "));
  Panel2->setText(text);
  Panel2->setToolTip(text);
  // The commands that need rows follow the rows shown.
  if (changes_ != nullptr) changes_->ShowCommandState();
  tables_->ShowExportState();
}

void TMainForm::ShowTitle() {
  QString title = QStringLiteral("Veldrane Unit");
  // Changes that wait to be saved, as editors mark a changed document.
  if (changes_ != nullptr && changes_->AnyWorkPending()) title += QStringLiteral(" *");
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
      if (sheet == editPage_->Sheet()) {
        editPage_->Memo()->setFocus();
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
