// The main window's construction and the handlers of start-up, the status panels, Exit
// and closing. Resizing, opening, sorting, the keys, the remembered state, copying and
// exporting, and the Problems tab have files of their own, and the Edit Page's
// handlers are in main_form_editing.cpp.
#include "app/main_form.h"

#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/column_fit.h"
#include "app/definition_highlighter.h"
#include "app/edit_state.h"
#include "app/editor_font.h"
#include "app/frozen_column_view.h"
#include "app/message_text.h"
#include "app/report_table_model.h"
#include "app/row_filter_model.h"
#include "app/shown_table.h"
#include "app/window_dialogs.h"
#include "app/window_user_interface.h"
#include "store/errors.h"

namespace marrowick {

namespace {

// The fixed columns of the sounds view: caption and width.
struct SoundColumn {
  const char* Caption;
  int Width;
};
constexpr SoundColumn SoundColumns[] = {
    {"Id", 40},         {"UnitName", 80},    {"Name", 80},        {"Description", 80},
    {"Side", 40},       {"Version", 50},     {"ObjectName", 80},  {"Designation", 80},
    {"ParentFile", 116}, {"UnpackedFile", 80}, {"PFileSize", 80}, {"Weapon1", 50},
    {"Weapon2", 50},    {"Weapon3", 50},
};

QLabel* StatusPanel(const char* name, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAlignment(Qt::AlignCenter);
  return panel;
}

// The filter line at the top of box, and the label under it that shows the errors of a
// line that cannot be read. Made before the list view, so that Tab goes from the line
// down to the view.
void AddFilterLine(QGroupBox* box, QLineEdit*& line, const char* lineName, QLabel*& errors,
                   const char* errorsName) {
  line = new QLineEdit(box);
  line->setObjectName(lineName);
  line->setClearButtonEnabled(true);
  line->setPlaceholderText(QCoreApplication::translate(
      "TMainForm", "Filter: words, or Key<value, Key>=value, Key=value, Key~text (Ctrl+F)"));
  errors = new QLabel(box);
  errors->setObjectName(errorsName);
  errors->setWordWrap(true);
  errors->setTextFormat(Qt::PlainText);
  QPalette palette = errors->palette();
  palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  errors->setPalette(palette);
  box->layout()->addWidget(line);
  box->layout()->addWidget(errors);
}

// A tab sheet holding one group box that fills it, and a list view that fills the box,
// under a filter line when filter is given. The list view keeps its first column in
// sight while the others scroll sideways.
struct FilterParts {
  QLineEdit*& Line;
  const char* LineName;
  QLabel*& Errors;
  const char* ErrorsName;
};
QTableView* ListSheet(QTabWidget* pages, QWidget*& sheet, const char* sheetName,
                      const QString& tabCaption, QGroupBox*& box, const char* boxName,
                      const QString& boxCaption, const char* viewName,
                      const std::optional<FilterParts>& filter = std::nullopt) {
  sheet = new QWidget(pages);
  sheet->setObjectName(sheetName);
  pages->addTab(sheet, tabCaption);
  box = new QGroupBox(boxCaption, sheet);
  box->setObjectName(boxName);
  auto* sheetLayout = new QVBoxLayout(sheet);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  sheetLayout->addWidget(box);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(2, 2, 2, 2);
  if (filter) AddFilterLine(box, filter->Line, filter->LineName, filter->Errors, filter->ErrorsName);
  auto* view = new FrozenColumnView(box);
  view->setObjectName(viewName);
  boxLayout->addWidget(view);

  // Report style: one line per row, grid lines, whole rows selected (several at once,
  // for a copy), no editing in place, clickable headers without a sort mark. Tab and
  // Shift+Tab leave the view for the next control rather than move between cells.
  view->setShowGrid(true);
  view->setTabKeyNavigation(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setMinimumSectionSize(0);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = view->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return view;
}


// "1 unit", "2 units"; "1 of 3 units shown" while a filter narrows them.
QString Counted(int count, const QString& one, const QString& many) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// "297 units", "12 of 297 units shown", and the definitions without a number: "297
// units, 128 more not listed" while the table leaves them out, "425 units, 128 of them
// without a number" while it lists them.
QString Counted(const ShownTable& table, const QString& one, const QString& many, int unnumbered = 0,
                bool unnumberedListed = false) {
  const int total = table.Report().RowCount();
  QString text = Counted(total, one, many);
  if (table.Filtered()) {
    text = QCoreApplication::translate("TMainForm", "%1 of %2 shown").arg(table.ShownCount()).arg(text);
  }
  if (unnumbered > 0) {
    text += unnumberedListed
                ? QCoreApplication::translate("TMainForm", ", %1 of them without a number").arg(unnumbered)
                : QCoreApplication::translate("TMainForm", ", %1 more not listed").arg(unnumbered);
  }
  return text;
}

// Makes a view stop highlighting its selection while it does not have the focus.
void HideInactiveSelection(QTableView* view) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Inactive, QPalette::Text));
  view->setPalette(palette);
}

}  // namespace

