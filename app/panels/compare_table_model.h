// A Qt table model over a definition compare: a row per key shown, the key in the
// first column, a mark for the keys that differ in the second, then a column per
// definition. Keys that differ are marked three ways, so that no one has to tell
// colours apart: the mark, a tinted row and bold text (the key, and each cell that
// differs from the first definition's).
#pragma once

#include <QAbstractTableModel>

#include "catalogue/compare/definition_compare.h"

namespace marrowick {

class CompareTableModel : public QAbstractTableModel {
 public:
  static constexpr int KeyColumn = 0;
  static constexpr int MarkColumn = 1;
  static constexpr int FirstDefinitionColumn = 2;

  // What the mark column shows for a key that differs; empty for one that does not.
  static const QString DiffersMark;
  // What an empty cell shows: the definition gives the key no value.
  static const QString NoValueText;

  explicit CompareTableModel(QObject* parent = nullptr);

  const DefinitionCompare& Compare() const { return compare_; }
  // Shows compare instead of the one shown (a model reset).
  void SetCompare(DefinitionCompare compare);
  // Shows only the keys that differ, or all (a model reset when it changes).
  void SetHideEqual(bool hide);

  // The index into Compare().Keys() of the key shown at row, or -1 for no such row.
  int KeyAt(int row) const;
  // The definition shown in column, or -1 for the key and mark columns and no column.
  int DefinitionAt(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Keys, values and headers are bytes, each shown as the character of the same code
  // (Latin-1). A difference to the first definition shows its minus as U+2212.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  bool IsCell(const QModelIndex& index) const;
  QVariant CellData(const ComparedKey& key, int definition, int role) const;

  DefinitionCompare compare_;
};

}  // namespace marrowick
