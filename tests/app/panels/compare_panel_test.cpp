// The compare panel: its table model brackets every change (QAbstractItemModelTester),
// cells show what the user reads (Latin-1 bytes, the typographic minus, the marks of
// keys that differ), "Hide equal keys", Ctrl+C, a refresh after the rows were built
// anew, and the double-click that asks the window to open a definition at a key.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "app/panels/compare_panel.h"
#include "app/panels/compare_table_model.h"
#include "tests/catalogue/rows_fixture.h"

using namespace marrowick;
using testing_support::RowsFixture;

namespace {

// A scout of a base archive and of a patch, and a warden: keys in the view's order.
const std::string Scout =
    "// the scout\r\n"          // 0
    "[UNITINFO]\r\n"            // 1
    "{\r\n"                     // 2
    "\tUnitName=VELSCOUT;\r\n"  // 3
    "\tSide=VEL;\r\n"           // 4
    "\tMaxDamage=310;\r\n"      // 5
    "\tName=Wayfinder;\r\n"     // 6
    "}\r\n";

// Three definitions in one view, chosen so that equality is put to the test: VELSCOUT and
// VelScout, 44 and 44.0, VEL and vel all count as equal. Between scout and patched just MaxDamage
// and Name differ; between scout and warden every key but Side does.
struct Units {
  Units() : table({"UnitName", "Side", "MaxDamage", "BuildCostMetal", "Name"}) {
    scout =
        table.Add({"VELSCOUT", "VEL", "310", "44", "Wayfinder"}, "units\\VELSCOUT.FBI", "/m/base.ufo", -1, {}, Scout);
    // Same path as the scout but another archive, which is what tells the two apart in headers and
    // locations. It shares the text Scout, so its cell says 280 where the text says 310; the tests
    // take no more from the text than the line of a key. The name is split after \xC9 because the
    // c that follows is a hex digit and would be read into the escape.
    patched = table.Add({"VelScout", "VEL", "280", "44.0",
                         "\xC9"
                         "claireur"},
                        "units\\VELSCOUT.FBI", "/m/patch.ufo", -1, {}, Scout);
    warden = table.Add({"VELWARDN", "vel", "2250", "", "Warden"}, "units\\VELWARDN.FBI", "/m/base.ufo");
  }

  RowsFixture table;
  // View rows as Add returned them, in the order of adding. Later tests count on that order:
  // entries[1] is the patch, and a fourth unit added is row 3.
  int scout = 0, patched = 0, warden = 0;
};

// An index outside the model gives an invalid QVariant, so this returns an empty string, the same
// as for a cell without text.
QString Shown(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.index(row, column).data(role).toString();
}

// Finds a key by the text of its key column, letter case included. The result is a row as shown,
// so it changes with "Hide equal keys", and a hidden key gives -1.
int RowOfKey(const QAbstractItemModel& model, const QString& key) {
  for (int row = 0; row < model.rowCount(); ++row) {
    if (Shown(model, row, CompareTableModel::KeyColumn) == key) return row;
  }
  return -1;
}

}  // namespace

// Each test builds its own Units first and the panel or model after it, so the panel, which reads
// the view again on Refresh, is destroyed before the view.
class ComparePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void modelBracketsEveryChange();
  void showsEachCellAsTheUserReadsIt_data();
  void showsEachCellAsTheUserReadsIt();
  void hidesEqualKeysWithItsCheckBox();
  void copiesTheTableAsShown();
  void doubleClickAsksToOpenTheDefinitionAtTheKey();
  void refreshFindsTheDefinitionsInRowsBuiltAnew();
  void refusesTooFewOrTooManyRows();
  void everyTextFitsItsColumn();
};

