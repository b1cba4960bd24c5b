#include "app/tables/table_sheet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/row_filter_model.h"
#include "app/tables/shown_table.h"
#include "catalogue/listing/table_text.h"

namespace marrowick {

namespace {

// The view in report style: one line per row, grid lines, whole rows selected (several
// at once, for a copy), no editing in place, clickable headers without a sort mark.
// Tab and Shift+Tab leave the view for the next control rather than move between cells.
void SetReportStyle(FrozenColumnView& view) {
  view.setShowGrid(true);
  view.setTabKeyNavigation(false);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setWordWrap(false);
  view.verticalHeader()->hide();
  view.verticalHeader()->setMinimumSectionSize(0);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = view.horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A shortcut that works while the focus is on widget or inside it.
QShortcut* ShortcutWithin(QWidget* widget, const QKeySequence& key) {
  auto* shortcut = new QShortcut(key, widget);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  return shortcut;
}

}  // namespace

TableSheet::TableSheet(QTabWidget& pages, ReportView* report, const Names& names, Handlers handlers)
    : handlers_(std::move(handlers)) {
  sheet_ = new QWidget(&pages);
  sheet_->setObjectName(names.Sheet);
  pages.addTab(sheet_, names.Tab);
  box_ = new QGroupBox(names.BoxCaption, sheet_);
  box_->setObjectName(names.Box);
  auto* sheetLayout = new QVBoxLayout(sheet_);
  sheetLayout->setContentsMargins(0, 0, 0, 0);
  sheetLayout->addWidget(box_);
  auto* boxLayout = new QVBoxLayout(box_);
  boxLayout->setContentsMargins(2, 2, 2, 2);
  // The filter line comes before the view, so that Tab goes from the line down to it.
  if (names.Filter != nullptr) {
    filterLine_ = new QLineEdit(box_);
    filterLine_->setObjectName(names.Filter);
    filterLine_->setClearButtonEnabled(true);
    filterLine_->setPlaceholderText(QCoreApplication::translate(
        "TMainForm", "Filter: words, or Key<value, Key>=value, Key=value, Key~text (Ctrl+F)"));
    filterErrors_ = new QLabel(box_);
    filterErrors_->setObjectName(names.FilterErrors);
    filterErrors_->setWordWrap(true);
    filterErrors_->setTextFormat(Qt::PlainText);
    QPalette palette = filterErrors_->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    filterErrors_->setPalette(palette);
    boxLayout->addWidget(filterLine_);
    boxLayout->addWidget(filterErrors_);
  }
  view_ = new FrozenColumnView(box_);
  view_->setObjectName(names.View);
  boxLayout->addWidget(view_);
  SetReportStyle(*view_);

  connect(view_, &QAbstractItemView::doubleClicked, this, [this] { Run(handlers_.Open); });
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (handlers_.ColumnClick) Run([&] { handlers_.ColumnClick(column); });
  });
  if (report == nullptr || filterLine_ == nullptr) return;

  shown_ = std::make_unique<ShownTable>(*report, *view_, *filterLine_, *filterErrors_);
  // Return and Enter on a row open it; Ctrl+C copies the selected rows.
  view_->installEventFilter(this);
  connect(ShortcutWithin(box_, QKeySequence(Qt::CTRL | Qt::Key_F)), &QShortcut::activated, this,
          [this] { Run([this] { FocusFilter(); }); });
  connect(ShortcutWithin(box_, QKeySequence(Qt::Key_Escape)), &QShortcut::activated, this,
          [this] { Run([this] { ClearFilter(); }); });
  // The row menu, from the frozen columns as from the others; its Open and Copy do what
  // Return and Ctrl+C do.
  auto* open = new QAction(QCoreApplication::translate("TMainForm", "&Open"), this);
  open->setObjectName("OpenRow");
  open->setShortcut(QKeySequence(Qt::Key_Return));
  open->setShortcutContext(Qt::WidgetShortcut);
  connect(open, &QAction::triggered, this, [this] { Run(handlers_.Open); });
  rowMenu_.Add(RowMenuPlace::Open, open);
  auto* copy = new QAction(QCoreApplication::translate("TMainForm", "Cop&y"), this);
  copy->setObjectName("CopyRows");
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, [this] { Run([this] { CopySelectedRows(); }); });
  rowMenu_.Add(RowMenuPlace::Copy, copy);
  for (QTableView* view : {static_cast<QTableView*>(view_), view_->FrozenColumn()}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& where) { Run([&] { ShowRowMenu(*view, where); }); });
  }
  // The status bar counts the rows shown.
  const QAbstractItemModel* shown = &shown_->Shown();
  const auto changed = [this] { Run(handlers_.RowsShownChanged); };
  connect(shown, &QAbstractItemModel::rowsInserted, this, changed);
  connect(shown, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(shown, &QAbstractItemModel::modelReset, this, changed);
}

TableSheet::~TableSheet() = default;

QTableView& TableSheet::View() const { return *view_; }

void TableSheet::Run(const std::function<void()>& handler) const {
  if (!handler) return;
  if (handlers_.Guard) {
    handlers_.Guard(handler);
  } else {
    handler();
  }
}

bool TableSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && plain) {
    // The row with the focus is the one meant, also where the view gave a row the focus
    // without choosing it.
    const QModelIndex current = view_->currentIndex();
    if (current.isValid() && !view_->selectionModel()->isRowSelected(current.row(), {})) {
      view_->selectRow(current.row());
    }
    Run(handlers_.Open);
    return true;
  }
  // The view's own copy takes only the cell with the focus.
  if (key->matches(QKeySequence::Copy)) {
    Run([this] { CopySelectedRows(); });
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void TableSheet::ShowRowMenu(QTableView& view, const QPoint& where) {
  // On a row, or (from the menu key, whose place may fall beside the rows) while rows
  // are chosen: the commands work on the chosen rows.
  const QModelIndex pointed = view.indexAt(where);
  if (rowMenu_.Empty() || (!pointed.isValid() && !view_->selectionModel()->hasSelection())) return;
  const ReportRow* row = shown_ != nullptr && pointed.isValid() ? shown_->RowAt(pointed) : nullptr;
  const std::unique_ptr<QMenu> menu(BuildRowMenu(view_, row));
  menu->exec(view.viewport()->mapToGlobal(where));
}

void TableSheet::CopySelectedRows() {
  if (!shown_) return;
  const std::vector<int> rows = shown_->SelectedRows();
  if (rows.empty()) return;
  // What is shown: the columns the user hid stay out.
  std::vector<int> columns;
  for (int column = 0; column < shown_->Report().ColumnCount(); ++column) {
    if (!view_->isColumnHidden(column)) columns.push_back(column);
  }
  // The table's text in UTF-8, each byte the character that the table shows for it.
  QApplication::clipboard()->setText(QString::fromStdString(FormatTable(shown_->Report(), TableFormat::Tsv, rows,
                                                                        columns)));
}

void TableSheet::FocusFilter() {
  if (filterLine_ == nullptr) return;
  filterLine_->setFocus(Qt::ShortcutFocusReason);
  filterLine_->selectAll();
}

void TableSheet::ClearFilter() {
  if (filterLine_ == nullptr) return;
  // From the line, the keys go back to the table once the line is empty.
  if (filterLine_->text().isEmpty() && filterLine_->hasFocus()) view_->setFocus();
  filterLine_->clear();
}

}  // namespace marrowick
