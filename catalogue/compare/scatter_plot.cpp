/*
 * Turns rows of a listing's view into a scatter plot: points, colour categories, axis scales and a
 * count of the rows it had to leave out. DefaultPlotColumns proposes columns from those that hold
 * numbers, and BuildScatterPlot does the rest in a fixed order: it gathers points with their
 * colour values, makes the legend from the values in use, sorts the points and scales the axes.
 * The legend has to come before the sort, because until then points and colour values are paired
 * by their index.
 */
#include "catalogue/compare/scatter_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/text/decimal_text.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// Colours that stay apart on white and for most kinds of colour blindness (Tableau 10).
constexpr std::array<std::uint32_t, 9> CategoryColours = {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F,
                                                          0xEDC948, 0xB07AA1, 0xFF9DA7, 0x9C755F};
// The legend's slots: a colour value's place among the values while it is below Named,
// then one slot for the values past them, then one for rows without a value.
constexpr int Named = static_cast<int>(CategoryColours.size());
constexpr int Others = Named;
constexpr int NoValue = Named + 1;
constexpr std::uint32_t OthersColour = 0xBAB0AC;
constexpr std::uint32_t NoValueColour = 0x79706E;

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = archive::AsciiUpper(c);
  return folded;
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The values of the colour column over every row of the view: their folded form, each
// with its place in the legend's order and its spelling there.
class ColourValues {
 public:
  // Reads the whole view and not just the plotted rows, so that a value keeps its place, and with
  // it its colour, when other rows are plotted.
  ColourValues(const ReportView& view, int column) {
    std::map<std::string, std::string> spellings;  // folded -> smallest spelling
    for (const auto& row : view.Rows()) {
      const std::string_view value = TrimBlanks(row->Text(column));
      if (value.empty()) continue;
      auto [at, added] = spellings.try_emplace(Folded(value), value);
      // Of "arm", "Arm" and "ARM" the smallest by bytes, "ARM", is kept, so the spelling does not
      // depend on the order of the rows.
      if (!added && value < std::string_view(at->second)) at->second = value;
    }
    std::vector<std::pair<std::string, std::string>> ordered(spellings.begin(), spellings.end());
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
      const int order = CompareFoldedText(a.second, b.second);
      return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t place = 0; place < ordered.size(); ++place) {
      places_.emplace(ordered[place].first, Value{static_cast<int>(place), ordered[place].second});
    }
  }

  struct Value {
    int Place = -1;  // -1: no value
    std::string Spelling;
  };

  // The reference is to an entry of places_ or to the static none, so it holds as long as this
  // object does; BuildScatterPlot keeps pointers to these.
  const Value& Of(std::string_view cell) const {
    static const Value none;
    const std::string_view value = TrimBlanks(cell);
    if (value.empty()) return none;
    const auto found = places_.find(Folded(value));
    return found == places_.end() ? none : found->second;
  }

 private:
  std::map<std::string, Value> places_;
};

// The scale of an axis with a little room beyond the outermost points, so that no
// point sits on the plot's frame; but never across zero, where many axes start.
AxisScale PaddedScale(double low, double high) {
  // Four hundredths of the span: 310 to 1310 gives 40, so the scale takes in 270 to 1350. Halving
  // first keeps the difference itself finite; doubling can still overflow, and then the bounds go
  // unpadded.
  const double room = (high / 2 - low / 2) * 2 * 0.04;
  if (!std::isfinite(room)) return NiceScale(low, high);
  // From 10 to 1010 the room of 40 would reach -30, so the low end stops at 0.
  return NiceScale(low >= 0 ? std::max(0.0, low - room) : low - room,
                   high <= 0 ? std::min(0.0, high + room) : high + room);
}

void CheckColumn(const ReportView& view, int column) {
  if (column < 0 || column >= view.ColumnCount()) throw RangeError();
}

}  // namespace

bool IsNumericColumn(const ReportView& view, std::span<const int> rows, int column) {
  if (column < 0 || column >= view.ColumnCount()) return false;
  // One number among the given rows is enough; rows with other text are left out later, when the
  // points are gathered.
  return std::any_of(rows.begin(), rows.end(),
                     [&](int row) { return ReadNumber(view.Row(row).Text(column)).has_value(); });
}