TMainForm::TMainForm(Workspace& workspace, WindowDialogs& dialogs, WindowSettings* settings,
                     QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), dialogs_(dialogs), settings_(settings) {
  setObjectName("MainForm");
  ShowTitle();
  setAcceptDrops(true);
  BuildMenu();
  BuildControls();
  BuildEditPage();
  userInterface_ = std::make_unique<WindowUserInterface>(*this);
  installedInterface_ = std::make_unique<ScopedUserInterface>(*userInterface_);
  WireHandlers();
  WireKeys();
  FormCreate();
  // Where the window first appears, and the design client area below its menu bar.
  // Below that area the controls keep their design places and the window would cut
  // off the Edit Page's buttons and the status panels, so it is also the least size.
  move(212, 106);
  resize(DesignClientWidth, DesignClientHeight + MainMenu->sizeHint().height());
  centralWidget()->setMinimumSize(DesignClientWidth, DesignClientHeight);
  RestoreState();
  FormResize();
  ShowCounts();
  // The keys go to the active sheet's view once the window is shown.
  WeaponView->setFocus();
}

TMainForm::~TMainForm() {
  SaveState();
  // The store must not reach a window that is going away.
  installedInterface_.reset();
}

void TMainForm::BuildMenu() {
  MainMenu = menuBar();
  MainMenu->setObjectName("MainMenu");

  File1 = MainMenu->addMenu(tr("&File"));
  File1->setObjectName("File1");
  Open1 = File1->addAction(tr("&Open..."));
  Open1->setObjectName("Open1");
  Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  OpenRecent1 = File1->addMenu(tr("Open &Recent"));
  OpenRecent1->setObjectName("OpenRecent1");
  OpenRecent1->setEnabled(false);
  // Hidden: nothing in the menu shows it and it has no shortcut.
  Extract1 = File1->addAction(tr("Extract.."));
  Extract1->setObjectName("Extract1");
  Extract1->setVisible(false);
  // Not in the menu, but its Ctrl+S works anywhere in the window: an action added to
  // the window rather than to the menu (a hidden QAction would ignore its shortcut).
  Save1 = new QAction(tr("&Save.."), this);
  Save1->setObjectName("Save1");
  Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  addAction(Save1);
  ExportTable1 = File1->addAction(tr("&Export table..."));
  ExportTable1->setObjectName("ExportTable1");
  Close1 = File1->addAction(tr("&Close"));
  Close1->setObjectName("Close1");
  Close1->setEnabled(false);
  CloseAll1 = File1->addAction(tr("C&lose All"));
  CloseAll1->setObjectName("CloseAll1");
  CloseAll1->setEnabled(false);
  Exit1 = File1->addAction(tr("&Exit"));
  Exit1->setObjectName("Exit1");
  Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  View1 = MainMenu->addMenu(tr("&View"));
  View1->setObjectName("View1");
  SortByValue1 = View1->addAction(tr("Sort numbers by value"));
  SortByValue1->setObjectName("SortByValue1");
  SortByValue1->setCheckable(true);
  ListUnnumbered1 = View1->addAction(tr("List definitions without a number"));
  ListUnnumbered1->setObjectName("ListUnnumbered1");
  ListUnnumbered1->setCheckable(true);

  Options1 = MainMenu->addAction(tr("&Options"));
  Options1->setObjectName("Options1");
  Options1->setEnabled(false);

  Help1 = MainMenu->addMenu(tr("&Help"));
  Help1->setObjectName("Help1");
  Help1->menuAction()->setEnabled(false);
  About1 = Help1->addAction(tr("&About"));
  About1->setObjectName("About1");

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName("OpenDialog1");
  OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setNameFilter(tr("Veldrane Files (*.hpi *.ufo *.gp*)"));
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
  Panel2 = StatusPanel("Panel2", client);
  Panel2->setGeometry(106, 374, 443, 25);

  MainPanelControl = new QTabWidget(MainPanel);
  MainPanelControl->setObjectName("MainPanelControl");
  FitPageControl();

  UnitView = ListSheet(MainPanelControl, UnitSheet, "UnitSheet", tr("Units"), Units, "Units",
                       tr("Units"), "UnitView",
                       FilterParts{UnitFilter, "UnitFilter", UnitFilterErrors, "UnitFilterErrors"});
  WeaponView = ListSheet(MainPanelControl, WeaponSheet, "WeaponSheet", tr("Weapons"), Weapons,
                         "Weapons", tr("Weapons"), "WeaponView",
                         FilterParts{WeaponFilter, "WeaponFilter", WeaponFilterErrors, "WeaponFilterErrors"});
  SoundView = ListSheet(MainPanelControl, SoundSheet, "SoundSheet", tr("Sounds"), Sounds,
                        "Sounds", tr("Sounds"), "SoundView");
  CorpseView = ListSheet(MainPanelControl, CorpseSheet, "CorpseSheet", tr("Corpses"), Corpses,
                         "Corpses", tr("Corpses"), "CorpseView",
                         FilterParts{CorpseFilter, "CorpseFilter", CorpseFilterErrors, "CorpseFilterErrors"});
  DownloadView = ListSheet(MainPanelControl, DownloadSheet, "DownloadSheet", tr("Download"),
                           Download, "Download", tr("BuildMenus"), "DownloadView",
                           FilterParts{DownloadFilter, "DownloadFilter", DownloadFilterErrors, "DownloadFilterErrors"});
  ProblemView = ListSheet(MainPanelControl, ProblemSheet, "ProblemSheet", tr("Problems"), Problems,
                          "Problems", tr("Problems"), "ProblemView",
                          FilterParts{ProblemFilter, "ProblemFilter", ProblemFilterErrors, "ProblemFilterErrors"});
  HideInactiveSelection(WeaponView);
  HideInactiveSelection(DownloadView);
  // A unit's name (UnitName) comes after its number: both stay in sight.
  static_cast<FrozenColumnView*>(UnitView)->SetFrozenCount(2);

  struct Parts {
    ReportView& Report;
    QTableView* View;
    QLineEdit* Filter;
    QLabel* Errors;
  };
  for (const Parts& parts : {Parts{workspace_.UnitView, UnitView, UnitFilter, UnitFilterErrors},
                             Parts{workspace_.WeaponView, WeaponView, WeaponFilter, WeaponFilterErrors},
                             Parts{workspace_.DownloadView, DownloadView, DownloadFilter, DownloadFilterErrors},
                             Parts{workspace_.CorpseView, CorpseView, CorpseFilter, CorpseFilterErrors},
                             Parts{problemView_, ProblemView, ProblemFilter, ProblemFilterErrors}}) {
    tables_.push_back(std::make_unique<ShownTable>(parts.Report, *parts.View, *parts.Filter, *parts.Errors));
    // Return and Enter on a row open it; Ctrl+C copies the selected rows.
    parts.View->installEventFilter(this);
    // The status bar counts the rows of each view, and those a filter lets through.
    const QAbstractItemModel* shown = &tables_.back()->Shown();
    connect(shown, &QAbstractItemModel::rowsInserted, this, [this] { ShowCounts(); });
    connect(shown, &QAbstractItemModel::rowsRemoved, this, [this] { ShowCounts(); });
    connect(shown, &QAbstractItemModel::modelReset, this, [this] { ShowCounts(); });
  }

  // The sounds view: fourteen fixed columns, rows kept in caption order by the view.
  soundModel_ = new QStandardItemModel(0, static_cast<int>(std::size(SoundColumns)), this);
  for (int column = 0; column < static_cast<int>(std::size(SoundColumns)); ++column) {
    soundModel_->setHeaderData(column, Qt::Horizontal, SoundColumns[column].Caption);
  }
  auto* soundOrder = new QSortFilterProxyModel(this);
  soundOrder->setSourceModel(soundModel_);
  soundOrder->setDynamicSortFilter(true);
  soundOrder->sort(0, Qt::AscendingOrder);
  SoundView->setModel(soundOrder);
  for (int column = 0; column < static_cast<int>(std::size(SoundColumns)); ++column) {
    SoundView->setColumnWidth(column, SoundColumns[column].Width);
  }
}

