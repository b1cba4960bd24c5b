// What a user sees of the chosen rows and of the current cell: the chosen rows keep
// their colour while another control has the focus (the filter line, the plot), and the
// current cell has a frame while its table has the focus, in the columns kept in sight
// too. Runs on the offscreen platform against an archive written by the test, and looks
// at the pixels the tables draw.
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/tables/frozen_column_view.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

std::vector<FixtureEntry> Mod() {
  return {{"units\\A.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}, {"Side", "VEL"}})},
          {"units\\B.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}, {"Side", "VEL"}})},
          {"units\\C.FBI", UnitText({{"UnitNumber", "3"}, {"UnitName", "VELWING"}, {"Side", "VEL"}})},
          {"weapons\\guns.tdf", Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}}) +
                                    Section("VEL_LANCE", {{"ID", "2"}, {"name", "Lance"}}) +
                                    Section("VEL_BOLT", {{"ID", "3"}, {"name", "Bolt"}})},
          {"download\\menu.tdf", Section("MENUENTRY1", {{"UnitMenu", "VELSCOUT"}, {"Menu", "1"}}) +
                                     Section("MENUENTRY2", {{"UnitMenu", "VELTANK"}, {"Menu", "1"}}) +
                                     Section("MENUENTRY3", {{"UnitMenu", "VELWING"}, {"Menu", "1"}})},
          {"features\\corpses\\dead.tdf", Section("VELSCOUT_DEAD", {{"world", "all"}}) +
                                              Section("VELTANK_DEAD", {{"world", "all"}}) +
                                              Section("VELWING_DEAD", {{"world", "all"}})}};
}

// The colour the table shows at the point of the cell (row, column) given, in the view
// the cell is drawn in (the frozen columns' view for a column kept in sight).
QColor Shown(FrozenColumnView& view, int row, int column, const std::function<QPoint(const QRect&)>& where) {
  QTableView* drawn = column < view.FrozenCount() ? view.FrozenColumn() : static_cast<QTableView*>(&view);
  const QRect cell = drawn->visualRect(drawn->model()->index(row, column));
  const QImage picture = view.grab().toImage();
  const QPoint at = drawn->viewport()->mapTo(&view, where(cell)) * picture.devicePixelRatio();
  return picture.pixelColor(at);
}

// A blank place in a cell: near its right end, half way down.
QPoint Blank(const QRect& cell) { return {cell.right() - 3, cell.center().y()}; }
// On the cell's top edge, one pixel in, half way across.
QPoint TopEdge(const QRect& cell) { return {cell.center().x(), cell.top() + 1}; }

}  // namespace

class SelectionLookTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { fixture_.reset(); }
  void chosenRowsShowWithoutTheFocus_data();
  void chosenRowsShowWithoutTheFocus();
  void currentCellHasAFrameWhileFocused_data();
  void currentCellHasAFrameWhileFocused();

 private:
  FrozenColumnView& ShowTab(const QString& tab);
  std::unique_ptr<FormFixture> fixture_;
};

void SelectionLookTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
  fixture_->Form->resize(700, 500);
  fixture_->Form->show();
  fixture_->Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fixture_->Form.get()));
}

FrozenColumnView& SelectionLookTest::ShowTab(const QString& tab) {
  QTabWidget& tabs = *fixture_->Controls.MainPanelControl;
  for (int i = 0; i < tabs.count(); ++i) {
    if (tabs.tabText(i) == tab) tabs.setCurrentIndex(i);
  }
  auto* view = static_cast<FrozenColumnView*>(tabs.currentWidget()->findChild<QTableView*>());
  view->setFocus();
  view->selectRow(1);
  return *view;
}

void SelectionLookTest::chosenRowsShowWithoutTheFocus_data() {
  QTest::addColumn<QString>("tab");
  for (const char* tab : {"Units", "Weapons", "Corpses", "Download"}) QTest::newRow(tab) << tab;
}

void SelectionLookTest::chosenRowsShowWithoutTheFocus() {
  QFETCH(QString, tab);
  FrozenColumnView& view = ShowTab(tab);
  QLineEdit* filter = fixture_->Form->findChild<QTabWidget*>()->currentWidget()->findChild<QLineEdit*>();
  filter->setFocus();
  QTRY_VERIFY(!view.hasFocus());
  for (const int column : {0, view.FrozenCount()}) {
    const QColor chosen = Shown(view, 1, column, Blank);
    const QColor other = Shown(view, 2, column, Blank);
    QVERIFY2(chosen != other, qPrintable(QString("column %1: %2").arg(column).arg(chosen.name())));
  }
}

void SelectionLookTest::currentCellHasAFrameWhileFocused_data() {
  QTest::addColumn<QString>("tab");
  QTest::addColumn<bool>("frozen");  // the current cell in a column kept in sight
  QTest::newRow("units, a column kept in sight") << "Units" << true;
  QTest::newRow("units, a column that scrolls") << "Units" << false;
  QTest::newRow("weapons, a column that scrolls") << "Weapons" << false;
}

void SelectionLookTest::currentCellHasAFrameWhileFocused() {
  QFETCH(QString, tab);
  QFETCH(bool, frozen);
  FrozenColumnView& view = ShowTab(tab);
  const int column = frozen ? 0 : view.FrozenCount();
  view.setCurrentIndex(view.model()->index(1, column));
  QTRY_VERIFY(view.hasFocus());
  const QColor focused = Shown(view, 1, column, TopEdge);
  // The next cell of the row has no frame; with the focus elsewhere, neither has this one.
  const QColor beside = Shown(view, 1, column + 1, TopEdge);
  fixture_->Controls.UnitFilter->window()
      ->findChild<QTabWidget*>()
      ->currentWidget()
      ->findChild<QLineEdit*>()
      ->setFocus();
  QTRY_VERIFY(!view.hasFocus());
  const QColor unfocused = Shown(view, 1, column, TopEdge);
  QVERIFY2(focused != beside, qPrintable(focused.name()));
  QVERIFY2(focused != unfocused, qPrintable(focused.name()));
  QCOMPARE(unfocused, Shown(view, 1, column + 1, TopEdge));
}

QTEST_MAIN(SelectionLookTest)
#include "selection_look_test.moc"