void ComparePanelTest::modelBracketsEveryChange() {
  Units units;
  CompareTableModel model;
  // Checks the model at each signal it emits and fails the running test on a broken rule, so it
  // has to be attached before the first change.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  const std::vector<int> rows{units.scout, units.patched, units.warden};
  model.SetCompare(DefinitionCompare(units.table.view, rows));
  // The key, the mark of a difference and one column for each of the three definitions.
  QCOMPARE(model.columnCount(), 5);
  QCOMPARE(model.rowCount(), 5);
  model.SetHideEqual(true);
  QCOMPARE(model.rowCount(), 4);  // Side: VEL, VEL, vel
  model.SetHideEqual(true);       // no change, no reset
  // One reset from SetCompare and one from the first SetHideEqual; a third would mean that setting
  // the same value again rebuilt the table.
  QCOMPARE(resets.size(), 2);
  model.SetCompare(DefinitionCompare());
  QCOMPARE(model.rowCount(), 0);
  // An empty compare keeps the key and mark columns, so column 2, asked for below, has no
  // definition behind it.
  QCOMPARE(model.columnCount(), 2);
  // Indexes outside the model give nothing.
  QVERIFY(!model.data(model.index(0, 0), Qt::DisplayRole).isValid());
  QCOMPARE(model.KeyAt(0), -1);
  QCOMPARE(model.DefinitionAt(2), -1);
  QVERIFY(!model.headerData(7, Qt::Horizontal, Qt::DisplayRole).isValid());
}

// Columns are 0 for the key, 1 for the mark, then 2 scout, 3 patched, 4 warden. A row with an
// empty key checks the header of its column, and its bold value is not looked at.
void ComparePanelTest::showsEachCellAsTheUserReadsIt_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("bold");

  const QString minus(QChar(0x2212));
  QTest::newRow("header of the base") << QString() << 2 << QStringLiteral("VELSCOUT (base.ufo)") << false;
  QTest::newRow("header of the patch") << QString() << 3 << QStringLiteral("VelScout (patch.ufo)") << false;
  QTest::newRow("mark of a key that differs") << "MaxDamage" << 1 << QString(QChar(0x2260)) << false;
  QTest::newRow("no mark of an equal key") << "Side" << 1 << QString() << false;
  QTest::newRow("key that differs is bold") << "MaxDamage" << 0 << "MaxDamage" << true;
  QTest::newRow("first definition's number") << "MaxDamage" << 2 << "310" << false;
  QTest::newRow("difference with a typographic minus")
      << "MaxDamage" << 3 << QStringLiteral("280 (") + minus + QStringLiteral("30, ") + minus + QStringLiteral("9.7%)")
      << true;
  // Differences are taken from the first definition: 2250 - 310 = 1940, and 1940 / 310 is 625.8%,
  // shown without a decimal, while -30 / 310 above is shown as 9.7%.
  QTest::newRow("larger number") << "MaxDamage" << 4 << "2250 (+1940, +626%)" << true;
  // Bold belongs to the cell, not the row: BuildCostMetal differs because of the warden, yet 44.0
  // equals the scout's 44 and stays plain.
  QTest::newRow("equal number spelled otherwise") << "BuildCostMetal" << 3 << "44.0" << false;
  QTest::newRow("no value") << "BuildCostMetal" << 4 << QString(QChar(0x2013)) << true;
  QTest::newRow("latin-1 byte") << "Name" << 3 << QString(QChar(0xC9)) + QStringLiteral("claireur") << true;
}

void ComparePanelTest::showsEachCellAsTheUserReadsIt() {
  QFETCH(QString, key);
  QFETCH(int, column);
  QFETCH(QString, text);
  QFETCH(bool, bold);
  Units units;
  ComparePanel panel;
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.patched, units.warden});
  const QAbstractItemModel& model = *panel.Table()->model();
  if (key.isEmpty()) {
    QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), text);
    return;
  }
  const int row = RowOfKey(model, key);
  QVERIFY(row >= 0);
  QCOMPARE(Shown(model, row, column), text);
  QCOMPARE(model.index(row, column).data(Qt::FontRole).value<QFont>().bold(), bold);
}

