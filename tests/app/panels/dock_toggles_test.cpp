// View > Compare and View > Plot as toggles of their docks, and the window's size, which
// no dock changes: shown, closed, moved to another side or floated. Runs on the
// offscreen platform against an archive written by the test; the commands and docks are
// found by their captions.
#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/panels/compare_panel.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

std::vector<FixtureEntry> Mod() {
  std::vector<FixtureEntry> entries;
  const char* names[] = {"VELSCOUT", "VELWARDN", "VELFORGE"};
  for (int i = 0; i < 3; ++i) {
    entries.push_back({std::string("units\\") + names[i] + ".FBI",
                       UnitText({{"UnitNumber", std::to_string(i + 1)},
                                 {"UnitName", names[i]},
                                 {"Side", "VEL"},
                                 {"BuildCostMetal", std::to_string(40 + i * 100)},
                                 {"MaxDamage", std::to_string(300 + i)}})});
  }
  return entries;
}

QString Shown(QString caption) { return caption.remove(u'&'); }

// The item captioned item of the menu captioned menu in the window's menu bar.
QAction* MenuItem(const QMainWindow& window, const QString& menu, const QString& item) {
  for (QAction* entry : window.menuBar()->actions()) {
    if (entry->menu() == nullptr || Shown(entry->text()) != menu) continue;
    for (QAction* action : entry->menu()->actions()) {
      if (Shown(action->text()) == item) return action;
    }
  }
  qFatal("no %s > %s", qPrintable(menu), qPrintable(item));
}

QDockWidget* DockTitled(const QMainWindow& window, const QString& title) {
  for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
    if (dock->windowTitle() == title) return dock;
  }
  qFatal("no dock %s", qPrintable(title));
}

}  // namespace

class DockTogglesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup() { fixture_.reset(); }
  void commandsFollowTheirDocks_data();
  void commandsFollowTheirDocks();
  void docksNeverChangeTheWindowsSize_data();
  void docksNeverChangeTheWindowsSize();
  void compareShowsItsColumnsAsWideAsTheirTexts();

 private:
  TMainForm& Form() { return *fixture_->Form; }
  void ShowUnits(const QSize& size);
  std::unique_ptr<FormFixture> fixture_;
};

void DockTogglesTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
}

void DockTogglesTest::ShowUnits(const QSize& size) {
  Form().resize(size);
  Form().show();
  Form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Form()));
  fixture_->Controls.MainPanelControl->setCurrentWidget(fixture_->Controls.UnitSheet);
  QTableView* units = fixture_->Controls.UnitView;
  units->setFocus();
  units->selectionModel()->select(QItemSelection(units->model()->index(0, 0), units->model()->index(1, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DockTogglesTest::commandsFollowTheirDocks_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QKeySequence>("key");
  QTest::newRow("compare") << "Compare" << QKeySequence(Qt::CTRL | Qt::Key_D);
  QTest::newRow("plot") << "Plot" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
}

void DockTogglesTest::commandsFollowTheirDocks() {
  QFETCH(QString, command);
  QFETCH(QKeySequence, key);
  ShowUnits(QSize(780, 560));
  QAction* toggle = MenuItem(Form(), "View", command);
  QDockWidget* dock = DockTitled(Form(), command);
  QVERIFY(toggle->isCheckable());
  QVERIFY(!toggle->isChecked());

  // The key shows the dock, and again hides it.
  QTest::keySequence(fixture_->Controls.UnitView, key);
  QVERIFY(dock->isVisible());
  QVERIFY(toggle->isChecked());
  QTest::keySequence(fixture_->Controls.UnitView, key);
  QVERIFY(dock->isHidden());
  QVERIFY(!toggle->isChecked());

  // The menu item shows it, and the dock's own close button unchecks the item.
  toggle->trigger();
  QVERIFY(dock->isVisible());
  QVERIFY(toggle->isChecked());
  dock->close();
  QVERIFY(!toggle->isChecked());
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());

  // On the Problems tab nothing can be compared or plotted, but a dock that shows closes.
  toggle->trigger();
  fixture_->Controls.MainPanelControl->setCurrentWidget(fixture_->Controls.ProblemSheet);
  QVERIFY(toggle->isEnabled());
  QTest::keySequence(fixture_->Controls.ProblemView, key);
  QVERIFY(dock->isHidden());
  QVERIFY(!toggle->isEnabled());
  fixture_->Controls.MainPanelControl->setCurrentWidget(fixture_->Controls.UnitSheet);
  QVERIFY(toggle->isEnabled());

  // A compare refused (one row chosen) leaves the item unchecked.
  if (command == "Compare") {
    fixture_->Controls.UnitView->selectRow(0);
    toggle->trigger();
    QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
    QVERIFY(dock->isHidden());
    QVERIFY(!toggle->isChecked());
  }
}

void DockTogglesTest::docksNeverChangeTheWindowsSize_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("first size") << QSize();
  QTest::newRow("larger") << QSize(780, 560);
}

