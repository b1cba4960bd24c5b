// The plot panel: the rows a filter shows as points, the columns chosen in its lists,
// the count of rows left out, hover texts, a click and a rubber band that pick rows
// (driven through the chart's own mapping of values to positions), and the exports:
// an SVG that parses and holds a circle per point, the same bytes as the command
// line's, and a PNG of the chart.
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "app/panels/plot_panel.h"
#include "app/panels/scatter_chart_view.h"
#include "catalogue/compare/plot_svg.h"
#include "catalogue/listing/row_filter.h"
#include "tests/app/app_test_support.h"
#include "tests/catalogue/rows_fixture.h"

using namespace marrowick;
using testing_support::RowsFixture;

namespace {

// Units: one with a Latin-1 name, one without a MaxDamage, one with a cost in words.
struct Units {
  Units() : table({"UnitNumber", "UnitName", "Side", "BuildCostMetal", "MaxDamage"}) {
    table.Add({"101", "VELSCOUT", "VEL", "44", "310"}, "units\\VELSCOUT.FBI");
    table.Add({"102", "VELWARDN", "VEL", "120", "2250"}, "units\\VELWARDN.FBI");
    table.Add({"103", "VELFORGE", "vel", "760", "3400"}, "units\\VELFORGE.FBI");
    table.Add({"104", "ARM\xC9LAN", "ARM", "300", "900"}, "units\\ARMELAN.FBI");
    table.Add({"105", "ARMPEON", "ARM", "55", ""}, "units\\ARMPEON.FBI");
    table.Add({"106", "ARMBRUTE", "ARM", "lots", "1200"}, "units\\ARMBRUTE.FBI");
  }

  std::vector<int> Matching(const std::string& filter) const {
    return ParseFilter(filter, table.view).Filter->MatchingRows(table.view);
  }

  RowsFixture table;
};

// Where the chart draws the value (x, y) of series, in its viewport's coordinates,
// found through the chart's own mapping.
QPoint PositionOfValue(const ScatterChartView& view, QAbstractSeries* series, qreal x, qreal y) {
  return view.mapFromScene(view.chart()->mapToScene(view.chart()->mapToPosition(QPointF(x, y), series)));
}

// The series whose legend name starts with name.
QAbstractSeries* SeriesNamed(const ScatterChartView& view, const QString& name) {
  for (QAbstractSeries* series : view.chart()->series()) {
    if (series->name().startsWith(name)) return series;
  }
  return nullptr;
}

QStringList ItemTexts(const QComboBox& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
  return texts;
}

class ShownPanel {
 public:
  ShownPanel() : panel(dialogs) {
    panel.resize(900, 600);
    panel.show();
  }

  apptest::ScriptedDialogs dialogs;
  PlotPanel panel;
};

}  // namespace

class PlotPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void plotsTheRowsShownAndCountsTheOthers();
  void choosesColumnsInItsLists();
  void hoverShowsTheDefinitionAndBothValues();
  void clickPicksTheRowEvenAfterTheViewIsSorted();
  void chosenPointsAreDrawnOverTheOthers_data();
  void chosenPointsAreDrawnOverTheOthers();
  void rubberBandPicksEveryRowInside();
  void svgParsesAndIsTheCommandLinesBytes();
  void exportsPngAndSvgThroughTheDialog_data();
  void exportsPngAndSvgThroughTheDialog();
};

