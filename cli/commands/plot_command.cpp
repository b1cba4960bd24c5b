// plot ARCHIVE... [--table T] [--x COLUMN] [--y COLUMN] [--color COLUMN] [--filter EXPR]
// [--all] [--column FORMULA]... [--build-power N] [--out FILE]: the window's scatter plot of one table, written as SVG.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/system/atomic_file.h"
#include "catalogue/compare/plot_svg.h"
#include "catalogue/compare/scatter_plot.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/standard_output.h"
#include "cli/support/computed_options.h"
#include "cli/support/definition_argument.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct PlotRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  std::optional<std::string> X;  // column keys; absent: the table's defaults
  std::optional<std::string> Y;
  std::optional<std::string> Colour;  // absent: units by Side, the others in one colour
  std::optional<std::string> Filter;
  bool All = false;                // also the definitions without a first-column value
  ComputedColumnRequest Computed;  // formulas that the axes may name, and the build power
  std::optional<std::string> Out;  // absent or "-": standard output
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

// Why a plot has no point, for standard error.
std::string WhyNoPoint(Workspace& workspace, const PlotRequest& request, const ScatterPlot& plot) {
  const Listing listing = workspace.ListingOf(request.Table);
  const std::string table = "the " + std::string(listing.Name) + " table";
  if (listing.View.RowCount() == 0) {
    const int unnumbered = workspace.UnnumberedCount(request.Table);
    return table + " lists no definition" +
           (unnumbered > 0 ? " (" + std::to_string(unnumbered) + " without a value in its first column, " +
                                 listing.View.Column(0).Caption + ", are listed with --all)"
                           : "");
  }
  if (plot.RowCount == 0) return "no definition of " + table + " matches --filter";
  return "none of the " + std::to_string(plot.RowCount) + " rows has a number in both " + plot.XCaption + " and " +
         plot.YCaption + ": " + plot.LeftOutText();
}

int PlotTable(const PlotRequest& given) {
  // Names and the filter compare with definition bytes.
  PlotRequest request = given;
  request.X = DefinitionArgument(given.X, "plot: --x");
  request.Y = DefinitionArgument(given.Y, "plot: --y");
  request.Colour = DefinitionArgument(given.Colour, "plot: --color");
  request.Filter = DefinitionArgument(given.Filter, "plot: --filter");
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  const Listing listing = workspace->ListingOf(request.Table);
  // The table's columns are read before the load, so that a mistyped one costs no
  // loading; any other name may be a key of the definitions, known once they are read.
  const std::optional<int> x = request.X ? OwnColumnNamed(listing.View, *request.X) : std::nullopt;
  const std::optional<int> y = request.Y ? OwnColumnNamed(listing.View, *request.Y) : std::nullopt;
  const std::optional<int> colour = request.Colour ? OwnColumnNamed(listing.View, *request.Colour) : std::nullopt;
  const FilterOption filter(listing.View, request.Filter, "plot");
  const LineList formulas = SetUpComputedColumns(*workspace, request.Table, request.Computed, "plot");
  listing.View.SetReadsOtherKeys((request.X && !x) || (request.Y && !y) || (request.Colour && !colour) ||
                                 filter.NamesOtherKeys());
  const auto computed = [](const std::optional<std::string>& name) { return name && IsComputedName(*name); };
  if (!formulas.empty() || filter.NamesComputedColumns() || computed(request.X) || computed(request.Y) ||
      computed(request.Colour)) {
    ReadKeysForComputedColumns(*workspace, request.Table);
  }
  workspace->SetListUnnumbered(request.All);

  // What cannot be read is named; what loaded is plotted, and the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);
  const auto named = [&](const std::optional<std::string>& name, const std::optional<int>& own,
                         const char* option) -> std::optional<int> {
    if (!name) return std::nullopt;
    return own ? *own : AnyColumnNamed(*workspace, request.Table, *name, "plot: " + std::string(option));
  };
  const std::optional<int> xColumn = named(request.X, x, "--x");
  const std::optional<int> yColumn = named(request.Y, y, "--y");
  const std::optional<int> colourColumn = named(request.Colour, colour, "--color");
  const std::vector<int> rows = filter.Read(*workspace, request.Table).MatchingRows(listing.View);
  const PlotColumns defaults = DefaultPlotColumns(request.Table, listing.View, rows);
  PlotColumns columns;
  columns.X = PlotColumn(listing, "--x", xColumn, defaults.X, rows, request.X);
  columns.Y = PlotColumn(listing, "--y", yColumn, defaults.Y, rows, request.Y);
  columns.Colour = request.Colour ? colourColumn : defaults.Colour;

  const ScatterPlot plot = BuildScatterPlot(listing.View, rows, columns, listing.Name);
  // A picture without points is still written, but never without a word.
  if (plot.Points.empty()) ReportLine("plot: no point to draw: " + WhyNoPoint(*workspace, request, plot));
  const std::string svg = PlotSvg(plot);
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
  CommandArguments arguments =
      commands
          .Add("plot",
               "The window's scatter plot of one table as an SVG picture: a point per row whose\n"
               "X and Y cells are numbers, with its name and both values as its hover text, a\n"
               "legend of the --color column's values, and the rows left out (a cell without a\n"
               "value or not a number) counted under the plot. --filter keeps the rows that\n"
               "match EXPR, as in list. Without --x and --y: units BuildCostMetal and MaxDamage\n"
               "(coloured by Side), weapons Range and default, the other tables their first two\n"
               "columns that hold numbers. --x, --y and --color take any key the definitions\n"
               "hold (DAMAGE.VTOL for a key of a nested block), and computed columns (@DPS, or\n"
               "a formula of --column: see list --help). A plot without points is\n"
               "still written, and standard error says why it has none.\n"
               "  e.g. plot mod.ufo --x BuildCostMetal --y MaxDamage --color Side --out plot.svg",
               [request] { return PlotTable(*request); })
          .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
          .Choice("--table", request->Table, TableChoices(), "the table to plot (default units)")
          .Option("--x", "COLUMN", request->X, "the column key across, or any other key (it must hold numbers)")
          .Option("--y", "COLUMN", request->Y, "the column key up, or any other key (it must hold numbers)")
          .Option("--color", "COLUMN", request->Colour,
                  "the column key, or any other key, whose values colour the points")
          .Option("--filter", "EXPR", request->Filter, "plot only the rows that match EXPR (see list --help)")
          .Flag("--all", request->All,
                "also plot the definitions without a value in the first column\n"
                "(a unit without UnitNumber, a weapon without ID), as list --all");
  AddComputedColumnOptions(arguments, request->Computed);
  arguments.Option("--out", "FILE", request->Out, "the SVG file, replaced once whole (default -: standard output)");
}

}  // namespace marrowick::cli
