/*
 * Presents a DefinitionCompare as a flat Qt table: a key column, a mark column and one column for
 * each definition. Rows are the keys currently shown, so KeyAt and DefinitionAt translate table
 * positions into indexes of the compare, and data, headerData and the panel rely on them. The
 * compare is replaced or filtered only between beginResetModel and endResetModel, because both
 * change the number of rows that views have cached.
 */
#include "app/panels/compare_table_model.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "app/dialogs/message_text.h"

namespace marrowick {
namespace {

// The tint of a row whose key differs: the palette's highlight, faint enough that the
// text stays readable on light and dark palettes alike.
QBrush DifferingRowBrush() {
  QColor tint = QGuiApplication::palette().color(QPalette::Highlight);
  // Alpha runs from 0 to 255, so 56 lets about 22 percent of the highlight through.
  tint.setAlpha(56);
  return tint;
}

QFont BoldFont() {
  QFont font;
  font.setBold(true);
  return font;
}

// The difference as shown: the typographic minus instead of the ASCII one.
QString ShownDifference(const std::string& difference) {
  QString text = Latin1(difference);
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

}  // namespace

const QString CompareTableModel::DiffersMark = QString(QChar(0x2260));  // "≠"
const QString CompareTableModel::NoValueText = QString(QChar(0x2013));  // "–"

CompareTableModel::CompareTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CompareTableModel::SetCompare(DefinitionCompare compare) {
  beginResetModel();
  compare_ = std::move(compare);
  endResetModel();
}

void CompareTableModel::SetHideEqual(bool hide) {
  // Returning early spares the views a reset, which would lose their selection and current cell
  // for nothing.
  if (hide == compare_.HideEqual()) return;
  beginResetModel();
  compare_.SetHideEqual(hide);
  endResetModel();
}

// Maps a table row to an index in Keys(). If keys 2 and 5 are the ones shown, row 1 gives 5 and
// row 2 gives -1.
int CompareTableModel::KeyAt(int row) const {
  const std::vector<int>& shown = compare_.ShownKeys();
  if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) return -1;
  return shown[static_cast<std::size_t>(row)];
}

// The inverse of the column layout: FirstDefinitionColumn gives 0, and the columns before it or
// past the last definition give -1.
int CompareTableModel::DefinitionAt(int column) const {
  const int definition = column - FirstDefinitionColumn;
  if (definition < 0 || static_cast<std::size_t>(definition) >= compare_.Definitions().size()) return -1;
  return definition;
}

int CompareTableModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children; Qt asks for them with a valid parent, and a table model has to answer
  // 0.
  return parent.isValid() ? 0 : static_cast<int>(compare_.ShownKeys().size());
}

int CompareTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FirstDefinitionColumn + static_cast<int>(compare_.Definitions().size());
}

// Guards the lookups in data: an index that passes has a row within ShownKeys and a column within
// the table, so KeyAt cannot return -1 there.
bool CompareTableModel::IsCell(const QModelIndex& index) const {
  return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() < rowCount() &&
         index.column() < columnCount();
}

QVariant CompareTableModel::data(const QModelIndex& index, int role) const {
  if (!IsCell(index)) return {};
  const ComparedKey& key = compare_.Keys()[static_cast<std::size_t>(KeyAt(index.row()))];
  // Answered before the columns are told apart, so the tint runs across the whole row.
  if (role == Qt::BackgroundRole) return key.Differs ? QVariant(DifferingRowBrush()) : QVariant();
  switch (index.column()) {
    case KeyColumn:
      if (role == Qt::DisplayRole) return Latin1(key.Key);
      if (role == Qt::FontRole && key.Differs) return BoldFont();
      return {};
    case MarkColumn:
      if (role == Qt::DisplayRole) return key.Differs ? DiffersMark : QString();
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      if (role == Qt::ToolTipRole && key.Differs) return tr("The definitions differ in this key");
      return {};
    default: return CellData(key, DefinitionAt(index.column()), role);
  }
}

// An empty value is shown as a dash in the disabled text colour, with a tooltip saying so.
// Otherwise a difference follows the value in brackets: a value of 100 with the difference -20
// reads "100 (−20)".
QVariant CompareTableModel::CellData(const ComparedKey& key, int definition, int role) const {
  if (definition < 0) return {};
  const ComparedCell& cell = key.Cells[static_cast<std::size_t>(definition)];
  switch (role) {
    case Qt::DisplayRole:
      if (cell.Value.empty()) return NoValueText;
      if (cell.Difference.empty()) return Latin1(cell.Value);
      return Latin1(cell.Value) + QStringLiteral(" (") + ShownDifference(cell.Difference) + QLatin1Char(')');
    // Bold marks the cells that depart from the first definition, while the row's tint says only
    // that the key differs somewhere.
    case Qt::FontRole: return cell.DiffersFromFirst ? QVariant(BoldFont()) : QVariant();
    case Qt::ForegroundRole:
      if (cell.Value.empty()) return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      return {};
    case Qt::ToolTipRole:
      if (cell.Value.empty()) return tr("No value");
      if (!cell.Difference.empty()) {
        // Names the first definition as the one measured against; it exists, because this cell
        // belongs to a definition.
        return tr("%1 against %2").arg(ShownDifference(cell.Difference), Latin1(compare_.Definitions()[0].Header));
      }
      return {};
    default: return {};
  }
}

QVariant CompareTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (section == KeyColumn) return role == Qt::DisplayRole ? QVariant(tr("Key")) : QVariant();
  if (section == MarkColumn) {
    if (role == Qt::DisplayRole) return DiffersMark;
    if (role == Qt::ToolTipRole) return tr("Keys where the definitions differ");
    return {};
  }
  // The two fixed columns have returned by now and section is below columnCount, so DefinitionAt
  // gives a valid index.
  const ComparedDefinition& definition = compare_.Definitions()[static_cast<std::size_t>(DefinitionAt(section))];
  if (role == Qt::DisplayRole) return Latin1(definition.Header);
  if (role == Qt::ToolTipRole) {
    return MessageText(definition.Source.Archive) + QStringLiteral("\n") + Latin1(definition.Source.File);
  }
  return {};
}

Qt::ItemFlags CompareTableModel::flags(const QModelIndex& index) const {
  if (!IsCell(index)) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace marrowick
