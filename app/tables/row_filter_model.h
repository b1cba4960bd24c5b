// The rows of a report view that its filter lets through, in the report view's own
// order: a proxy between a ReportTableModel and its table view that filters rows and
// never sorts them (the report view sorts itself). Every row a view shows is a row of
// the report view; these functions map between the two.
#pragma once

#include <vector>

#include <QSortFilterProxyModel>

#include "catalogue/listing/row_filter.h"

namespace marrowick {

class ReportTableModel;

class RowFilterModel : public QSortFilterProxyModel {
 public:
  // Shows source's rows; source must outlive the proxy.
  explicit RowFilterModel(ReportTableModel& source, QObject* parent = nullptr);

  ReportTableModel& Source() const { return source_; }

  const RowFilter& Filter() const { return filter_; }
  // Shows only the rows that filter matches.
  void SetFilter(RowFilter filter);

  // The report view's row index shown at index of this model, or -1.
  int ReportRowOf(const QModelIndex& index) const;
  // This model's index of a report view row in column; invalid when the filter hides it.
  QModelIndex IndexOfReportRow(int reportRow, int column = 0) const;
  // The report view's row indexes of every row shown, top to bottom.
  std::vector<int> ShownRows() const;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  ReportTableModel& source_;
  RowFilter filter_;
};

}  // namespace marrowick