void TMainForm::BuildEditPage() {
  EditSheet = new QWidget(MainPanelControl);
  EditSheet->setObjectName("EditSheet");
  MainPanelControl->addTab(EditSheet, tr("Edit Page"));

  EditSheetLabel = new QLabel(tr("FileName : "), EditSheet);
  EditSheetLabel->setObjectName("EditSheetLabel");
  // Wide enough for a long path after the caption; the sheet cuts off the rest.
  EditSheetLabel->setGeometry(4, 4, 4096, EditSheetLabel->sizeHint().height());

  EditMemo = new QPlainTextEdit(EditSheet);
  EditMemo->setObjectName("EditMemo");
  EditMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  EditMemo->setTabChangesFocus(false);
  // Definitions line up by tabs: a font whose characters all have one width, with a
  // tab stop every four characters.
  EditMemo->setFont(EditorFont());
  EditMemo->setTabStopDistance(4 * QFontMetricsF(EditMemo->font()).horizontalAdvance(u' '));
  new DefinitionHighlighter(EditMemo->document(), EditMemo->palette());
  EditMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditMemo->setGeometry(0, 24, 538, 249);

  EditSave = new QPushButton(EditSheet);
  EditSave->setObjectName("EditSave");
  EditSave->setGeometry(184, 292, 75, 25);
  ShowEditState();
  EditCancel = new QPushButton(tr("Cancel"), EditSheet);
  EditCancel->setObjectName("EditCancel");
  EditCancel->setGeometry(279, 292, 75, 25);
  BuildFindBar();

  MainPanelControl->setTabVisible(MainPanelControl->indexOf(SoundSheet), false);
  MainPanelControl->setTabVisible(MainPanelControl->indexOf(EditSheet), false);
  MainPanelControl->setCurrentWidget(WeaponSheet);
}

