// A cell edited in the column the table is sorted by: the row goes where its new value
// sorts it, and stays chosen and in sight. Runs on the offscreen platform against an
// archive written by the test.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Sixty units, VELU00 the weakest and the lightest.
std::vector<FixtureEntry> Mod() {
  std::vector<FixtureEntry> entries;
  for (int i = 0; i < 60; ++i) {
    const std::string name = (i < 10 ? "VELU0" : "VELU") + std::to_string(i);
    entries.push_back({"units\\" + name + ".FBI", UnitText({{"UnitNumber", std::to_string(i + 1)},
                                                            {"UnitName", name},
                                                            {"MaxDamage", std::to_string(100 + i)},
                                                            {"ai_weight", std::to_string(100 + i)}})});
  }
  return entries;
}

QLineEdit* Editor(QTableView* view) { return view->findChild<QLineEdit*>(); }

}  // namespace

class EditedRowTest : public QObject {
  Q_OBJECT

 private slots:
  void editedRowStaysInSightAfterTheSort_data();
  void editedRowStaysInSightAfterTheSort();
};

void EditedRowTest::editedRowStaysInSightAfterTheSort_data() {
  QTest::addColumn<QString>("unit");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("place");  // where the row sorts to
  QTest::addColumn<bool>("byValue");
  QTest::addColumn<QString>("key");  // MaxDamage is in sight; ai_weight, the last column, is not
  QTest::newRow("top to bottom") << "VELU00"
                                 << "999" << 59 << true << "MaxDamage";
  QTest::newRow("bottom to top") << "VELU59"
                                 << "1" << 0 << true << "MaxDamage";
  QTest::newRow("to the middle") << "VELU02"
                                 << "130" << 30 << true << "MaxDamage";
  QTest::newRow("as text, top to bottom") << "VELU00"
                                          << "999" << 59 << false << "MaxDamage";
  QTest::newRow("as text, to the top") << "VELU40"
                                       << "0" << 0 << false << "MaxDamage";
  QTest::newRow("far right, top to bottom") << "VELU00"
                                            << "999" << 59 << true << "ai_weight";
  QTest::newRow("far right, to the middle") << "VELU59"
                                            << "130" << 31 << true << "ai_weight";
  QTest::newRow("descending, top to bottom") << "VELU59"
                                             << "0" << 59 << true << "-MaxDamage";
}

void EditedRowTest::editedRowStaysInSightAfterTheSort() {
  QFETCH(QString, unit);
  QFETCH(QString, value);
  QFETCH(int, place);
  QFETCH(bool, byValue);
  QFETCH(QString, key);
  FormFixture fixture;
  fixture.Work.SetNumericSort(byValue);
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  TMainForm& form = *fixture.Form;
  QTableView* units = fixture.Controls.UnitView;
  fixture.Controls.MainPanelControl->setCurrentWidget(fixture.Controls.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // "-Key": sorted by the key, largest first (a second click, with the value sort on).
  const int damage = FormFixture::ColumnNamed(units, QString(key).remove(u'-'));
  ClickHeader(units, damage);
  if (key.startsWith(u'-')) ClickHeader(units, damage);
  units->setFocus();

  const int row = FormFixture::ColumnTexts(units, 1).indexOf(unit);
  const QModelIndex cell = units->model()->index(row, damage);
  units->scrollTo(cell);
  units->setCurrentIndex(cell);
  QTest::keyClick(units, Qt::Key_F2);
  QVERIFY(Editor(units) != nullptr);
  Editor(units)->selectAll();
  QTest::keyClicks(Editor(units), value);
  QTest::keyClick(Editor(units), Qt::Key_Return);
  QTRY_VERIFY(Editor(units) == nullptr);

  QCOMPARE(FormFixture::ColumnTexts(units, 1).indexOf(unit), place);
  const QModelIndex moved = units->model()->index(place, damage);
  QCOMPARE(units->currentIndex(), moved);
  QCOMPARE(units->selectionModel()->selectedRows().size(), 1);
  QCOMPARE(units->selectionModel()->selectedRows().front().row(), place);
  // In sight, as the user sees the table once it has drawn again.
  QTRY_VERIFY(units->viewport()->rect().contains(units->visualRect(moved)));
}

QTEST_MAIN(EditedRowTest)
#include "edited_row_test.moc"
