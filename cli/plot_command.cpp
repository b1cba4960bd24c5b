// plot ARCHIVE... [--table T] [--x COLUMN] [--y COLUMN] [--color COLUMN] [--filter EXPR]
// [--out FILE]: the window's scatter plot of one table, written as SVG.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/atomic_file.h"
#include "catalogue/plot_svg.h"
#include "catalogue/scatter_plot.h"
#include "catalogue/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/standard_output.h"
#include "cli/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct PlotRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  std::optional<std::string> X;       // column keys; absent: the table's defaults
  std::optional<std::string> Y;
  std::optional<std::string> Colour;  // absent: units by Side, the others in one colour
  std::optional<std::string> Filter;
  std::optional<std::string> Out;     // absent or "-": standard output
};

// The column named by option (given as name), or else the default; either must hold a
// number in one of the rows plotted, unless there are none.
int PlotColumn(const Listing& listing, const char* option, const std::optional<int>& named, int fallback,
               std::span<const int> rows, const std::optional<std::string>& name) {
  const int column = named ? *named : fallback;
  if (column < 0) {
    throw UsageError(std::string("plot: the ") + listing.Name + " table has no column that holds numbers in the " +
                     "rows to plot; name one with " + option);
  }
  if (!rows.empty() && !IsNumericColumn(listing.View, rows, column)) {
    throw UsageError(std::string("plot: ") + option + ": the " + listing.Name + " table's column '" +
                     listing.View.Column(column).Caption + "' holds no number in the rows to plot" +
                     (name ? "" : "; name another column with " + std::string(option)));
  }
  return column;
}

int PlotTable(const PlotRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);
  // Every name is read before the load, so that a mistyped one costs no loading.
  const auto named = [&](const std::optional<std::string>& name, const char* option) -> std::optional<int> {
    if (!name) return std::nullopt;
    return ColumnNamed(listing.View, *name, listing.Name, "plot: " + std::string(option));
  };
  const std::optional<int> x = named(request.X, "--x");
  const std::optional<int> y = named(request.Y, "--y");
  const std::optional<int> colour = named(request.Colour, "--color");
  const RowFilter filter = request.Filter ? FilterNamed(listing.View, *request.Filter, "plot") : RowFilter();

  // What cannot be read is named; what loaded is plotted, and the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);
  const std::vector<int> rows = filter.MatchingRows(listing.View);
  const PlotColumns defaults = DefaultPlotColumns(request.Table, listing.View, rows);
  PlotColumns columns;
  columns.X = PlotColumn(listing, "--x", x, defaults.X, rows, request.X);
  columns.Y = PlotColumn(listing, "--y", y, defaults.Y, rows, request.Y);
  columns.Colour = request.Colour ? colour : defaults.Colour;

  const std::string svg = PlotSvg(BuildScatterPlot(listing.View, rows, columns, listing.Name));
  if (!request.Out || *request.Out == "-") {
    WriteOut(svg);
    return complete ? 0 : 1;
  }
  // A new file beside the target replaces it only once it is whole.
  const archive::Status written = archive::ReplaceFile(*request.Out, std::as_bytes(std::span(svg.data(), svg.size())));
  if (!written) throw CommandFailure(written.message());
  return complete ? 0 : 1;
}

}  // namespace

void AddPlotCommand(CommandSet& commands) {
  auto request = std::make_shared<PlotRequest>();
  commands
      .Add("plot",
           "The window's scatter plot of one table as an SVG picture: a point per row whose\n"
           "X and Y cells are numbers, with its name and both values as its hover text, a\n"
           "legend of the --color column's values, and the rows left out (a cell without a\n"
           "value or not a number) counted under the plot. --filter keeps the rows that\n"
           "match EXPR, as in list. Without --x and --y: units BuildCostMetal and MaxDamage\n"
           "(coloured by Side), weapons Range and default, the other tables their first two\n"
           "columns that hold numbers.\n"
           "  e.g. plot mod.ufo --x BuildCostMetal --y MaxDamage --color Side --out plot.svg",
           [request] { return PlotTable(*request); })
      .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
      .Choice("--table", request->Table, TableChoices(), "the table to plot (default units)")
      .Option("--x", "COLUMN", request->X, "the column key across (it must hold numbers)")
      .Option("--y", "COLUMN", request->Y, "the column key up (it must hold numbers)")
      .Option("--color", "COLUMN", request->Colour, "the column key whose values colour the points")
      .Option("--filter", "EXPR", request->Filter, "plot only the rows that match EXPR (see list --help)")
      .Option("--out", "FILE", request->Out,
              "the SVG file, replaced once whole (default -: standard output)");
}

}  // namespace marrowick::cli
