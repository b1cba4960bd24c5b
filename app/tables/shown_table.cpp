/*
 * Ties a report view to its table on screen: rows go from the report view through the table model
 * and the filter proxy to the view. Typing in the filter line, and columns coming or going in the
 * model, lead to ReadFilterLine, which replaces the proxy's filter or shows errors. Selections are
 * read from the view in the proxy's row numbers and mapped to report rows before they leave this
 * class, and mapped back on the way in. Key columns show by the choice stored in the report view,
 * other columns by what the user hid.
 */
#include "app/tables/shown_table.h"

#include <algorithm>

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "app/dialogs/message_text.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"
#include "app/tables/row_filter_model.h"
#include "app/tables/view_column_widths.h"
#include "archive/format/path.h"
#include "catalogue/listing/row_filter.h"

namespace marrowick {

namespace {

// A character that no byte stands for: no cell can hold it.
std::optional<char32_t> CharacterBeyondOneByte(const QString& text) {
  // UCS-4 gives a character outside the 16-bit range as one value, not as two surrogates, so the
  // error can quote it whole.
  for (const char32_t character : text.toUcs4()) {
    if (character > 0xFF) return character;
  }
  return std::nullopt;
}

// An error of the core, which starts in lower case, as a line of its own.
QString ErrorLine(const std::string& message) {
  QString line = Latin1(message);
  if (!line.isEmpty()) line[0] = line[0].toUpper();
  return line;
}

}  // namespace

ShownTable::ShownTable(ReportView& report, QTableView& view, QLineEdit& filterLine, QLabel& filterErrors)
    : report_(report),
      view_(view),
      filterLine_(filterLine),
      filterErrors_(filterErrors),
      model_(std::make_unique<ReportTableModel>(report)),
      shown_(std::make_unique<RowFilterModel>(*model_)) {
  view.setModel(shown_.get());
  // The view's column widths follow the report view's, which the fit rule sets,
  // except where the user has set a width by hand.
  widths_ = std::make_unique<ViewColumnWidths>(view, *model_);

  filterErrors.hide();
  connect(&filterLine, &QLineEdit::textChanged, this, [this] { ReadFilterLine(); });
  // A column named in the line may come with the columns of a later fill, and a key
  // named in it with the rows of one.
  connect(model_.get(), &QAbstractItemModel::columnsInserted, this, [this] {
    ReadFilterLine();
    ShowKeyColumns();
  });
  // A filter on a column that went away (a formula removed) would test another column
  // in its place: it is read again, and one that cannot be read any more lets every row show.
  connect(model_.get(), &QAbstractItemModel::columnsRemoved, this, [this] {
    // The old filter goes first because ReadFilterLine leaves the filter alone when the line
    // cannot be read; without this, the stale column number would stay in use.
    shown_->SetFilter(RowFilter());
    ReadFilterLine();
  });
  connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
    ShowKeyColumns();
    // After a reset the proxy tests the rows again with the filter it has, so the line is read
    // again just when its errors show: the new rows or columns may have what it names. isHidden
    // asks about the label itself, where isVisible would also be false on a tab that is not in
    // front.
    if (!filterErrors_.isHidden()) ReadFilterLine();
  });

  QHeaderView* header = view.horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) { ShowColumnMenu(where); });
}

ShownTable::~ShownTable() {
  // The view must not keep a model that goes away before it.
  view_.setModel(nullptr);
}

ReportRow* ShownTable::RowAt(const QModelIndex& index) const {
  const int row = shown_->ReportRowOf(index);
  // The pointer leads into the report view's own row, so it is for use at once, not for keeping
  // while the rows are built again.
  return row >= 0 && row < report_.RowCount() ? &report_.Row(row) : nullptr;
}

ReportRow* ShownTable::CurrentRow() const {
  const QItemSelectionModel* selection = view_.selectionModel();
  const QModelIndex current = view_.currentIndex();
  // Ctrl+click can leave the focus on a row that it has just deselected; such a row does not
  // count.
  if (selection == nullptr || !current.isValid() || !selection->isRowSelected(current.row(), {})) return nullptr;
  return RowAt(current);
}

ReportRow* ShownTable::SelectedRow() const {
  if (view_.selectionModel() == nullptr) return nullptr;
  const QModelIndexList selected = view_.selectionModel()->selectedRows();
  return selected.size() == 1 ? RowAt(selected.front()) : nullptr;
}

std::vector<int> ShownTable::SelectedRows() const {
  std::vector<int> rows;
  if (view_.selectionModel() == nullptr) return rows;
  const QModelIndexList selected = view_.selectionModel()->selectedRows();
  std::vector<int> shownRows;
  shownRows.reserve(static_cast<std::size_t>(selected.size()));
  for (const QModelIndex& index : selected) shownRows.push_back(index.row());
  // The selection lists rows in the order they were chosen; the copy keeps the view's.
  std::sort(shownRows.begin(), shownRows.end());
  // Mapped after the sort, since the proxy's row numbers give the order on screen: shown rows 4
  // and 1 come out as the report rows behind 1, then 4.
  for (const int row : shownRows) rows.push_back(shown_->ReportRowOf(shown_->index(row, 0)));
  return rows;
}