void ComparePanelTest::hidesEqualKeysWithItsCheckBox() {
  Units units;
  ComparePanel panel;
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.patched});
  QCheckBox* hide = nullptr;
  for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
    if (box->text() == "&Hide equal keys") hide = box;
  }
  auto* summary = panel.findChild<QLabel*>(QStringLiteral("compareSummary"));
  QVERIFY(hide != nullptr && summary != nullptr);
  QCOMPARE(summary->text(), QStringLiteral("2 definitions; 2 of 5 keys differ"));
  // Taken once and used to the end: the panel has to keep the same model through the check box and
  // a new Compare.
  const QAbstractItemModel& model = *panel.Table()->model();
  QCOMPARE(model.rowCount(), 5);
  hide->click();
  QVERIFY(panel.Current().HideEqual());
  QCOMPARE(model.rowCount(), 2);
  QCOMPARE(Shown(model, 0, 0), QStringLiteral("MaxDamage"));
  QCOMPARE(Shown(model, 1, 0), QStringLiteral("Name"));
  // A new compare keeps the keys hidden.
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.warden});
  // Of the five keys just Side (VEL, vel) is equal, so one row is hidden.
  QCOMPARE(model.rowCount(), 4);
  hide->click();
  QCOMPARE(model.rowCount(), 5);
}

void ComparePanelTest::copiesTheTableAsShown() {
  Units units;
  ComparePanel panel;
  panel.resize(600, 300);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.patched});
  panel.SetHideEqual(true);
  // Emptied first, so that text left from before cannot pass for the copy.
  QApplication::clipboard()->clear();
  panel.Table()->setFocus();
  QTest::keyClick(panel.Table(), Qt::Key_C, Qt::ControlModifier);
  // The copy is meant for plain text: "yes" stands for the mark and an ASCII hyphen for the
  // typographic minus of the cells. Side, UnitName and BuildCostMetal are missing because equal
  // keys are hidden.
  const QString expected = QStringLiteral("Key\tDiffers\tVELSCOUT (base.ufo)\tVelScout (patch.ufo)\n") +
                           QStringLiteral("MaxDamage\tyes\t310\t280 (-30, -9.7%)\n") +
                           QStringLiteral("Name\tyes\tWayfinder\t") + QChar(0xC9) + QStringLiteral("claireur\n");
  QCOMPARE(QApplication::clipboard()->text(), expected);
  QCOMPARE(panel.TableText(), expected);
}

void ComparePanelTest::doubleClickAsksToOpenTheDefinitionAtTheKey() {
  Units units;
  ComparePanel panel;
  panel.resize(700, 300);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.patched});
  QTableView* table = panel.Table();
  QSignalSpy opened(&panel, &ComparePanel::cellOpened);

  const int row = RowOfKey(*table->model(), QStringLiteral("MaxDamage"));
  const QModelIndex patchedCell = table->model()->index(row, 3);
  // A double-click: the first press and release, then the second press.
  const QPoint centre = table->visualRect(patchedCell).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
  QCOMPARE(opened.size(), 1);
  const int definition = opened.front().at(0).toInt();
  const int key = opened.front().at(1).toInt();
  // Column 3 less the two leading columns gives definition 1, the patch.
  QCOMPARE(definition, 1);
  // The signal's second argument is an index into Keys(), not a table row; the two part ways once
  // equal keys are hidden.
  QCOMPARE(panel.Current().Keys()[static_cast<std::size_t>(key)].Key, std::string("MaxDamage"));
  const std::optional<DefinitionLocation> place = panel.Location(definition, key);
  QVERIFY(place.has_value());
  QCOMPARE(place->Entry, &units.table.entries[1]);
  // Lines count from 0, as numbered beside Scout.
  QCOMPARE(place->Line, 5);

  // Return on the current cell does the same; the key column opens nothing.
  table->setFocus();
  table->setCurrentIndex(table->model()->index(0, 2));
  QTest::keyClick(table, Qt::Key_Return);
  QCOMPARE(opened.size(), 2);
  QCOMPARE(opened.back().at(0).toInt(), 0);
  const QPoint keyCell = table->visualRect(table->model()->index(row, 0)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, keyCell);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, keyCell);
  QCOMPARE(opened.size(), 2);
}

