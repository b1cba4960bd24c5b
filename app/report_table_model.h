// A Qt table model over a ReportView: it shows the view's columns and rows and follows
// every change the view announces.
#pragma once

#include <QAbstractTableModel>

#include "catalogue/report_view.h"

namespace marrowick {

class ReportTableModel : public QAbstractTableModel, private ReportViewListener {
 public:
  explicit ReportTableModel(ReportView& view, QObject* parent = nullptr);
  ~ReportTableModel() override;

  ReportView& View() { return view_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void ColumnsAboutToBeAppended(int first, int last) override;
  void ColumnsAppended() override;
  void ColumnChanged(int column) override;
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended() override;
  void RowsAboutToBeRemoved(int first, int last) override;
  void RowsRemoved() override;
  void RowChanged(int row) override;
  void AboutToSort() override;
  void Sorted() override;

  ReportView& view_;
};

}  // namespace marrowick