std::vector<int> ShownTable::ShownRows() const { return shown_->ShownRows(); }

int ShownTable::ShownCount() const { return shown_->rowCount(); }

bool ShownTable::Filtered() const { return !shown_->Filter().MatchesEverything(); }

bool ShownTable::SelectReportRow(int reportRow) {
  const QModelIndex index = shown_->IndexOfReportRow(reportRow);
  if (!index.isValid()) return false;
  view_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_.scrollTo(index);
  return true;
}

// Unlike SelectPlaces, an empty list clears the selection, and so does one whose rows are all
// hidden; the current cell then stays where it was.
void ShownTable::SelectReportRows(std::span<const int> reportRows) {
  QItemSelectionModel* selection = view_.selectionModel();
  if (selection == nullptr) return;
  QItemSelection chosen;
  QModelIndex first;
  for (const int row : reportRows) {
    const QModelIndex index = shown_->IndexOfReportRow(row);
    if (!index.isValid()) continue;
    // One cell stands for its row here; the Rows flag below widens it to every column.
    chosen.select(index, index);
    // The topmost on screen, whatever the order of reportRows.
    if (!first.isValid() || index.row() < first.row()) first = index;
  }
  selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (!first.isValid()) return;
  // NoUpdate moves the focus without touching the selection just made; the default of a plain
  // click would reduce it to one row.
  selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  view_.scrollTo(first);
}

namespace {

RowPlace PlaceOf(const ReportRow& row) {
  // A row without Data has empty file names, so two such rows with the same section count as the
  // same place.
  return row.Data != nullptr ? RowPlace{row.Data->ParentFile, row.Data->UnpackedFile, row.Section}
                             : RowPlace{{}, {}, row.Section};
}

}  // namespace

std::vector<RowPlace> ShownTable::SelectedPlaces() const {
  std::vector<RowPlace> places;
  // The current row goes in first and the search below skips it when the selection reaches it:
  // with A, B and C selected and C current, the result is C, A, B. With no current row among the
  // selected, the order is that of the screen.
  if (const ReportRow* current = CurrentRow()) places.push_back(PlaceOf(*current));
  for (const int row : SelectedRows()) {
    RowPlace place = PlaceOf(report_.Row(row));
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(std::move(place));
  }
  return places;
}

void ShownTable::SelectPlaces(const std::vector<RowPlace>& places) {
  QItemSelectionModel* selection = view_.selectionModel();
  // With no places to restore, the selection stays as it is.
  if (selection == nullptr || places.empty()) return;
  QItemSelection chosen;
  QModelIndex current;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (int row = 0; row < report_.RowCount(); ++row) {
      // Places are compared by value because row numbers and pointers do not outlast a rebuild of
      // the rows. The first row that matches decides: if the filter hides it, the place is left
      // out.
      if (!(PlaceOf(report_.Row(row)) == places[i])) continue;
      const QModelIndex index = shown_->IndexOfReportRow(row);
      if (!index.isValid()) break;
      chosen.select(index, index);
      // Just the first place can become current. If it is gone or hidden, the other rows are still
      // selected, but the focus and the scroll position stay.
      if (i == 0) current = index;
      break;
    }
  }
  selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (current.isValid()) {
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    view_.scrollTo(current);
  }
}

void ShownTable::ReadFilterLine() {
  const QString text = filterLine_.text();
  QStringList errors;
  if (const std::optional<char32_t> character = CharacterBeyondOneByte(text)) {
    errors.append(tr("'%1' is in no definition: definitions hold only characters of one byte")
                      .arg(QString::fromUcs4(&*character, 1)));
  } else {
    // The check above makes this conversion lossless; a character above 0xFF would otherwise turn
    // into a substitute and the filter would look for the wrong text.
    const QByteArray bytes = text.toLatin1();
    FilterParse parse =
        ParseFilter(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), report_);
    if (parse.Filter) {
      shown_->SetFilter(std::move(*parse.Filter));
    } else {
      for (const FilterError& error : parse.Errors) errors.append(ErrorLine(error.Message));
    }
  }
  // A line that cannot be read leaves the rows of the last one that could.
  filterErrors_.setText(errors.join(u'\n'));
  // Runs on success too, where the empty list clears and hides the errors of an earlier line.
  filterErrors_.setVisible(!errors.isEmpty());
}

int ShownTable::FirstHideableColumn() const {
  const auto* frozen = dynamic_cast<const FrozenColumnView*>(&view_);
  // In a plain table view just column 0 stays in sight.
  return frozen != nullptr ? frozen->FrozenCount() : 1;
}

