// The scatter plot in the window: the rows a table shows as points (ScatterChartView),
// the columns across, up and for colour chosen in three lists, the count of rows left
// out under the plot, and Export PNG and SVG. The window places the panel, feeds it
// the table's shown rows whenever they change (filter, sort, load, save), and selects
// the rows that a click or a rubber band picks.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QList>
#include <QWidget>

#include "catalogue/compare/definition_compare.h"
#include "catalogue/compare/scatter_plot.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace marrowick {

class ScatterChartView;
class WindowDialogs;

class PlotPanel : public QWidget {
  Q_OBJECT

 public:
  // dialogs asks where to export and shows what went wrong; it must outlive the panel.
  explicit PlotPanel(WindowDialogs& dialogs, QWidget* parent = nullptr);
  ~PlotPanel() override;

  // Plots rows (view row indexes, e.g. ShownTable::ShownRows) of the listing kind's
  // view, titled after tableName ("units"). The columns chosen stay while the same
  // view is plotted and they still hold numbers among rows; otherwise the listing's
  // defaults (DefaultPlotColumns) are chosen. view must outlive the panel, or be
  // followed by another ShowRows.
  void ShowRows(const ReportView& view, ListingKind kind, const std::string& tableName, std::vector<int> rows);
  // Plots the same rows by other columns (view column indexes), choosing them in the
  // lists; a column outside the view is a RangeError.
  void SetColumns(const PlotColumns& columns);
  // The lists also offer the keys of the rows that have no column (key_columns.h);
  // choosing one asks makeColumn for the column of that key (a number of the view's
  // Keys()) in the view plotted. Without it they offer columns only.
  void SetKeyColumnMaker(std::function<int(KeyNumber)> makeColumn) { makeColumn_ = std::move(makeColumn); }

  const ScatterPlot& Plot() const { return plot_; }
  const PlotColumns& Columns() const { return plot_.Columns; }
  ScatterChartView* Chart() const { return chart_; }

  // Marks the points of these view rows as selected (the table's selection).
  void SelectRows(std::span<const int> rows);

  // The plot as the command line's plot writes it (PlotSvg): the same bytes for the
  // same rows and columns.
  std::string SvgBytes() const;
  // Writes the plot as drawn to a PNG file, or as SvgBytes to an SVG file, replacing
  // the file only once the new one is whole. Returns what went wrong, or nothing.
  QString ExportPng(const QString& path) const;
  QString ExportSvg(const QString& path) const;

 signals:
  // A click picked the point of this view row: the window selects the row.
  void rowClicked(int row);
  // A rubber band picked the points of these view rows (none, when it held none).
  void rowsSelected(const QList<int>& rows);

 private:
  void Replot();
  void FillColumnLists();
  void ColumnChosen();
  void Export(const QString& extension);
  // The view row of a point now: its row when that still holds the definition, else
  // the row that holds it now (the view may have been sorted or rebuilt since), or -1.
  int RowOf(int point) const;

  WindowDialogs& dialogs_;
  const ReportView* view_ = nullptr;
  ListingKind kind_ = ListingKind::Units;
  std::string tableName_;
  std::vector<int> rows_;
  ScatterPlot plot_;
  std::vector<DefinitionSource> sources_;  // of each point of plot_
  QComboBox* x_;
  QComboBox* y_;
  QComboBox* colour_;
  ScatterChartView* chart_;
  QLabel* summary_;
  QPushButton* exportPng_;
  QPushButton* exportSvg_;
  std::function<int(KeyNumber)> makeColumn_;
};

}  // namespace marrowick