void DockTogglesTest::docksNeverChangeTheWindowsSize() {
  QFETCH(QSize, size);
  ShowUnits(size.isValid() ? size : Form().size());
  const QSize before = Form().size();
  QDockWidget* compare = DockTitled(Form(), "Compare");
  QDockWidget* plot = DockTitled(Form(), "Plot");
  const auto unchanged = [&](const char* step) {
    QTest::qWait(50);  // what the layout does after the event
    QVERIFY2(Form().size() == before, step);
  };

  MenuItem(Form(), "View", "Compare")->trigger();
  QVERIFY(compare->isVisible());
  unchanged("compare shown");
  MenuItem(Form(), "View", "Plot")->trigger();
  QVERIFY(plot->isVisible());
  unchanged("plot shown");
  Form().addDockWidget(Qt::LeftDockWidgetArea, plot);
  unchanged("plot moved to the left");
  Form().addDockWidget(Qt::BottomDockWidgetArea, plot);
  unchanged("plot moved below");
  plot->setFloating(true);
  unchanged("plot floating");
  plot->setFloating(false);
  unchanged("plot docked again");
  compare->close();
  unchanged("compare closed");
  plot->close();
  unchanged("plot closed");
  MenuItem(Form(), "View", "Compare")->trigger();
  unchanged("compare shown again");
}

// The compare's columns are as wide as their texts, the last one too, and its table
// takes the dock's height below the line of counts, a line of text a key.
void DockTogglesTest::compareShowsItsColumnsAsWideAsTheirTexts() {
  ShowUnits(QSize(900, 640));
  MenuItem(Form(), "View", "Compare")->trigger();
  QDockWidget* dock = DockTitled(Form(), "Compare");
  QTableView* table = dock->findChild<ComparePanel*>()->Table();
  QTRY_VERIFY(table->isVisible());
  QTest::qWait(50);
  int columnsWidth = 0;
  for (int column = 0; column < table->model()->columnCount(); ++column) columnsWidth += table->columnWidth(column);
  // Both definitions' longest text is their archive's path: their columns are as wide,
  // and the table leaves the rest of its width empty.
  const int last = table->model()->columnCount() - 1;
  QCOMPARE(table->columnWidth(last), table->columnWidth(last - 1));
  QVERIFY2(columnsWidth < table->viewport()->width(),
           qPrintable(QString("%1 of %2").arg(columnsWidth).arg(table->viewport()->width())));
  QVERIFY(table->height() >= dock->widget()->height() * 2 / 3);
  // Every key shows, in one line each, where the dock has the room.
  const int rows = table->model()->rowCount();
  QVERIFY(table->rowViewportPosition(rows - 1) + table->rowHeight(rows - 1) <= table->viewport()->height() ||
          table->rowHeight(0) <= table->fontMetrics().height() + 8);
}

QTEST_MAIN(DockTogglesTest)
#include "dock_toggles_test.moc"