void ComparePanelTest::refreshFindsTheDefinitionsInRowsBuiltAnew() {
  Units units;
  ComparePanel panel;
  panel.Compare(units.table.view, std::vector<int>{units.patched, units.warden, units.scout});
  // A save of the patch builds its row anew, at the end of the view; the warden's
  // archive was closed.
  ReportView& view = units.table.view;
  // The higher row goes first, so that its removal cannot shift the row still held in
  // units.patched.
  view.RemoveRow(units.warden);
  view.RemoveRow(units.patched);
  units.table.Add({"VelScout", "VEL", "300", "44",
                   "\xC9"
                   "claireur"},
                  "units\\VELSCOUT.FBI", "/m/patch.ufo");
  panel.Refresh();

  QCOMPARE(panel.Current().Definitions().size(), std::size_t{2});
  const QAbstractItemModel& model = *panel.Table()->model();
  const int row = RowOfKey(model, QStringLiteral("MaxDamage"));
  // The patch stays the first definition although its new row now follows the scout's: the compare
  // keeps its own order and does not go by row numbers. The scout's difference is therefore
  // counted from 300: +10, or 3.3%.
  QCOMPARE(Shown(model, row, 2), QStringLiteral("300"));
  QCOMPARE(Shown(model, row, 3), QStringLiteral("310 (+10, +3.3%)"));
  QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("compareSummary"))->text(),
           QStringLiteral("2 definitions; 2 of 5 keys differ. No longer listed: VELWARDN"));
}

void ComparePanelTest::refusesTooFewOrTooManyRows() {
  Units units;
  ComparePanel panel;
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.patched});
  QVERIFY_THROWS_EXCEPTION(std::exception, panel.Compare(units.table.view, std::vector<int>{units.scout}));
  // One more than the eight definitions a compare takes. Both refusals must come before the panel
  // changes anything, since the two definitions shown are checked afterwards.
  std::vector<int> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(units.table.Add({"VELU" + std::to_string(i)}));
  QVERIFY_THROWS_EXCEPTION(std::exception, panel.Compare(units.table.view, nine));
  // What was shown stays.
  QCOMPARE(panel.Current().Definitions().size(), std::size_t{2});
  panel.Clear();
  QCOMPARE(panel.Table()->model()->rowCount(), 0);
  QVERIFY(panel.View() == nullptr);
}

void ComparePanelTest::everyTextFitsItsColumn() {
  Units units;
  units.table.Add({"VELSPIRE", "VEL", "2600", "520", "Spire of the long-range lance, built on high ground"},
                  "units\\VELSPIRE.FBI");
  ComparePanel panel;
  panel.resize(1200, 400);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  // Row 3 is the spire just added; its long name is what stretches a column.
  panel.Compare(units.table.view, std::vector<int>{units.scout, units.warden, 3});
  const QTableView& table = *panel.Table();
  const QAbstractItemModel& model = *table.model();
  // Cells that differ are drawn bold, so every text is measured in bold, plain ones and headers
  // included. The comparison below is strict: a column exactly as wide as its text fails.
  QFont bold = table.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (int column = 0; column < model.columnCount(); ++column) {
    QStringList texts{model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()};
    for (int row = 0; row < model.rowCount(); ++row) texts << Shown(model, row, column);
    for (const QString& text : texts) {
      QVERIFY2(table.columnWidth(column) > metrics.horizontalAdvance(text), qPrintable(text));
    }
  }
}

QTEST_MAIN(ComparePanelTest)
#include "compare_panel_test.moc"
