/*
 * Translates between a ReportView and Qt's model interface. Reads go straight to the view, so no
 * cell text is kept here; the view's announcements come in through the listener methods and go out
 * as Qt's begin and end calls or signals. While bulkDepth_ is above zero those announcements are
 * dropped, and the one reset covers them. A sort is handled in two halves: AboutToSort saves the
 * rows that persistent indexes point at, and Sorted looks up their new places.
 */
#include "app/tables/report_table_model.h"

#include <unordered_map>

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "app/dialogs/message_text.h"
#include "store/load/archive_rank.h"

namespace marrowick {

ReportTableModel::ReportTableModel(ReportView& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {
  view_.SetListener(this);
}

// Detaches first, since the view outlives the model and would otherwise announce changes to a
// destroyed object.
ReportTableModel::~ReportTableModel() { view_.SetListener(nullptr); }

const ReportRow* ReportTableModel::RowAt(const QModelIndex& index) const {
  return IsCell(index) ? &view_.Row(index.row()) : nullptr;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : view_.RowCount(); }

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : view_.ColumnCount();
}

namespace {

Qt::Alignment AlignmentOf(ColumnAlignment alignment) {
  switch (alignment) {
    case ColumnAlignment::RightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case ColumnAlignment::LeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

void ReportTableModel::BeginBulkChange() {
  // Only the outermost call opens the reset. Two nested pairs take the depth through 1, 2, 1, 0,
  // with the reset opened at the first step and closed at the last.
  if (bulkDepth_++ == 0) beginResetModel();
}

void ReportTableModel::EndBulkChange() {
  // The test for a depth above zero makes an unmatched call do nothing instead of driving the
  // count negative.
  if (bulkDepth_ > 0 && --bulkDepth_ == 0) endResetModel();
}

bool ReportTableModel::IsCell(const QModelIndex& index) const {
  // Refuses indexes of other models, such as a proxy's, and old ones left beyond the view's
  // present size, so callers may read the row and column without further checks.
  return index.isValid() && index.model() == this && index.row() < view_.RowCount() &&
         index.column() < view_.ColumnCount();
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  if (!IsCell(index)) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const ReportRow& row = view_.Row(index.row());
      if (index.column() == 0 && marked_ && marked_(row)) return QString::fromUtf16(ChangedMark) + Latin1(row.Text(0));
      return Latin1(row.Text(index.column()));
    }
    // Leaves out ChangedMark, so that an editor does not start with the mark as part of the value.
    case Qt::EditRole: return Latin1(view_.Row(index.row()).Text(index.column()));
    case Qt::FontRole: {
      const bool bold = marked_ && marked_(view_.Row(index.row()));
      const bool italic = view_.Column(index.column()).Computed.has_value();
      const bool link = IsLink(index);
      // An empty answer leaves the cell in the view's own font.
      if (!bold && !italic && !link) return {};
      QFont font;
      font.setBold(bold);
      font.setItalic(italic);
      font.setUnderline(link);
      return font;
    }
    case Qt::BackgroundRole: {
      if (!cellMarked_ || !cellMarked_(view_.Row(index.row()), index.column())) return {};
      QColor tint = QGuiApplication::palette().color(QPalette::Highlight);
      // 64 of 255 is about a quarter opaque, which keeps the text readable over the tint.
      tint.setAlpha(64);
      return QBrush(tint);
    }
    case Qt::ForegroundRole:
      // A copy that the game does not use, since a higher-ranked archive holds one, is
      // greyed as disabled text is.
      if (view_.Row(index.row()).HiddenBy == nullptr) {
        if (IsLink(index)) return QGuiApplication::palette().brush(QPalette::Link);
        return {};
      }
      // Being hidden outranks being a link: such a cell loses the link colour, though FontRole
      // still underlines it.
      return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(view_.Column(index.column()).Alignment));
    case Qt::ToolTipRole: {
      const ReportRow& row = view_.Row(index.row());
      // The tooltip's sources are tried in order: the hiding archive, then the hook, then plain
      // text. An empty string from the hook falls through to the text.
      if (row.HiddenBy != nullptr) {
        return QCoreApplication::translate("ReportTableModel", "hidden by %1")
            .arg(MessageText(std::string(ArchiveFileName(row.HiddenBy->ParentFile))));
      }
      if (toolTipHook_) {
        QString rich = toolTipHook_(row, index.column());
        if (!rich.isEmpty()) return rich;
      }
      // The whole text of a cell that a narrow column cuts short, or of the column that
      // tells each row in words.
      const std::string& text = row.Text(toolTipColumn_ >= 0 ? toolTipColumn_ : index.column());
      return text.empty() ? QVariant() : QVariant(Latin1(text));
    }
    default: return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers take Qt's default, which numbers rows from 1.
  if (orientation != Qt::Horizontal || section < 0 || section >= view_.ColumnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (role) {
    case Qt::DisplayRole: return Latin1(view_.Column(section).Caption);
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(view_.Column(section).Alignment));
    case Qt::FontRole: {
      if (!view_.Column(section).Computed) return {};
      QFont italic;
      italic.setItalic(true);
      return italic;
    }
    case Qt::ToolTipRole: {
      const std::optional<std::string>& computed = view_.Column(section).Computed;
      if (!computed) return {};
      // Read as UTF-8, unlike captions and cell texts, which go through Latin1.
      return QString::fromStdString(*computed);
    }
    default: return {};
  }
}

bool ReportTableModel::IsLink(const QModelIndex& index) const {
  return IsCell(index) && linkColumns_.contains(index.column()) && !view_.Row(index.row()).Text(index.column()).empty();
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
  if (!IsCell(index)) return Qt::NoItemFlags;
  const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  return cellsEditable_ ? flags | Qt::ItemIsEditable : flags;
}

void ReportTableModel::MarksChanged() {
  // An empty view has no first and last cell to name, and during a bulk change the coming reset
  // makes views read the marks anew.
  if (bulkDepth_ > 0 || view_.RowCount() == 0 || view_.ColumnCount() == 0) return;
  emit dataChanged(index(0, 0), index(view_.RowCount() - 1, view_.ColumnCount() - 1),
                   {Qt::DisplayRole, Qt::FontRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

// Inside a bulk change the reset at its end stands for every change in between.

void ReportTableModel::ColumnsAboutToBeAppended(int first, int last) {
  // The opening and closing calls of a pair each test the depth for themselves, here and in the
  // pairs below. A bulk change must therefore not start or end between the two, or Qt would see
  // one half without the other.
  if (bulkDepth_ == 0) beginInsertColumns({}, first, last);
}

void ReportTableModel::ColumnsAppended() {
  if (bulkDepth_ == 0) endInsertColumns();
}

void ReportTableModel::ColumnChanged(int column) {
  if (bulkDepth_ == 0) emit headerDataChanged(Qt::Horizontal, column, column);
}

void ReportTableModel::ColumnsAboutToBeRemoved(int first, int last) {
  if (bulkDepth_ == 0) beginRemoveColumns({}, first, last);
}

void ReportTableModel::ColumnsRemoved() {
  if (bulkDepth_ == 0) endRemoveColumns();
}

void ReportTableModel::RowsAboutToBeAppended(int first, int last) {
  if (bulkDepth_ == 0) beginInsertRows({}, first, last);
}

void ReportTableModel::RowsAppended() {
  if (bulkDepth_ == 0) endInsertRows();
}

void ReportTableModel::RowsAboutToBeRemoved(int first, int last) {
  if (bulkDepth_ == 0) beginRemoveRows({}, first, last);
}

void ReportTableModel::RowsRemoved() {
  if (bulkDepth_ == 0) endRemoveRows();
}

void ReportTableModel::RowChanged(int row) {
  if (bulkDepth_ > 0 || view_.ColumnCount() == 0) return;
  // With no roles listed, Qt takes every role of the row as changed.
  emit dataChanged(index(row, 0), index(row, view_.ColumnCount() - 1));
}

void ReportTableModel::AboutToSort() {
  if (bulkDepth_ > 0) return;
  // Must be emitted before the list is read, because selection models and proxies may create
  // persistent indexes in answer to it.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Remember which row each persistent index (the selection, the current cell) points
  // at, so that it can follow its row to the row's new place.
  sortingIndexes_ = persistentIndexList();
  sortingRows_.clear();
  sortingRows_.reserve(static_cast<std::size_t>(sortingIndexes_.size()));
  // Rows are remembered by address, which relies on the view keeping each ReportRow in place in
  // memory while it reorders them. An index outside the view is stored as nullptr.
  for (const QModelIndex& persistent : sortingIndexes_) sortingRows_.push_back(RowAt(persistent));
}

void ReportTableModel::Sorted() {
  if (bulkDepth_ > 0) return;
  std::unordered_map<const ReportRow*, int> newPlace;
  // With no persistent indexes to move, the map over all rows is not built.
  if (!sortingRows_.empty()) {
    newPlace.reserve(static_cast<std::size_t>(view_.RowCount()));
    for (int row = 0; row < view_.RowCount(); ++row) newPlace.emplace(&view_.Row(row), row);
  }
  QModelIndexList moved;
  moved.reserve(sortingIndexes_.size());
  for (std::size_t i = 0; i < sortingRows_.size(); ++i) {
    const QModelIndex& old = sortingIndexes_[static_cast<qsizetype>(i)];
    const auto found = newPlace.find(sortingRows_[i]);
    // If the row at 7 was selected and now stands at 2, its index becomes row 2 in the same
    // column. A nullptr or a row no longer found gives an invalid index.
    moved.append(found == newPlace.end() ? QModelIndex() : index(found->second, old.column()));
  }
  // Qt pairs the two lists by position, so the loop above appends exactly one entry for each saved
  // index, even an invalid one.
  changePersistentIndexList(sortingIndexes_, moved);
  sortingIndexes_.clear();
  sortingRows_.clear();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace marrowick
