// A Qt table model over a ReportView: it shows the view's columns and rows and follows
// every change the view announces, bracketing each one as Qt's views expect. A computed
// column (ReportColumn::Computed) shows in italics, its header's tooltip saying how its
// cells are worked out.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QSet>

#include "catalogue/listing/report_view.h"

namespace marrowick {

class ReportTableModel : public QAbstractTableModel, private ReportViewListener {
 public:
  // Listens to view until destroyed; view must outlive the model.
  explicit ReportTableModel(ReportView& view, QObject* parent = nullptr);
  ~ReportTableModel() override;

  ReportView& View() { return view_; }
  const ReportView& View() const { return view_; }

  // Brackets a large change of the view (a whole listing pass) as one model reset:
  // announcing thousands of rows one by one costs Qt's views far more than re-reading
  // the model once. Calls nest; changes announced in between are not passed on.
  void BeginBulkChange();
  void EndBulkChange();

  // The column whose text every cell of a row shows as its tooltip (-1, as at first: each
  // cell its own text).
  void SetToolTipColumn(int column) { toolTipColumn_ = column; }

  // The row shown at index's row, or nullptr for an index outside the model.
  const ReportRow* RowAt(const QModelIndex& index) const;

  // Whether a view may open an editor on the cells (only when it is told to: the views
  // start no edit of their own). The editor starts from the cell's text (EditRole).
  void SetCellsEditable(bool editable) { cellsEditable_ = editable; }
  // Rows for which marked is true show in bold, their first cell after ChangedMark: the
  // definitions changed since their archive was saved. A row whose definition a copy in
  // a higher-ranked archive hides (ReportRow::HiddenBy) is greyed, and every cell's
  // tooltip says "hidden by B.ufo" (that archive's file name). MarksChanged shows the
  // marks again after they changed without a change of the rows.
  using RowMark = std::function<bool(const ReportRow&)>;
  void SetRowMark(RowMark marked) { marked_ = std::move(marked); }
  // Cells for which marked is true (the values changed in them) show on a tint of the
  // selection's colour as well, so that the changed cell of a marked row stands out.
  using CellMark = std::function<bool(const ReportRow&, int column)>;
  void SetCellMark(CellMark marked) { cellMarked_ = std::move(marked); }
  void MarksChanged();
  static constexpr char16_t ChangedMark[] = u"* ";
  // The columns whose cells name another definition: a cell with text there shows as a
  // link (the palette's link colour, underlined).
  void SetLinkColumns(QSet<int> columns) { linkColumns_ = std::move(columns); }
  bool IsLink(const QModelIndex& index) const;
  // A tooltip of a cell beyond its text, as rich text (a unit's picture under its name);
  // where it gives none, or for a hidden copy, the cell's tooltip is as without it.
  using ToolTipHook = std::function<QString(const ReportRow& row, int column)>;
  void SetToolTipHook(ToolTipHook hook) { toolTipHook_ = std::move(hook); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Cell texts are bytes; each byte is shown as the character of the same code (Latin-1).
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Whether index names a cell of this model (table models have no children).
  bool IsCell(const QModelIndex& index) const;

  void ColumnsAboutToBeAppended(int first, int last) override;
  void ColumnsAppended() override;
  void ColumnChanged(int column) override;
  void ColumnsAboutToBeRemoved(int first, int last) override;
  void ColumnsRemoved() override;
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended() override;
  void RowsAboutToBeRemoved(int first, int last) override;
  void RowsRemoved() override;
  void RowChanged(int row) override;
  void AboutToSort() override;
  void Sorted() override;

  ReportView& view_;
  int bulkDepth_ = 0;
  int toolTipColumn_ = -1;
  bool cellsEditable_ = false;
  RowMark marked_;
  CellMark cellMarked_;
  QSet<int> linkColumns_;
  ToolTipHook toolTipHook_;
  // Across a sort: the persistent indexes and the rows they pointed at.
  QModelIndexList sortingIndexes_;
  std::vector<const ReportRow*> sortingRows_;
};

// One bulk change of several models for the length of a scope, begun on the first Begin
// (so that a scope that changes nothing resets nothing) and ended when it goes.
class BulkChangeScope {
 public:
  explicit BulkChangeScope(std::vector<ReportTableModel*> models) : models_(std::move(models)) {}
  ~BulkChangeScope() {
    if (!begun_) return;
    for (ReportTableModel* model : models_) model->EndBulkChange();
  }
  BulkChangeScope(const BulkChangeScope&) = delete;
  BulkChangeScope& operator=(const BulkChangeScope&) = delete;

  void Begin() {
    if (begun_) return;
    begun_ = true;
    for (ReportTableModel* model : models_) model->BeginBulkChange();
  }

  // Ends the change of one model now, before the others': its view may show it.
  void End(ReportTableModel* model) {
    const auto found = std::find(models_.begin(), models_.end(), model);
    if (found == models_.end()) return;
    if (begun_) model->EndBulkChange();
    models_.erase(found);
  }

 private:
  std::vector<ReportTableModel*> models_;
  bool begun_ = false;
};

}  // namespace marrowick