std::vector<int> NumericColumns(const ReportView& view, std::span<const int> rows) {
  std::vector<int> columns;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    if (IsNumericColumn(view, rows, column)) columns.push_back(column);
  }
  return columns;
}

PlotColumns DefaultPlotColumns(ListingKind kind, const ReportView& view, std::span<const int> rows) {
  std::string_view x;
  std::string_view y;
  std::string_view colour;
  if (kind == ListingKind::Units) {
    x = "BuildCostMetal";
    y = "MaxDamage";
    colour = "Side";
  } else if (kind == ListingKind::Weapons) {
    x = "Range";
    y = "default";
  }
  const std::vector<int> numeric = NumericColumns(view, rows);
  const auto chosen = [&](std::string_view caption, int taken) {
    const std::optional<int> own = caption.empty() ? std::nullopt : ColumnCaptioned(view, caption);
    // The wanted column has to hold a number, unless no column does: then it is taken all the
    // same. taken keeps Y off the column chosen for X.
    if (own && *own != taken && (numeric.empty() || std::find(numeric.begin(), numeric.end(), *own) != numeric.end())) {
      return *own;
    }
    for (const int column : numeric) {
      if (column != taken) return column;
    }
    // BuildScatterPlot throws RangeError for -1, so a caller has to test for it first.
    return -1;
  };
  PlotColumns columns;
  columns.X = chosen(x, -1);
  columns.Y = chosen(y, columns.X);
  if (!colour.empty()) columns.Colour = ColumnCaptioned(view, colour);
  return columns;
}

std::string ScatterPlot::LeftOutText() const {
  if (LeftOut.Total() == 0) return {};
  // Two rows without a value and one with text give "3 rows left out (2 without a value, 1 not a
  // number)".
  std::string text = Plural(LeftOut.Total(), "row", "rows") + " left out (";
  if (LeftOut.WithoutValue > 0) text += std::to_string(LeftOut.WithoutValue) + " without a value";
  if (LeftOut.WithoutValue > 0 && LeftOut.NotNumber > 0) text += ", ";
  if (LeftOut.NotNumber > 0) text += std::to_string(LeftOut.NotNumber) + " not a number";
  return text + ")";
}

std::string ScatterPlot::SummaryText() const {
  std::string text = Plural(static_cast<int>(Points.size()), "point", "points");
  if (LeftOut.Total() > 0) text += "; " + LeftOutText();
  return text;
}

std::string ScatterPlot::PointText(const PlotPoint& point) const {
  std::string text = point.Name + ": " + XCaption + " " + point.XText + ", " + YCaption + " " + point.YText;
  if (!ColourCaption.empty())
    text += ", " + ColourCaption + " " + (point.ColourText.empty() ? NoValueName : point.ColourText);
  return text;
}