void PlotPanelTest::plotsTheRowsShownAndCountsTheOthers() {
  Units units;
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching("UnitNumber>101"));
  const ScatterPlot& plot = shown.panel.Plot();
  QCOMPARE(plot.Points.size(), std::size_t{3});
  QCOMPARE(shown.panel.Chart()->PointCount(), 3);
  auto* summary = shown.panel.findChild<QLabel*>(QStringLiteral("plotSummary"));
  QCOMPARE(summary->text(), QStringLiteral("3 points; 2 rows left out (1 without a value, 1 not a number)"));
  // A series per side, named with its count, in the legend; the title and axes.
  QChart* chart = shown.panel.Chart()->chart();
  QCOMPARE(chart->title(), QStringLiteral("units: MaxDamage against BuildCostMetal"));
  QStringList names;
  for (QLegendMarker* marker : chart->legend()->markers()) {
    if (marker->isVisible()) names << marker->label();
  }
  QCOMPARE(names, (QStringList{QStringLiteral("ARM (1)"), QStringLiteral("VEL (2)")}));
  QVERIFY(chart->legend()->isVisible());
  QCOMPARE(chart->axes(Qt::Horizontal).front()->titleText(), QStringLiteral("BuildCostMetal"));

  // Rows shown anew (another filter) keep the columns and colours.
  const QColor vel = QColor::fromRgb(plot.Categories[1].Colour);
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching("Side=VEL"));
  QCOMPARE(summary->text(), QStringLiteral("3 points"));
  names.clear();
  chart = shown.panel.Chart()->chart();  // each plot is a chart of its own
  for (QLegendMarker* marker : chart->legend()->markers()) {
    if (marker->isVisible()) names << marker->label();
  }
  QCOMPARE(names, (QStringList{QStringLiteral("VEL (3)")}));
  QCOMPARE(static_cast<QScatterSeries*>(chart->series().front())->color(), vel);
}

void PlotPanelTest::choosesColumnsInItsLists() {
  Units units;
  ShownPanel shown;
  std::vector<int> all = units.Matching("");
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", all);
  auto* x = apptest::FieldLabelled<QComboBox>(shown.panel, "&X:");
  auto* y = apptest::FieldLabelled<QComboBox>(shown.panel, "&Y:");
  auto* colour = apptest::FieldLabelled<QComboBox>(shown.panel, "&Colour:");
  QVERIFY(x != nullptr && y != nullptr && colour != nullptr);
  // Across and up: the columns that hold numbers; colour: none or any column.
  QCOMPARE(ItemTexts(*x), (QStringList{"UnitNumber", "BuildCostMetal", "MaxDamage"}));
  QCOMPARE(x->currentText(), QStringLiteral("BuildCostMetal"));
  QCOMPARE(y->currentText(), QStringLiteral("MaxDamage"));
  QCOMPARE(colour->currentText(), QStringLiteral("Side"));
  QCOMPARE(ItemTexts(*colour).front(), QStringLiteral("(none)"));

  x->setCurrentIndex(x->findText(QStringLiteral("UnitNumber")));
  emit x->activated(x->currentIndex());
  colour->setCurrentIndex(0);
  emit colour->activated(0);
  QCOMPARE(shown.panel.Columns().X, 0);
  QVERIFY(!shown.panel.Columns().Colour.has_value());
  QCOMPARE(shown.panel.Plot().Points.size(), std::size_t{5});
  QVERIFY(!shown.panel.Chart()->chart()->legend()->isVisible());
  QCOMPARE(shown.panel.findChild<QLabel*>(QStringLiteral("plotSummary"))->text(),
           QStringLiteral("5 points; 1 row left out (1 without a value)"));

  // The same view shown again keeps what was chosen; another listing gets its defaults.
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", all);
  QCOMPARE(x->currentText(), QStringLiteral("UnitNumber"));
  shown.panel.ShowRows(units.table.view, ListingKind::Download, "download", all);
  QCOMPARE(x->currentText(), QStringLiteral("UnitNumber"));
  QCOMPARE(y->currentText(), QStringLiteral("BuildCostMetal"));
}

void PlotPanelTest::hoverShowsTheDefinitionAndBothValues() {
  Units units;
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching(""));
  ScatterChartView& view = *shown.panel.Chart();
  const QPoint arm = PositionOfValue(view, SeriesNamed(view, QStringLiteral("ARM")), 300, 900);
  QCOMPARE(view.TipAt(arm),
           QStringLiteral("ARM") + QChar(0xC9) + QStringLiteral("LAN: BuildCostMetal 300, MaxDamage 900, Side ARM"));
  QCOMPARE(view.TipAt(arm + QPoint(3, -2)), view.TipAt(arm));
  QCOMPARE(view.TipAt(arm + QPoint(40, 40)), QString());
}

