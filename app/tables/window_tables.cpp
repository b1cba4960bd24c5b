#include "app/tables/window_tables.h"

#include <span>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/tables/column_fit.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/table_sheet.h"
#include "archive/system/atomic_file.h"
#include "catalogue/check/problem_listing.h"
#include "catalogue/check/problem_view.h"
#include "catalogue/listing/table_text.h"

namespace marrowick {

namespace {

// The fixed columns of the sounds view: caption and width.
struct SoundColumn {
  const char* Caption;
  int Width;
};
constexpr SoundColumn SoundColumns[] = {
    {"Id", 40},        {"UnitName", 80},   {"Name", 80},        {"Description", 80}, {"Side", 40},
    {"Version", 50},   {"ObjectName", 80}, {"Designation", 80}, {"ParentFile", 116}, {"UnpackedFile", 80},
    {"PFileSize", 80}, {"Weapon1", 50},    {"Weapon2", 50},     {"Weapon3", 50},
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

QString Translated(const char* text) { return QCoreApplication::translate("TMainForm", text); }

}  // namespace

WindowTables::WindowTables(QTabWidget& pages, Workspace& workspace, ProblemListing& problems, WindowDialogs& dialogs,
                           QWidget& window, const Handlers& handlers, Guard guard)
    : pages_(pages), workspace_(workspace), problems_(problems), dialogs_(dialogs), window_(window) {
  const auto shownChanged = handlers.RowsShownChanged;
  for (std::size_t i = 0; i < std::size(ListingSheets); ++i) {
    const ListingSheet& names = ListingSheets[i];
    const ListingKind kind = ListingKinds[i];
    sheets_.push_back(std::make_unique<TableSheet>(
        pages, &workspace_.ListingOf(kind).View,
        TableSheet::Names{names.Sheet, Translated(names.Tab), names.Box, Translated(names.BoxCaption), names.View,
                          names.Filter, names.FilterErrors},
        TableSheet::Handlers{[open = handlers.Open, kind] { open(kind); },
                             [click = handlers.ColumnClick, kind](int column) { click(kind, column); }, shownChanged,
                             guard}));
  }
  sheets_.push_back(std::make_unique<TableSheet>(
      pages, &problems_.View(),
      TableSheet::Names{"ProblemSheet", Translated("Problems"), "Problems", Translated("Problems"), "ProblemView",
                        "ProblemFilter", "ProblemFilterErrors"},
      TableSheet::Handlers{handlers.OpenProblem, handlers.ProblemColumnClick, shownChanged, guard}));
  // A double-click on the sounds sheet opens as one on the units sheet.
  sheets_.push_back(std::make_unique<TableSheet>(
      pages, nullptr,
      TableSheet::Names{"SoundSheet", Translated("Sounds"), "Sounds", Translated("Sounds"), "SoundView", nullptr,
                        nullptr},
      TableSheet::Handlers{[open = handlers.Open] { open(ListingKind::Units); }, {}, {}, guard}));
  BuildSoundSheet();
  // The tabs in the order users know: Units, Weapons, Sounds, Corpses, Download, Problems.
  const QWidget* tabOrder[] = {
      &SheetOf(ListingKind::Units).Sheet(),   &SheetOf(ListingKind::Weapons).Sheet(),  &sheets_.back()->Sheet(),
      &SheetOf(ListingKind::Corpses).Sheet(), &SheetOf(ListingKind::Download).Sheet(), &ProblemSheet().Sheet()};
  for (int place = 0; place < static_cast<int>(std::size(tabOrder)); ++place) {
    pages.tabBar()->moveTab(pages.indexOf(tabOrder[place]), place);
  }
  // A unit's name (UnitName) comes after its number: both stay in sight.
  SheetOf(ListingKind::Units).Frozen().SetFrozenCount(2);
  // Every cell of a problem tells it in words when pointed at: the sentence column is
  // the last and often out of sight.
  ProblemSheet().Shown()->Model().SetToolTipColumn(ProblemSentenceColumn);

  MakeCommands(*this, window_, guard,
               {{&ExportTable1, "ExportTable1", Translated("Expor&t table..."), {}, [this] { ExportTable(); }}});
  connect(&pages, &QTabWidget::currentChanged, this, [this, guard] {
    ShowExportState();
    guard([this] {
      if (pages_.currentWidget() == &ProblemSheet().Sheet()) ListProblems();
    });
    emit FrontChanged();
  });
  pages.setCurrentWidget(&SheetOf(ListingKind::Weapons).Sheet());
}

WindowTables::~WindowTables() = default;

void WindowTables::BuildSoundSheet() {
  // Fourteen fixed columns, rows kept in caption order; never shown.
  TableSheet& sounds = *sheets_.back();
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
  pages_.setTabVisible(pages_.indexOf(&sounds.Sheet()), false);
}

void WindowTables::ShowExportState() {
  // Export works on the rows of the table in front: there is none on the Edit Page, and
  // nothing to export from a table without rows shown.
  const ShownTable* front = CurrentTable();
  ExportTable1->setEnabled(front != nullptr && front->ShownCount() > 0);
}

ShownTable& WindowTables::TableOf(ListingKind kind) const { return *SheetOf(kind).Shown(); }

ShownTable* WindowTables::TableOf(const QTableView* view) const {
  for (const auto& sheet : sheets_) {
    if (view != nullptr && &sheet->View() == view) return sheet->Shown();
  }
  return nullptr;
}

ShownTable* WindowTables::CurrentTable() const {
  const QWidget* page = pages_.currentWidget();
  for (const auto& sheet : sheets_) {
    if (page == &sheet->Sheet()) return sheet->Shown();
  }
  return nullptr;
}

std::optional<ListingKind> WindowTables::ListingInFront() const {
  for (const ListingKind kind : ListingKinds) {
    if (pages_.currentWidget() == &SheetOf(kind).Sheet()) return kind;
  }
  return std::nullopt;
}

std::vector<ReportTableModel*> WindowTables::ListingModels() const {
  std::vector<ReportTableModel*> models;
  for (const ListingKind kind : ListingKinds) models.push_back(&TableOf(kind).Model());
  return models;
}

std::vector<ShownTable*> WindowTables::RememberedTables() const {
  std::vector<ShownTable*> tables;
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) tables.push_back(sheets_[i]->Shown());
  return tables;
}

void WindowTables::FitColumnsOnScreen(const std::function<bool(const ReportRow&)>& marked) {
  fitters_.clear();
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    auto fitter = std::make_shared<ColumnFitter>(sheets_[i]->View());
    fitters_.push_back(fitter);
    ReportView& report = sheets_[i]->Shown()->Report();
    if (i < ProblemSheetIndex) fitter->SetRowMark(marked, QString::fromUtf16(ReportTableModel::ChangedMark));
    fitter->SetViewportWidth([this, i] { return ViewportWidth(i); });
    report.SetFitColumnHook([fitter](const ReportView& view, int column) { return fitter->FitWidth(view, column); });
    report.SetFitColumnsHook([fitter](const ReportView& view) { return fitter->FitWidths(view); });
  }
}

