// A scatter plot of two columns of a listing's view: one point per row whose two cells
// are numbers, coloured by the value of a third column, with the rows left out counted.
// The window draws it and the SVG writer writes it, so both show the same points.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/compare/plot_axis.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/workspace.h"

namespace marrowick {

// The columns plotted (view column indexes): X across, Y up, and the column whose
// values colour the points, if any.
struct PlotColumns {
  int X = -1;
  int Y = -1;
  std::optional<int> Colour;

  bool operator==(const PlotColumns&) const = default;
};

// Whether column is numeric among rows: at least one of its cells in rows is a number
// as the filter and the value sort read numbers (ReadNumber). A column outside the view
// is not.
bool IsNumericColumn(const ReportView& view, std::span<const int> rows, int column);

// The numeric columns among rows, in the view's order.
std::vector<int> NumericColumns(const ReportView& view, std::span<const int> rows);

// What a plot of a listing shows first: units BuildCostMetal across and MaxDamage up,
// coloured by Side; weapons Range across and default up. A default column that the view
// lacks, or that is not numeric among rows while another column is, gives way to the
// first numeric column not taken, and so do both columns of the other listings. -1
// where there is none.
PlotColumns DefaultPlotColumns(ListingKind kind, const ReportView& view, std::span<const int> rows);

struct PlotPoint {
  double X = 0;
  double Y = 0;
  int Row = -1;       // the row of the view
  std::string Name;   // DefinitionName of the row
  std::string XText;  // the two cells as they read, without the blanks at their ends
  std::string YText;
  std::string ColourText;  // the colour column's cell, likewise; empty without one
  int Category = -1;       // index into ScatterPlot::Categories; -1 without a colour column
};

// The points of one value of the colour column.
struct PlotCategory {
  std::string Name;          // the value; NoValueName; or "N others"
  std::uint32_t Colour = 0;  // 0xRRGGBB
  int Points = 0;
};

// The rows that give no point: one of their two cells is empty, or else one is text
// (or a number too long for a double).
struct LeftOutRows {
  int WithoutValue = 0;
  int NotNumber = 0;

  int Total() const { return WithoutValue + NotNumber; }
};

struct ScatterPlot {
  // The category of the rows whose colour cell is empty.
  static constexpr const char* NoValueName = "(no value)";
  // The colour of every point when no column colours them.
  static constexpr std::uint32_t PointColour = 0x4E79A7;

  std::string Title;  // "units: MaxDamage against BuildCostMetal"
  PlotColumns Columns;
  std::string XCaption;
  std::string YCaption;
  std::string ColourCaption;  // empty without a colour column
  // Round scales that take in every point with a little room around them (but not
  // across zero); 0 to 1 without points.
  AxisScale X;
  AxisScale Y;
  // Ordered by X, then Y, then name, then the category's name, file, section and archive,
  // so that the order does not depend on how the view is sorted.
  std::vector<PlotPoint> Points;
  // The categories that have points, in legend order: the colour column's values
  // (letter case ignored, each spelled as the smallest of its spellings byte by byte)
  // in the textual sort's order, then "N others", then NoValueName. The values
  // are counted over every row of the view, not only the rows plotted, and the first
  // nine values get a colour each: so a value keeps its colour whatever the filter
  // shows. Further values share one grey as "N others".
  std::vector<PlotCategory> Categories;
  LeftOutRows LeftOut;
  int RowCount = 0;  // the rows given: points and rows left out

  // "3 rows left out (2 without a value, 1 not a number)"; empty when none is.
  std::string LeftOutText() const;
  // What a plot says under it: "40 points", then "; " and LeftOutText when rows were
  // left out.
  std::string SummaryText() const;
  // A point as hovering shows it: "VELSCOUT: BuildCostMetal 44, MaxDamage 310, Side VEL".
  std::string PointText(const PlotPoint& point) const;
};

// The plot of view's rows (view row indexes, e.g. the rows a filter shows) by columns,
// titled after tableName ("units"). A row index or an X or Y column outside the view
// is a RangeError; so is a colour column outside it.
ScatterPlot BuildScatterPlot(const ReportView& view, std::span<const int> rows, const PlotColumns& columns,
                             std::string_view tableName);

}  // namespace marrowick