void TMainForm::BuildFindBar() {
  EditFindBar = new QWidget(EditSheet);
  EditFindBar->setObjectName("EditFindBar");
  auto* layout = new QHBoxLayout(EditFindBar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  EditFind = new QLineEdit(EditFindBar);
  EditFind->setObjectName("EditFind");
  EditFind->setPlaceholderText(tr("Find"));
  EditFind->setClearButtonEnabled(true);
  EditFindPrevious = new QToolButton(EditFindBar);
  EditFindPrevious->setObjectName("EditFindPrevious");
  EditFindPrevious->setArrowType(Qt::UpArrow);
  EditFindPrevious->setToolTip(tr("Find the previous place (Shift+F3)"));
  EditFindNext = new QToolButton(EditFindBar);
  EditFindNext->setObjectName("EditFindNext");
  EditFindNext->setArrowType(Qt::DownArrow);
  EditFindNext->setToolTip(tr("Find the next place (F3)"));
  layout->addWidget(EditFind, 1);
  layout->addWidget(EditFindPrevious);
  layout->addWidget(EditFindNext);
  // Right of the buttons, its right edge on the editor's; FormResize keeps it there.
  EditFindBar->setGeometry(EditMemo->geometry().right() + 1 - FindBarWidth, EditSave->y(),
                           FindBarWidth, EditSave->height());
  EditFindBar->hide();
}

void TMainForm::WireHandlers() {
  // Every handler the toolkit runs goes through the guard.
  const auto on = [this](auto handler) { return [this, handler] { Guarded([&] { (this->*handler)(); }); }; };
  connect(Open1, &QAction::triggered, this, on(&TMainForm::Open1Click));
  connect(Exit1, &QAction::triggered, this, on(&TMainForm::Exit1Click));
  connect(Save1, &QAction::triggered, this, on(&TMainForm::Save1Click));
  connect(Extract1, &QAction::triggered, this, on(&TMainForm::Extract1Click));
  connect(EditSave, &QPushButton::clicked, this, on(&TMainForm::EditSaveClick));
  connect(EditCancel, &QPushButton::clicked, this, on(&TMainForm::EditCancelClick));
  connect(EditMemo, &QPlainTextEdit::textChanged, this, on(&TMainForm::EditMemoChange));
  connect(EditFind, &QLineEdit::returnPressed, this, [this] { Guarded([&] { FindInEdit(false); }); });
  connect(EditFindNext, &QToolButton::clicked, this, [this] { Guarded([&] { FindInEdit(false); }); });
  connect(EditFindPrevious, &QToolButton::clicked, this, [this] { Guarded([&] { FindInEdit(true); }); });
  connect(OpenRecent1, &QMenu::aboutToShow, this, [this] { Guarded([&] { FillRecentMenu(); }); });

  connect(UnitView, &QAbstractItemView::clicked, this, on(&TMainForm::UnitViewClick));
  // The status panel follows the current unit row, however it became current.
  connect(UnitView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Guarded([&] { ShowCurrentUnit(current); }); });
  connect(UnitView, &QAbstractItemView::doubleClicked, this, on(&TMainForm::UnitViewDblClick));
  connect(WeaponView, &QAbstractItemView::doubleClicked, this, on(&TMainForm::WeaponViewDblClick));
  connect(DownloadView, &QAbstractItemView::doubleClicked, this,
          on(&TMainForm::DownloadViewDblClick));
  connect(CorpseView, &QAbstractItemView::doubleClicked, this, on(&TMainForm::CorpseViewDblClick));
  // The sounds view shares the units view's double-click; its tab is never shown.
  connect(SoundView, &QAbstractItemView::doubleClicked, this, on(&TMainForm::UnitViewDblClick));

  const auto onColumn = [this](QTableView* view, void (TMainForm::*handler)(int)) {
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, handler](int column) { Guarded([&] { (this->*handler)(column); }); });
  };
  onColumn(UnitView, &TMainForm::UnitViewColumnClick);
  onColumn(WeaponView, &TMainForm::WeaponViewColumnClick);
  onColumn(DownloadView, &TMainForm::DownloadViewColumnClick);
  onColumn(CorpseView, &TMainForm::CorpseViewColumnClick);
  onColumn(ProblemView, &TMainForm::ProblemViewColumnClick);
  connect(ProblemView, &QAbstractItemView::doubleClicked, this, on(&TMainForm::ProblemViewDblClick));

  connect(SortByValue1, &QAction::toggled, this, [this](bool checked) { Guarded([&] { SortByValue1Click(checked); }); });
  connect(ListUnnumbered1, &QAction::toggled, this,
          [this](bool checked) { Guarded([&] { ListUnnumbered1Click(checked); }); });
  connect(ExportTable1, &QAction::triggered, this, on(&TMainForm::ExportTable1Click));
  // Export works on the table of the active sheet: there is none on the Edit Page.
  connect(MainPanelControl, &QTabWidget::currentChanged, this,
          [this] { ExportTable1->setEnabled(CurrentTable() != nullptr); });
  connect(MainPanelControl, &QTabWidget::currentChanged, this, [this] {
    if (MainPanelControl->currentWidget() == ProblemSheet) Guarded([this] { ListProblems(); });
  });
}

