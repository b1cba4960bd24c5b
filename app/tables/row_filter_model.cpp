/*
 * Passes the table model's rows through the filter held here. SetFilter replaces that filter and
 * has the Qt base class ask filterAcceptsRow about the rows again; the lookups then go through the
 * base class's mapping between shown and source rows.
 */
#include "app/tables/row_filter_model.h"

#include <utility>

#include "app/tables/report_table_model.h"

namespace marrowick {

RowFilterModel::RowFilterModel(ReportTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
  setSourceModel(&source);
}

void RowFilterModel::SetFilter(RowFilter filter) {
  filter_ = std::move(filter);
  invalidateRowsFilter();
}

bool RowFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid()) return false;
  if (filter_.MatchesEverything()) return true;
  const ReportView& report = source_.View();
  // The bounds are tested first, so Row is never asked for an index outside the report view.
  return sourceRow >= 0 && sourceRow < report.RowCount() && filter_.Matches(report.Row(sourceRow));
}

int RowFilterModel::ReportRowOf(const QModelIndex& index) const {
  // mapToSource expects an index of this proxy; one of another model is turned away here.
  if (!index.isValid() || index.model() != this) return -1;
  return mapToSource(index).row();
}

QModelIndex RowFilterModel::IndexOfReportRow(int reportRow, int column) const {
  return mapFromSource(source_.index(reportRow, column));
}

std::vector<int> RowFilterModel::ShownRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(rowCount()));
  for (int row = 0; row < rowCount(); ++row) rows.push_back(mapToSource(index(row, 0)).row());
  return rows;
}

}  // namespace marrowick