ScatterPlot BuildScatterPlot(const ReportView& view, std::span<const int> rows, const PlotColumns& columns,
                             std::string_view tableName) {
  CheckColumn(view, columns.X);
  CheckColumn(view, columns.Y);
  if (columns.Colour) CheckColumn(view, *columns.Colour);

  ScatterPlot plot;
  plot.Columns = columns;
  plot.XCaption = view.Column(columns.X).Caption;
  plot.YCaption = view.Column(columns.Y).Caption;
  if (columns.Colour) plot.ColourCaption = view.Column(*columns.Colour).Caption;
  plot.Title = std::string(tableName) + ": " + plot.YCaption + " against " + plot.XCaption;
  plot.RowCount = static_cast<int>(rows.size());

  const std::optional<ColourValues> colours =
      columns.Colour ? std::optional<ColourValues>(std::in_place, view, *columns.Colour) : std::nullopt;
  // Each point's colour value while the points are gathered; the legend comes after.
  std::vector<const ColourValues::Value*> pointValues;
  plot.Points.reserve(rows.size());
  for (const int index : rows) {
    const ReportRow& row = view.Row(index);
    const std::string_view xText = TrimBlanks(row.Text(columns.X));
    const std::string_view yText = TrimBlanks(row.Text(columns.Y));
    // Tested before the numbers, so a row with one empty cell and one that is no number counts
    // once, as without a value.
    if (xText.empty() || yText.empty()) {
      ++plot.LeftOut.WithoutValue;
      continue;
    }
    const std::optional<double> x = NumberValue(xText);
    const std::optional<double> y = NumberValue(yText);
    if (!x || !y) {
      ++plot.LeftOut.NotNumber;
      continue;
    }
    PlotPoint& point = plot.Points.emplace_back();
    point.X = *x;
    point.Y = *y;
    point.Row = index;
    point.Name = DefinitionName(view, row);
    point.XText = xText;
    point.YText = yText;
    if (colours) {
      point.ColourText = TrimBlanks(row.Text(*columns.Colour));
      // One entry per point, in step with Points; a row left out adds to neither.
      pointValues.push_back(&colours->Of(point.ColourText));
    }
  }

  if (colours) {
    // Legend entries: a named value each (place < Named), then the others, then no value.
    const auto slotOf = [](const ColourValues::Value& value) {
      // Place 3 gives slot 3, place 12 gives 9 (Others) and -1 gives 10 (NoValue).
      return value.Place < 0 ? NoValue : std::min(value.Place, Others);
    };
    std::map<int, int> legendOf;  // slot -> legend entry
    std::set<int> otherPlaces;
    // Collects the slots that plotted points use, so no category is left without points;
    // otherPlaces counts distinct values, not points.
    for (const ColourValues::Value* value : pointValues) {
      legendOf[slotOf(*value)] = 0;
      if (slotOf(*value) == Others) otherPlaces.insert(value->Place);
    }
    // The map runs in slot order: slots 0, 3 and 10 become entries 0, 1 and 2.
    for (auto& [slot, entry] : legendOf) {
      entry = static_cast<int>(plot.Categories.size());
      PlotCategory& category = plot.Categories.emplace_back();
      if (slot < Named) {
        // By slot and not by entry, so the colour stays when another value has no points.
        category.Colour = CategoryColours[static_cast<std::size_t>(slot)];
      } else if (slot == Others) {
        category.Name = Plural(static_cast<int>(otherPlaces.size()), "other", "others");
        category.Colour = OthersColour;
      } else {
        category.Name = ScatterPlot::NoValueName;
        category.Colour = NoValueColour;
      }
    }
    for (std::size_t i = 0; i < pointValues.size(); ++i) {
      const ColourValues::Value& value = *pointValues[i];
      const int slot = slotOf(value);
      PlotCategory& category = plot.Categories[static_cast<std::size_t>(legendOf[slot])];
      // The slot alone does not tell the spelling, so the name is filled in from the value; Others
      // and NoValue were named above.
      if (slot < Named) category.Name = value.Spelling;
      ++category.Points;
      plot.Points[i].Category = legendOf[slot];
    }
  }

  const auto sortKey = [&](const PlotPoint& point) {
    const ReportRow& row = view.Row(point.Row);
    // Static because std::tie returns references, which have to outlive this lambda's call.
    static const std::string none;
    const std::string& file = row.Data != nullptr ? row.Data->UnpackedFile : none;
    const std::string& archive = row.Data != nullptr ? row.Data->ParentFile : none;
    const std::string& category =
        point.Category >= 0 ? plot.Categories[static_cast<std::size_t>(point.Category)].Name : none;
    return std::tie(point.X, point.Y, point.Name, category, file, row.Section, archive);
  };
  // Points at one place are ordered by name, category, file, section and archive, so the order of
  // the given rows matters only where all seven parts are equal.
  std::stable_sort(plot.Points.begin(), plot.Points.end(),
                   [&](const PlotPoint& a, const PlotPoint& b) { return sortKey(a) < sortKey(b); });

  // minmax_element would give the end iterator for no points, which must not be read.
  if (plot.Points.empty()) {
    plot.X = NiceScale(0, 1);
    plot.Y = NiceScale(0, 1);
  } else {
    const auto [xLow, xHigh] = std::minmax_element(plot.Points.begin(), plot.Points.end(),
                                                   [](const PlotPoint& a, const PlotPoint& b) { return a.X < b.X; });
    const auto [yLow, yHigh] = std::minmax_element(plot.Points.begin(), plot.Points.end(),
                                                   [](const PlotPoint& a, const PlotPoint& b) { return a.Y < b.Y; });
    plot.X = PaddedScale(xLow->X, xHigh->X);
    plot.Y = PaddedScale(yLow->Y, yHigh->Y);
  }
  return plot;
}

}  // namespace marrowick