QStringList ShownTable::HiddenColumns() const {
  QStringList captions;
  for (int column = FirstHideableColumn(); column < report_.ColumnCount(); ++column) {
    // Key columns are left out since the report view's choice, not this list, decides about them.
    if (!report_.Column(column).Key && view_.isColumnHidden(column))
      captions.append(Latin1(report_.Column(column).Caption));
  }
  return captions;
}

void ShownTable::SetHiddenColumns(const QStringList& captions) {
  for (int column = FirstHideableColumn(); column < report_.ColumnCount(); ++column) {
    if (report_.Column(column).Key) continue;
    // Works both ways: a column whose caption is not in the list is shown again, so an empty list
    // shows all the table's own columns that can hide.
    SetColumnShown(column, !captions.contains(Latin1(report_.Column(column).Caption)));
  }
}

void ShownTable::SetColumnShown(int column, bool shown) {
  // The columns that stay in sight, the definition's name among them, never hide.
  if (column < FirstHideableColumn() || column >= report_.ColumnCount()) return;
  widths_->SetHidden(column, !shown);
}

void ShownTable::ShowKeyColumns() {
  const KeyColumnChoice& choice = report_.ChosenKeyColumns();
  for (int column = 1; column < report_.ColumnCount(); ++column) {
    const ReportColumn& shown = report_.Column(column);
    if (!shown.Key) continue;
    const bool chosen = choice.Chooses(shown.Caption);
    // Hidden equal to chosen means the state is wrong: hidden though chosen, or shown though not.
    // Columns already right are left alone.
    if (view_.isColumnHidden(column) == chosen) widths_->SetHidden(column, !chosen);
  }
}

std::vector<int> ShownTable::ExportedColumns() const {
  std::vector<int> columns;
  for (int column = 0; column < report_.ColumnCount(); ++column) {
    // A column of the table's own is exported even while the user hides it; a key column has to be
    // showing.
    if (!report_.Column(column).Key || !view_.isColumnHidden(column)) columns.push_back(column);
  }
  return columns;
}

void ShownTable::SetKeyColumnCommands(std::function<void()> moreColumns, std::function<void()> keyColumnsChanged) {
  moreColumns_ = std::move(moreColumns);
  keyColumnsChanged_ = std::move(keyColumnsChanged);
}

// Builds the menu from the state at this moment, so it is made anew for each use. Checks on the
// table's own columns hide or show them directly, while unchecking a key column changes the report
// view's choice.
QMenu* ShownTable::ColumnMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("ColumnMenu");
  const KeyColumnChoice& choice = report_.ChosenKeyColumns();
  for (int column = FirstHideableColumn(); column < report_.ColumnCount(); ++column) {
    const ReportColumn& shown = report_.Column(column);
    // A key column shows while it is chosen; with every key shown, each stays.
    if (shown.Key && (choice.EveryKey || view_.isColumnHidden(column))) continue;
    QString caption = Latin1(shown.Caption);
    // A single & in a menu text marks the access key and is not drawn: "R&D" has to be passed as
    // "R&&D".
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* action = menu->addAction(caption);
    action->setCheckable(true);
    // Set before the connect below, so that the initial check does not run the handler.
    action->setChecked(!view_.isColumnHidden(column));
    if (!shown.Key) {
      connect(action, &QAction::toggled, this, [this, column](bool on) { SetColumnShown(column, on); });
      continue;
    }
    // Unchecked, a key column leaves the choice, so that it does not come back next time.
    const std::string key = shown.Caption;
    // The key is captured by value, as the handler runs after this loop's references are gone. It
    // needs no on or off: key columns get here showing, so the first toggle takes the column away.
    connect(action, &QAction::toggled, this, [this, key] {
      KeyColumnChoice less = report_.ChosenKeyColumns();
      std::erase_if(less.Keys, [&key](const std::string& chosen) { return archive::NamesEqual(chosen, key); });
      report_.SetChosenKeyColumns(std::move(less));
      // The choice is stored first, since ShowKeyColumns reads it from the report view; the
      // callback comes last and finds both the choice and the view up to date.
      ShowKeyColumns();
      if (keyColumnsChanged_) keyColumnsChanged_();
    });
  }
  menu->addSeparator();
  QAction* showAll = menu->addAction(tr("Show All Columns"));
  // Key columns are not touched by this; they come back through the choice.
  connect(showAll, &QAction::triggered, this, [this] { SetHiddenColumns({}); });
  if (moreColumns_) {
    QAction* more = menu->addAction(tr("More columns..."));
    more->setObjectName("MoreColumns");
    connect(more, &QAction::triggered, this, [this] { moreColumns_(); });
  }
  return menu;
}

void ShownTable::ShowColumnMenu(const QPoint& where) {
  // exec returns once the menu is closed, so the menu can be deleted here rather than pile up
  // under the view, its parent.
  const std::unique_ptr<QMenu> menu(ColumnMenu(&view_));
  menu->exec(view_.horizontalHeader()->mapToGlobal(where));
}

}  // namespace marrowick