void PlotPanelTest::clickPicksTheRowEvenAfterTheViewIsSorted() {
  Units units;
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching(""));
  ScatterChartView& view = *shown.panel.Chart();
  QSignalSpy clicked(&shown.panel, &PlotPanel::rowClicked);
  const QPoint warden = PositionOfValue(view, SeriesNamed(view, QStringLiteral("VEL")), 120, 2250);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, warden);
  QCOMPARE(clicked.size(), 1);
  QCOMPARE(clicked.front().front().toInt(), 1);
  QCOMPARE(view.SelectedPoints().size(), 1);

  // The table sorted by name since: the same point is now another row.
  ReportView& table = units.table.view;
  table.SetCompareHandler([](const ReportRow& a, const ReportRow& b) { return a.SubItems[0].compare(b.SubItems[0]); });
  table.Sort();
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, warden);
  QCOMPARE(clicked.size(), 2);
  const int row = clicked.back().front().toInt();
  QCOMPARE(table.Row(row).SubItems[0], std::string("VELWARDN"));

  // A click away from every point picks nothing.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, warden + QPoint(30, 30));
  QCOMPARE(clicked.size(), 2);
}

void PlotPanelTest::chosenPointsAreDrawnOverTheOthers_data() {
  QTest::addColumn<QString>("chosen");
  // Two units at one place, of two sides: each series is drawn after the one before,
  // so the first side's point lies under the second's unless it is chosen.
  QTest::newRow("the side drawn first") << "ARMHIDE";
  QTest::newRow("the side drawn last") << "VELSCOUT";
}

void PlotPanelTest::chosenPointsAreDrawnOverTheOthers() {
  QFETCH(QString, chosen);
  RowsFixture table({"UnitNumber", "UnitName", "Side", "BuildCostMetal", "MaxDamage"});
  table.Add({"1", "ARMHIDE", "ARM", "300", "900"}, "units\\ARMHIDE.FBI");
  table.Add({"2", "VELSCOUT", "VEL", "300", "900"}, "units\\VELSCOUT.FBI");
  table.Add({"3", "VELWARDN", "VEL", "120", "2250"}, "units\\VELWARDN.FBI");
  table.Add({"4", "ARMBRUTE", "ARM", "760", "3400"}, "units\\ARMBRUTE.FBI");
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(table.view, ListingKind::Units, "units",
                       ParseFilter("", table.view).Filter->MatchingRows(table.view));
  const int row = chosen == "ARMHIDE" ? 0 : 1;
  shown.panel.SelectRows(std::vector<int>{row});
  ScatterChartView& view = *shown.panel.Chart();
  QCOMPARE(view.SelectedPoints().size(), 1);
  const QPoint place = PositionOfValue(view, SeriesNamed(view, QStringLiteral("ARM")), 300, 900);
  // The chosen point's black shows at its centre, whichever series it belongs to.
  const QImage picture = view.grab().toImage();
  const QPoint pixel = place * picture.devicePixelRatio();
  QVERIFY2(qGray(picture.pixel(pixel)) < 60, qPrintable(QColor(picture.pixel(pixel)).name()));
  // Not chosen, the same place shows the colour of the side drawn last.
  shown.panel.SelectRows(std::vector<int>{});
  const QImage unchosen = view.grab().toImage();
  QVERIFY(qGray(unchosen.pixel(pixel)) >= 60);
}

