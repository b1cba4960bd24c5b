// One table on screen: a report view shown in a table view through its Qt model and
// the filter that narrows its rows, the filter line above it with the errors of a line
// that cannot be read under it, the column widths and the columns the user hid. The
// filter only chooses which rows show: the report view's rows, their order and what
// they point at stay as they are, so every row the view shows is looked up here in
// the report view.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QObject>
#include <QStringList>

#include "catalogue/listing/report_view.h"

class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPoint;
class QTableView;

namespace marrowick {

class ReportTableModel;
class RowFilterModel;
class ViewColumnWidths;

// A row as the definition it shows, which stays the same when the rows are built again:
// its archive, file and section.
struct RowPlace {
  std::string ParentFile;
  std::string UnpackedFile;
  int Section = -1;
  bool operator==(const RowPlace&) const = default;
};

class ShownTable : public QObject {
 public:
  // Shows report in view, filtered by what is typed into filterLine; the errors of a
  // line that cannot be read go to filterErrors. Everything given must outlive this.
  ShownTable(ReportView& report, QTableView& view, QLineEdit& filterLine, QLabel& filterErrors);
  ~ShownTable() override;

  ReportView& Report() const { return report_; }
  QTableView& View() const { return view_; }
  QLineEdit& FilterLine() const { return filterLine_; }
  ReportTableModel& Model() const { return *model_; }
  RowFilterModel& Shown() const { return *shown_; }
  ViewColumnWidths& Widths() const { return *widths_; }

  // The report row shown at index of the view (nullptr for none).
  ReportRow* RowAt(const QModelIndex& index) const;
  // The row with the focus when it is also selected: the row to open.
  ReportRow* CurrentRow() const;
  // The selected row when exactly one is selected.
  ReportRow* SelectedRow() const;
  // The report view's indexes of the selected rows, top to bottom as shown.
  std::vector<int> SelectedRows() const;
  // The report view's indexes of the rows shown, top to bottom.
  std::vector<int> ShownRows() const;
  int ShownCount() const;
  // Whether a filter narrows the rows (a line that matches every row does not).
  bool Filtered() const;
  // Makes a row of the report view the current and only selected one and brings it into
  // sight; false, with nothing changed, when the filter hides it.
  bool SelectReportRow(int reportRow);
  // Makes these rows of the report view the selected ones (none: no row), the first
  // shown of them current and in sight; rows the filter hides are left out.
  void SelectReportRows(std::span<const int> reportRows);
  // The definitions of the selected rows, the current row's first.
  std::vector<RowPlace> SelectedPlaces() const;
  // Selects the rows of those definitions that are there and shown, the first current.
  void SelectPlaces(const std::vector<RowPlace>& places);

  // The captions of the table's own columns that the user hid, and hiding them again
  // (captions of no such column are left out; the columns that stay in sight while the
  // others scroll sideways always show). Key columns show as the report view chooses.
  QStringList HiddenColumns() const;
  void SetHiddenColumns(const QStringList& captions);
  void SetColumnShown(int column, bool shown);
  // Shows the key columns (key_columns.h) that the report view chooses and hides the
  // others; a key column added to the report view follows this by itself.
  void ShowKeyColumns();
  // The columns that Export table writes: the table's own, and the key columns shown.
  std::vector<int> ExportedColumns() const;
  // The header menu's "More columns..." runs moreColumns (no such item without one);
  // keyColumnsChanged hears that the menu dropped a key column from the choice.
  void SetKeyColumnCommands(std::function<void()> moreColumns, std::function<void()> keyColumnsChanged);
  // The header's context menu: a check for each column that may hide (the key columns
  // shown among them), a command that shows them all, and More columns. Owned by the
  // caller.
  QMenu* ColumnMenu(QWidget* parent);

 private:
  // Reads the filter line against the report view's columns: a line that can be read
  // becomes the filter; one that cannot keeps the last filter and shows its errors.
  void ReadFilterLine();
  void ShowColumnMenu(const QPoint& where);
  // The first column that may hide: the ones before it stay in sight.
  int FirstHideableColumn() const;

  ReportView& report_;
  QTableView& view_;
  QLineEdit& filterLine_;
  QLabel& filterErrors_;
  std::unique_ptr<ReportTableModel> model_;
  std::unique_ptr<RowFilterModel> shown_;
  std::unique_ptr<ViewColumnWidths> widths_;
  std::function<void()> moreColumns_;
  std::function<void()> keyColumnsChanged_;
};

}  // namespace marrowick
