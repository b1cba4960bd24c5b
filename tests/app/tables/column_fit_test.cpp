// The column fit of a whole view in one pass over its rows gives exactly the widths
// that fitting one column after another gives: the widest cell (among repeated values,
// empty cells, short rows and Latin-1 text), the columns kept in sight held to a third
// of the table, and the last column stretched to the view's edge.
#include <memory>

#include <QTest>

#include "app/tables/column_fit.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"

using namespace marrowick;

namespace {

void AddColumns(ReportView& view, std::initializer_list<const char*> captions) {
  for (const char* caption : captions) {
    view.AddColumn();
    view.SetColumnCaption(view.ColumnCount() - 1, caption);
  }
}

void AddRow(ReportView& view, std::string caption, LineList subItems) {
  ReportRow& row = view.AppendRow();
  row.Caption = std::move(caption);
  row.SubItems = std::move(subItems);
  view.RowTextsChanged(row);
}

}  // namespace

class ColumnFitTest : public QObject {
  Q_OBJECT

 private slots:
  void onePassEqualsOneColumnAfterAnother_data();
  void onePassEqualsOneColumnAfterAnother();
  void fitAfterASampleEqualsAFullFit();
};

void ColumnFitTest::onePassEqualsOneColumnAfterAnother_data() {
  QTest::addColumn<int>("frozen");
  QTest::addColumn<int>("viewWidth");
  QTest::newRow("one column in sight, wide view") << 1 << 900;
  QTest::newRow("two columns in sight, narrow view") << 2 << 240;
  QTest::newRow("three columns in sight, narrower still") << 3 << 120;
}

void ColumnFitTest::onePassEqualsOneColumnAfterAnother() {
  QFETCH(int, frozen);
  QFETCH(int, viewWidth);
  ReportView report;
  AddColumns(report, {"UnitNumber", "UnitName", "Description", "Side", "BuildCostMetal", "ParentFile"});
  AddRow(report, "101", {"VELSCOUT", "Fast scout, light armour", "VEL", "120", "mod.ufo"});
  AddRow(report, "102", {"VELWARDEN", "Heavy warden of the northern passes", "VEL", "2250", "mod.ufo"});
  AddRow(report, "103", {"VELGHOST", "", "VEL", "", "mod.ufo"});
  AddRow(report, "104", {"VELMMMM"});  // a row without the later cells
  AddRow(report, "105",
         {"VEL\xC9"
          "CLAIR",
          "Fl\xE8"
          "che de lumi\xE8"
          "re",
          "WWW", "88888", "patch.ufo"});
  AddRow(report, "", {"VELNONUMBER", "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", "VEL", "1", "patch.ufo"});

  FrozenColumnView view;
  ReportTableModel model(report);
  view.setModel(&model);
  view.SetFrozenCount(frozen);
  view.resize(viewWidth, 300);

  ColumnFitter perColumn(view);
  std::vector<int> expected;
  for (int column = 0; column < report.ColumnCount(); ++column) {
    const int width = perColumn.FitWidth(report, column);
    report.SetColumnWidth(column, width);
    expected.push_back(width);
  }
  ColumnFitter whole(view);
  QCOMPARE(whole.FitWidths(report), expected);
}

// A fit of a sample of the rows, for a first paint, may leave long cells out; the fit
// that follows it measures every row and stretches the last column to the width the
// sampled fit saw, as a full fit in its place would have.
void ColumnFitTest::fitAfterASampleEqualsAFullFit() {
  ReportView report;
  AddColumns(report, {"ID", "Name", "model", "Range"});
  for (int id = 1; id <= 60; ++id) {
    const bool longer = id == 32;
    AddRow(report, std::to_string(id),
           {"VEL_BEAM" + std::to_string(id), longer ? "VELBEAM_MODEL_OF_A_MUCH_LONGER_NAME" : "VELBEAM",
            longer ? "1000032" : "400"});
  }
  FrozenColumnView view;
  ReportTableModel model(report);
  view.setModel(&model);
  view.SetFrozenCount(1);
  int viewportWidth = 700;
  const auto fitterOfView = [&view, &viewportWidth] {
    auto fitter = std::make_unique<ColumnFitter>(view);
    fitter->SetViewportWidth([&viewportWidth] { return viewportWidth; });
    return fitter;
  };
  const std::vector<int> full = fitterOfView()->FitWidths(report);

  const auto fitter = fitterOfView();
  fitter->SampleRows(10);
  const std::vector<int> sampled = fitter->FitWidths(report);
  QVERIFY(sampled[2] < full[2]);  // the sample missed the long model
  viewportWidth = 400;            // as a first paint may lay the table out anew
  QVERIFY(fitter->EndSample());
  QCOMPARE(fitter->FitWidths(report), full);
  // Once done, the fit follows the view's width again; no sample, nothing to end.
  const std::vector<int> narrower = fitterOfView()->FitWidths(report);
  QVERIFY(narrower.back() < full.back());
  QCOMPARE(fitter->FitWidths(report), narrower);
  QVERIFY(!fitter->EndSample());
}

QTEST_MAIN(ColumnFitTest)
#include "column_fit_test.moc"