void WindowTables::FitFromSample(ListingKind kind) {
  // More rows than a screen shows, spread over the table; a fraction of a long table's.
  constexpr std::size_t SampledRows = 200;
  const auto index = static_cast<std::size_t>(kind);
  if (index < fitters_.size()) fitters_[index]->SampleRows(SampledRows);
}

void WindowTables::FitAfterFirstPaint(ListingKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index < fitters_.size() && fitters_[index]->EndSample()) TableOf(kind).Report().FitAllColumns();
}

int WindowTables::ViewportWidth(std::size_t index) const {
  const QTableView& own = sheets_[index]->View();
  if (own.isVisible()) return own.viewport()->width();
  // A table behind other tabs still has the size it was built with; the sheets lay out
  // their tables alike, so the one in front shows the width it will have.
  for (const auto& sheet : sheets_) {
    if (sheet->View().isVisible()) return sheet->View().viewport()->width();
  }
  return own.viewport()->width();
}

void WindowTables::ShowListSheets(bool shown) {
  for (std::size_t i = 0; i <= ProblemSheetIndex; ++i) {
    pages_.setTabVisible(pages_.indexOf(&sheets_[i]->Sheet()), shown);
  }
}

void WindowTables::SelectEditedRow(const ReportView& view, const UnPacked& entry, int section) {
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
  QTableView& problems = ProblemSheet().View();
  if (pages_.currentWidget() == &ProblemSheet().Sheet() && problems.isVisible()) problems.setFocus();
}