void PlotPanelTest::rubberBandPicksEveryRowInside() {
  Units units;
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching(""));
  ScatterChartView& view = *shown.panel.Chart();
  QSignalSpy selected(&shown.panel, &PlotPanel::rowsSelected);
  // From just beyond the scout to just beyond the warden: the two and nothing else.
  const QPoint scout = PositionOfValue(view, SeriesNamed(view, QStringLiteral("VEL")), 44, 310);
  const QPoint warden = PositionOfValue(view, SeriesNamed(view, QStringLiteral("VEL")), 120, 2250);
  const QPoint from(std::min(scout.x(), warden.x()) - 3, std::max(scout.y(), warden.y()) + 3);
  const QPoint to(std::max(scout.x(), warden.x()) + 3, std::min(scout.y(), warden.y()) - 3);
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(view.viewport(), (from + to) / 2);
  QTest::mouseMove(view.viewport(), to);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
  QCOMPARE(selected.size(), 1);
  QCOMPARE(selected.front().front().value<QList<int>>(), (QList<int>{0, 1}));
  QCOMPARE(view.SelectedPoints().size(), 2);

  // The table's selection shows on the plot.
  shown.panel.SelectRows(std::vector<int>{2, 3, 4});
  QCOMPARE(view.SelectedPoints().size(), 2);  // the peon has no point
}

void PlotPanelTest::svgParsesAndIsTheCommandLinesBytes() {
  Units units;
  ShownPanel shown;
  const std::vector<int> rows = units.Matching("");
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", rows);
  const std::string svg = shown.panel.SvgBytes();
  QCOMPARE(svg, PlotSvg(BuildScatterPlot(units.table.view, rows, shown.panel.Columns(), "units")));

  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  int circles = 0;
  QStringList titles;
  bool inCircle = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("circle")) {
      ++circles;
      inCircle = true;
    } else if (xml.isEndElement() && xml.name() == QLatin1String("circle")) {
      inCircle = false;
    } else if (inCircle && xml.isStartElement() && xml.name() == QLatin1String("title")) {
      titles << xml.readElementText();
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(circles, static_cast<int>(shown.panel.Plot().Points.size()));
  QVERIFY(titles.contains(QStringLiteral("ARM") + QChar(0xC9) +
                          QStringLiteral("LAN: BuildCostMetal 300, MaxDamage 900, Side ARM")));
}

void PlotPanelTest::exportsPngAndSvgThroughTheDialog_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("file");
  QTest::addRow("svg") << "exportPlotSvg"
                       << "units-plot.svg";
  QTest::addRow("png") << "exportPlotPng"
                       << "units-plot.png";
}

void PlotPanelTest::exportsPngAndSvgThroughTheDialog() {
  QFETCH(QString, button);
  QFETCH(QString, file);
  Units units;
  ShownPanel shown;
  QVERIFY(QTest::qWaitForWindowExposed(&shown.panel));
  shown.panel.ShowRows(units.table.view, ListingKind::Units, "units", units.Matching(""));
  QTemporaryDir folder;
  const QString path = folder.filePath(file);
  shown.dialogs.ExportFiles.push_back(path);
  shown.panel.findChild<QPushButton*>(button)->click();
  QCOMPARE(shown.dialogs.ExportSuggestions.size(), 1);
  QVERIFY(shown.dialogs.ExportSuggestions.front().endsWith(file));
  QCOMPARE(shown.dialogs.Messages, QStringList());
  if (file.endsWith(QLatin1String(".svg"))) {
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().toStdString(), shown.panel.SvgBytes());
  } else {
    const QImage picture(path);
    QCOMPARE(picture.size(), shown.panel.Chart()->size() * shown.panel.Chart()->devicePixelRatio());
  }

  // A folder that is not there: a message, and no file.
  const QString nowhere = folder.filePath(QStringLiteral("gone/") + file);
  shown.dialogs.ExportFiles.push_back(nowhere);
  shown.panel.findChild<QPushButton*>(button)->click();
  QCOMPARE(shown.dialogs.Messages.size(), 1);
  QVERIFY2(shown.dialogs.Messages.front().startsWith(QStringLiteral("The plot was not exported: ")),
           qPrintable(shown.dialogs.Messages.front()));
  QVERIFY(!QFile::exists(nowhere));
}

QTEST_MAIN(PlotPanelTest)
#include "plot_panel_test.moc"
