/*
 * Lets a user choose the columns a table's rows are plotted by, draws the scatter plot and exports
 * it as PNG or SVG. ShowRows and SetColumns both settle the columns in plot_.Columns and then call
 * Replot, which rebuilds the plot, the source of each point and the three lists. Points are what
 * the chart knows and rows are what the outside knows; RowOf translates between them and copes
 * with rows that moved since the plot was built. The view is held by address only, so it must
 * outlive its use here.
 */
#include "app/panels/plot_panel.h"

#include <algorithm>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/message_text.h"
#include "app/dialogs/window_dialogs.h"
#include "app/panels/scatter_chart_view.h"
#include "archive/system/atomic_file.h"
#include "catalogue/compare/plot_svg.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/key_columns.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

constexpr int NoColumn = -1;

// A list's item for a key without a column holds this code, not a column.
int KeyCode(KeyNumber key) { return -2 - static_cast<int>(key); }
// Undoes KeyCode: key 0 is stored as -2 and key 5 as -7, and -7 gives 5 again. Codes from -1 up
// are left to NoColumn and real columns, so the two ranges never meet.
std::optional<KeyNumber> KeyOfCode(int code) {
  return code <= -2 ? std::optional<KeyNumber>(static_cast<KeyNumber>(-2 - code)) : std::nullopt;
}

// Writes bytes to path through the archive library's safe replacement; the failure's
// text, or nothing.
QString WriteWhole(const QString& path, std::span<const std::byte> bytes) {
  const archive::Status written = archive::ReplaceFile(PathBytes(path), bytes);
  return written ? QString() : MessageText(written.message());
}

// The item of list whose data is column, or -1.
int ItemOf(const QComboBox& list, int column) { return list.findData(column); }

}  // namespace