void WindowTables::ShowSortIndicators() {
  const bool shown = workspace_.NumericSort();
  const auto show = [shown](TableSheet& sheet, int column, SortDirection direction) {
    sheet.Frozen().ShowSortIndicator(shown, column,
                                     direction == SortDirection::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  };
  for (const ListingKind kind : ListingKinds) {
    const Listing listing = workspace_.ListingOf(kind);
    show(SheetOf(kind), listing.SortColumn, listing.Direction);
  }
  show(ProblemSheet(), problems_.SortColumn(), problems_.Direction());
}

void WindowTables::CopySelectedRows(const QTableView* view) {
  for (const auto& sheet : sheets_) {
    if (&sheet->View() == view) sheet->CopySelectedRows();
  }
}

void WindowTables::ShowProblems() {
  const std::size_t count = problems_.Check();
  QWidget& sheet = ProblemSheet().Sheet();
  pages_.setTabText(pages_.indexOf(&sheet), Translated("Problems (%1)").arg(count));
  if (pages_.currentWidget() == &sheet || !ProblemSheet().FilterLine()->text().isEmpty()) ListProblems();
}

void WindowTables::ListProblems() {
  if (!problems_.Waiting()) return;
  // One reset for the whole list, as a load of the listings does.
  BulkChangeScope bulk({&ProblemSheet().Shown()->Model()});
  bulk.Begin();
  problems_.List();
}

void WindowTables::TablesChanged() {
  // Which copies are hidden may change with any row (a save that renames a unit).
  for (ReportTableModel* model : ListingModels()) model->MarksChanged();
  ShowProblems();
}

void WindowTables::ExportTable() {
  ShownTable* table = CurrentTable();
  if (table == nullptr) return;
  // The listing's own name ("units.csv"), or the problems'.
  QString name = QStringLiteral("problems");
  for (const Listing& listing : workspace_.Listings()) {
    if (&listing.View == &table->Report()) name = QString::fromLatin1(listing.Name);
  }
  const QString suggested =
      QDir(exportFolder_.isEmpty() ? QDir::currentPath() : exportFolder_).filePath(name + QStringLiteral(".csv"));
  const std::optional<QString> picked = dialogs_.PickExportFile(&window_, suggested);
  if (!picked || picked->isEmpty()) return;
  exportFolder_ = QFileInfo(*picked).absolutePath();
  const std::string text = FormatTable(table->Report(), TableFormat::Csv, table->ShownRows(), table->ExportedColumns());
  const archive::Status written =
      archive::ReplaceFile(PathBytes(*picked), std::as_bytes(std::span(text.data(), text.size())));
  if (!written) {
    dialogs_.ShowMessage(&window_, Translated("The table was not exported: %1.").arg(MessageText(written.message())));
    return;
  }
  const auto rows = static_cast<int>(table->ShownRows().size());
  emit Reported(Translated("Exported %1 to %2")
                    .arg(Counted(rows, Translated("row"), Translated("rows")), QFileInfo(*picked).fileName()));
}

}  // namespace marrowick