void TMainForm::FormCreate() {
  // Each view measures its fitted column widths on screen.
  for (const auto& table : tables_) {
    auto fitter = std::make_shared<ColumnFitter>(table->View());
    table->Report().SetFitColumnHook(
        [fitter](const ReportView& report, int column) { return fitter->FitWidth(report, column); });
  }
  workspace_.SetUp();
  workspace_.UnitView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return UnitViewCompare(a, b); });
  workspace_.WeaponView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return WeaponViewCompare(a, b); });
  workspace_.DownloadView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return DownloadViewCompare(a, b); });
  workspace_.CorpseView.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return CorpseViewCompare(a, b); });
  problemView_.SetCompareHandler(
      [this](const ReportRow& a, const ReportRow& b) { return ProblemViewCompare(a, b); });
  // The problems view has its columns from the start, and no rows until an open.
  ShowProblems();
}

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

void TMainForm::UnitViewClick() {
  if (const ReportRow* row = SelectedRow(UnitView)) Panel1->setText(Latin1(row->Text(1)));
}

void TMainForm::ShowCurrentUnit(const QModelIndex& current) {
  if (const ReportRow* row = TableOf(UnitView)->RowAt(current)) Panel1->setText(Latin1(row->Text(1)));
}

void TMainForm::ShowCounts() {
  if (tables_.size() < 5) return;  // still being built
  const bool listed = workspace_.ListUnnumbered();
  const auto unnumbered = [this](ListingKind kind) { return workspace_.UnnumberedCount(kind); };
  QStringList counts{
      Counted(*tables_[0], tr("unit"), tr("units"), unnumbered(ListingKind::Units), listed),
      Counted(*tables_[1], tr("weapon"), tr("weapons"), unnumbered(ListingKind::Weapons), listed),
      Counted(*tables_[2], tr("build menu"), tr("build menus"), unnumbered(ListingKind::Download), listed),
      Counted(*tables_[3], tr("corpse"), tr("corpses"), unnumbered(ListingKind::Corpses), listed),
      Counted(workspace_.LoadedArchives(), tr("archive open"), tr("archives open")),
  };
  // The Problems tab counts its rows in its caption; here only while a filter narrows them.
  if (tables_[4]->Filtered()) counts.insert(4, Counted(*tables_[4], tr("problem"), tr("problems")));
  const QString text = counts.join(QStringLiteral(" \u00B7 "));
  Panel2->setText(text);
  Panel2->setToolTip(text);
}