PlotPanel::PlotPanel(WindowDialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      x_(new QComboBox(this)),
      y_(new QComboBox(this)),
      colour_(new QComboBox(this)),
      chart_(new ScatterChartView(this)),
      summary_(new QLabel(this)),
      exportPng_(new QPushButton(tr("Export &PNG..."), this)),
      exportSvg_(new QPushButton(tr("Export &SVG..."), this)) {
  setObjectName(QStringLiteral("plotPanel"));
  x_->setObjectName(QStringLiteral("plotXColumn"));
  y_->setObjectName(QStringLiteral("plotYColumn"));
  colour_->setObjectName(QStringLiteral("plotColourColumn"));
  summary_->setObjectName(QStringLiteral("plotSummary"));
  exportPng_->setObjectName(QStringLiteral("exportPlotPng"));
  exportSvg_->setObjectName(QStringLiteral("exportPlotSvg"));
  // Each list as wide as a usual column name: one as wide as the longest of a table's
  // fifty columns would leave the panel too wide for a dock beside the tables. The
  // open list shows every name whole.
  for (QComboBox* list : {x_, y_, colour_}) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(14);
  }

  auto* columns = new QHBoxLayout;
  const auto addList = [&](const QString& label, QComboBox* list) {
    auto* caption = new QLabel(label, this);
    // The buddy makes the caption's Alt shortcut move the focus to its list.
    caption->setBuddy(list);
    columns->addWidget(caption);
    columns->addWidget(list);
  };
  addList(tr("&X:"), x_);
  addList(tr("&Y:"), y_);
  addList(tr("&Colour:"), colour_);
  columns->addStretch(1);
  auto* below = new QHBoxLayout;
  below->addWidget(summary_, 1);
  below->addWidget(exportPng_);
  below->addWidget(exportSvg_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(columns);
  layout->addWidget(chart_, 1);
  layout->addLayout(below);

  for (QComboBox* list : {x_, y_, colour_}) {
    // The activated signal comes only from a user's choice. A signal for every index change would
    // also fire while FillColumnLists refills the lists, and would lead back into Replot.
    connect(list, &QComboBox::activated, this, &PlotPanel::ColumnChosen);
  }
  connect(chart_, &ScatterChartView::pointClicked, this, [this](int point) {
    const int row = RowOf(point);
    // A negative row means the point's definition is no longer found, so the click is dropped.
    if (row >= 0) emit rowClicked(row);
  });
  connect(chart_, &ScatterChartView::pointsSelected, this, [this](const QList<int>& points) {
    QList<int> rows;
    for (const int point : points) {
      const int row = RowOf(point);
      // Two points can lead to the same row, which is reported once.
      if (row >= 0 && !rows.contains(row)) rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    // Sent for an empty pick as well, so the receiver can clear its choice.
    emit rowsSelected(rows);
  });
  connect(exportPng_, &QPushButton::clicked, this, [this] { Export(QStringLiteral("png")); });
  connect(exportSvg_, &QPushButton::clicked, this, [this] { Export(QStringLiteral("svg")); });
  summary_->setText(tr("Choose View > Plot on a table to plot its rows."));
  // Nothing can be chosen or exported yet; Replot enables the controls once there is a view.
  for (QWidget* control : std::initializer_list<QWidget*>{x_, y_, colour_, exportPng_, exportSvg_}) {
    control->setEnabled(false);
  }
}

PlotPanel::~PlotPanel() = default;

void PlotPanel::ShowRows(const ReportView& view, ListingKind kind, const std::string& tableName,
                         std::vector<int> rows) {
  // The defaults are worked out from rows, so this has to come before rows is moved into rows_.
  const PlotColumns defaults = DefaultPlotColumns(kind, view, rows);
  PlotColumns columns = plot_.Columns;
  // Compared before view_ and kind_ are overwritten below. On the same table the user's columns
  // survive a filter or a sort; on another table their numbers would mean other columns.
  const bool sameView = view_ == &view && kind_ == kind;
  // An axis is kept only while its column still holds numbers among the rows now shown. If a
  // filter leaves none in the X column, X falls back to its default and Y is judged by itself.
  const auto keeps = [&](int column) { return column >= 0 && IsNumericColumn(view, rows, column); };
  if (!sameView || !keeps(columns.X)) columns.X = defaults.X;
  if (!sameView || !keeps(columns.Y)) columns.Y = defaults.Y;
  // Colour needs no numbers, so a chosen column only has to exist still.
  if (!sameView || (columns.Colour && *columns.Colour >= view.ColumnCount())) columns.Colour = defaults.Colour;
  view_ = &view;
  kind_ = kind;
  tableName_ = tableName;
  rows_ = std::move(rows);
  plot_.Columns = columns;
  Replot();
}

void PlotPanel::SetColumns(const PlotColumns& columns) {
  if (view_ == nullptr) return;
  const auto check = [this](int column) {
    // NoColumn passes as well as any real column: with 12 columns, -1 to 11 are accepted and 12
    // throws. All checks come before plot_ is touched, so a refused choice leaves the plot as it
    // was.
    if (column < NoColumn || column >= view_->ColumnCount()) throw RangeError();
  };
  check(columns.X);
  check(columns.Y);
  if (columns.Colour) check(*columns.Colour);
  plot_.Columns = columns;
  Replot();
}

void PlotPanel::Replot() {
  // A copy, because plot_ is replaced as a whole below.
  const PlotColumns columns = plot_.Columns;
  const bool plottable = view_ != nullptr && columns.X >= 0 && columns.Y >= 0;
  if (plottable) {
    plot_ = BuildScatterPlot(*view_, rows_, columns, tableName_);
  } else {
    plot_ = ScatterPlot();
    // The fresh plot has lost the choice; it is put back for the column lists and for the next
    // ShowRows.
    plot_.Columns = columns;
  }
  sources_.clear();
  sources_.reserve(plot_.Points.size());
  // Kept parallel to plot_.Points, one source for each point in the same order, which RowOf relies
  // on when it uses one index for both.
  for (const PlotPoint& point : plot_.Points) sources_.push_back(SourceOf(view_->Row(point.Row)));
  chart_->ShowPlot(plot_);
  FillColumnLists();
  if (view_ == nullptr) return;
  summary_->setText(plottable ? Latin1(plot_.SummaryText()) : tr("No column of the rows shown holds numbers to plot."));
  for (QWidget* control : std::initializer_list<QWidget*>{x_, y_, colour_}) control->setEnabled(true);
  exportPng_->setEnabled(plottable);
  exportSvg_->setEnabled(plottable);
}

void PlotPanel::FillColumnLists() {
  for (QComboBox* list : {x_, y_, colour_}) list->clear();
  if (view_ == nullptr) return;
  // Across and up: the columns that hold numbers among the rows, and the ones chosen.
  std::vector<int> numeric = NumericColumns(*view_, rows_);
  for (const int chosen : {plot_.Columns.X, plot_.Columns.Y}) {
    // A chosen column is listed even without numbers among these rows, or the list could not show
    // it as current. With numeric columns 2 and 5 and X at 3, the list becomes 2, 3, 5 after the
    // sort.
    if (chosen >= 0 && std::find(numeric.begin(), numeric.end(), chosen) == numeric.end()) numeric.push_back(chosen);
  }
  std::sort(numeric.begin(), numeric.end());
  for (const int column : numeric) {
    const QString caption = Latin1(view_->Column(column).Caption);
    x_->addItem(caption, column);
    y_->addItem(caption, column);
  }
  // Colour: none, or any column.
  colour_->addItem(tr("(none)"), NoColumn);
  for (int column = 0; column < view_->ColumnCount(); ++column) {
    colour_->addItem(Latin1(view_->Column(column).Caption), column);
  }
  // The keys without a column, after the columns: across and up those that hold a number
  // among the rows; colour any of them.
  if (makeColumn_) {
    for (const KeyUse& use : KeysHeld(*view_, rows_)) {
      // A key that has a column was already listed with the columns.
      if (KeyColumnOf(*view_, use.Key)) continue;
      const QString name = Latin1(view_->Keys().Name(use.Key));
      colour_->addItem(name, KeyCode(use.Key));
      const bool holdsANumber = std::any_of(rows_.begin(), rows_.end(), [&](int row) {
        const std::optional<std::string_view> value = view_->Row(row).OtherKeys.Find(use.Key);
        return value && ReadNumber(*value).has_value();
      });
      if (!holdsANumber) continue;
      x_->addItem(name, KeyCode(use.Key));
      y_->addItem(name, KeyCode(use.Key));
    }
  }
  // When X or Y is NoColumn no item matches, ItemOf gives -1 and the list shows no choice. For the
  // colour list NoColumn is the data of its "(none)" item.
  x_->setCurrentIndex(ItemOf(*x_, plot_.Columns.X));
  y_->setCurrentIndex(ItemOf(*y_, plot_.Columns.Y));
  colour_->setCurrentIndex(ItemOf(*colour_, plot_.Columns.Colour.value_or(NoColumn)));
}

void PlotPanel::ColumnChosen() {
  // A key without a column gets one (which the table does not show) to be plotted by.
  const auto columnOf = [this](const QComboBox& list) {
    // An empty list, or one without a current item, has no data to convert.
    if (!list.currentData().isValid()) return NoColumn;
    const int code = list.currentData().toInt();
    const std::optional<KeyNumber> key = KeyOfCode(code);
    // Making the column must come before SetColumns, which checks against the view's column count
    // at that moment. If the maker answers -1, the axis simply has no column.
    return key && makeColumn_ ? makeColumn_(*key) : code;
  };
  PlotColumns columns;
  columns.X = columnOf(*x_);
  columns.Y = columnOf(*y_);
  const int colour = columnOf(*colour_);
  if (colour != NoColumn) columns.Colour = colour;
  SetColumns(columns);
}

void PlotPanel::SelectRows(std::span<const int> rows) {
  QList<int> points;
  for (std::size_t point = 0; point < plot_.Points.size(); ++point) {
    // Matches by the row each point stands for now, so moved rows are still marked. Rows without a
    // point are passed over.
    if (std::find(rows.begin(), rows.end(), RowOf(static_cast<int>(point))) != rows.end()) {
      points.append(static_cast<int>(point));
    }
  }
  chart_->SelectPoints(points);
}

int PlotPanel::RowOf(int point) const {
  if (view_ == nullptr || point < 0 || static_cast<std::size_t>(point) >= plot_.Points.size()) return -1;
  const int row = plot_.Points[static_cast<std::size_t>(point)].Row;
  const DefinitionSource& source = sources_[static_cast<std::size_t>(point)];
  // The remembered row is tried first and the search is the fallback. If a point came from row 7
  // and a reload put another definition above it, row 7 no longer comes from the source and the
  // whole view is searched.
  if (row < view_->RowCount() && RowComesFrom(view_->Row(row), source)) return row;
  return FindDefinitionRow(*view_, source);
}

std::string PlotPanel::SvgBytes() const { return PlotSvg(plot_); }

QString PlotPanel::ExportPng(const QString& path) const {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Takes the chart as it looks now, with its present size and marks, whereas the SVG is drawn
  // from plot_ alone. The picture is finished in memory first, so a failure here leaves the file
  // at path untouched.
  if (!chart_->grab().save(&buffer, "PNG")) return tr("the picture could not be made");
  return WriteWhole(path, std::as_bytes(std::span(png.constData(), static_cast<std::size_t>(png.size()))));
}

QString PlotPanel::ExportSvg(const QString& path) const {
  const std::string svg = SvgBytes();
  return WriteWhole(path, std::as_bytes(std::span(svg.data(), svg.size())));
}

void PlotPanel::Export(const QString& extension) {
  // For a table named units and a PNG this suggests units-plot.png in the current directory.
  const QString suggested = QDir::current().filePath(Latin1(tableName_) + QStringLiteral("-plot.") + extension);
  const std::optional<QString> picked = dialogs_.PickExportFile(this, suggested);
  if (!picked || picked->isEmpty()) return;
  // The button pressed decides the format, whatever ending the picked name has. An empty text
  // stands for success.
  const QString failure = extension == QLatin1String("png") ? ExportPng(*picked) : ExportSvg(*picked);
  if (!failure.isEmpty()) dialogs_.ShowMessage(this, tr("The plot was not exported: %1.").arg(failure));
}

}  // namespace marrowick