ShownTable* TMainForm::TableOf(QTableView* view) {
  for (const auto& table : tables_) {
    if (view != nullptr && &table->View() == view) return table.get();
  }
  return nullptr;
}

ShownTable* TMainForm::CurrentTable() {
  QWidget* sheet = MainPanelControl->currentWidget();
  for (const auto& table : tables_) {
    if (sheet != nullptr && sheet->isAncestorOf(&table->View())) return table.get();
  }
  return nullptr;
}

QTableView* TMainForm::ViewShowing(const ReportView* report) {
  for (const auto& table : tables_) {
    if (&table->Report() == report) return &table->View();
  }
  return nullptr;
}

ReportView* TMainForm::ReportOf(QTableView* view) {
  ShownTable* table = TableOf(view);
  return table != nullptr ? &table->Report() : nullptr;
}

ReportRow* TMainForm::SelectedRow(QTableView* view) {
  ShownTable* table = TableOf(view);
  return table != nullptr ? table->SelectedRow() : nullptr;
}

void TMainForm::ShowError(const std::exception& error) {
  dialogs_.ShowMessage(this, MessageText(ErrorText(error)));
}

void TMainForm::ShowUnknownError() { dialogs_.ShowMessage(this, tr("Unknown error")); }

}  // namespace marrowick
