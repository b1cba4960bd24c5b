// References in the window: a cell that names another definition shows as a link;
// Ctrl+click on it or the row menu's Go to selects that definition in its table, and
// Alt+Left goes back; the row menu's Used by lists what names a definition, and a pick
// there goes to it.
#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

const std::string GunsText =
    "// pulse and spark\n[VEL_PULSE]\n{\n\tID=41;\n\trange=380;\n\treloadtime=2;\n\t[DAMAGE] { default=155; }\n}\n"
    "[VEL_SPARK] // light\n{\n\tID=42;\n\treloadtime=0.5;\n\t[DAMAGE]\n\t{\n\t\tdefault=40;\n\t}\n}\n";
const std::string CorpsesText =
    "[VELSCOUT_DEAD]\r{\r\tworld=velworld;\r\tfeaturedead=VELSCOUT_HEAP;\r}\r[VELSCOUT_HEAP]\r{\r\tworld=velworld;\r}\r";
const std::string MenuText =
    "[MENUENTRY1]\r\n{\r\n\tUnitMenu=VELFORGE;\r\n\tMenu=1;\r\n\tButton=0;\r\n\tUnitName=VELSCOUT;\r\n}\r\n";

// Three units use VEL_PULSE; the scout also names vel_spark (in other letter case) and
// its corpse, the hawk an explosion that no archive defines; a build menu names the scout.
std::vector<FixtureEntry> Mod() {
  return {
      fixtures::File("weapons\\VELGUNS.TDF", GunsText),
      fixtures::File("features\\corpses\\VELDEAD.TDF", CorpsesText),
      fixtures::File("download\\VELFORGE.TDF", MenuText),
      fixtures::File("units\\VELSCOUT.FBI", UnitText({{"UnitName", "VELSCOUT"},
                                                      {"UnitNumber", "101"},
                                                      {"Weapon1", "VEL_PULSE"},
                                                      {"weapon2", "vel_spark"},
                                                      {"Corpse", "VELSCOUT_DEAD"}})),
      fixtures::File("units\\VELWARDN.FBI",
                     UnitText({{"UnitName", "VELWARDN"}, {"UnitNumber", "102"}, {"Weapon1", "VEL_PULSE"}})),
      fixtures::File("units\\VELHAWK.FBI", UnitText({{"UnitName", "VELHAWK"},
                                                     {"UnitNumber", "103"},
                                                     {"Weapon1", "VEL_PULSE"},
                                                     {"ExplodeAs", "VEL_NONE"}})),
  };
}

}  // namespace

class ReferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void linksShowWhereACellNamesADefinition();
  void ctrlClickFollowsALinkAndAltLeftGoesBack();
  void rowMenuGoesToWhatTheRowNamesAndListsWhatNamesIt();

 private:
  const Ui& Controls() const { return fixture_->Controls; }
  // The current row's text in nameColumn of view.
  static QString CurrentName(const QTableView* view, const QString& nameColumn) {
    return view->model()
        ->index(view->currentIndex().row(), FormFixture::ColumnNamed(view, nameColumn))
        .data()
        .toString();
  }
  // A click on the cell, scrolled into sight first.
  static void ClickCell(QTableView* view, const QModelIndex& cell, Qt::KeyboardModifiers modifiers) {
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(cell).center());
  }
  // Opens the row menu on cell and returns its items (" (off)" after one that is off);
  // triggers the one captioned pick.
  QStringList RowMenu(QTableView* view, const QModelIndex& cell, const QString& pick = {});

  std::unique_ptr<FormFixture> fixture_;
};

void ReferencesTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
  fixture_->Form->show();
  fixture_->Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fixture_->Form.get()));
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
}

void ReferencesTest::cleanup() { fixture_.reset(); }

QStringList ReferencesTest::RowMenu(QTableView* view, const QModelIndex& cell, const QString& pick) {
  // The row is chosen first, as the press of the right button chooses it.
  ClickCell(view, cell, Qt::NoModifier);
  const QPoint where = view->visualRect(cell).center();
  QStringList offered;
  QTimer::singleShot(0, this, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      offered << (action->isEnabled() ? action->text() : action->text() + " (off)");
      if (action->text() == pick) picked = action;
    }
    menu->close();
    if (picked != nullptr) picked->trigger();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, where, view->viewport()->mapToGlobal(where));
  QApplication::sendEvent(view->viewport(), &event);
  // The window is active again once the menu has gone, as on a desktop.
  fixture_->Form->activateWindow();
  if (!QTest::qWaitForWindowActive(fixture_->Form.get())) offered << "(window not active)";
  return offered;
}

void ReferencesTest::linksShowWhereACellNamesADefinition() {
  QTableView* units = Controls().UnitView;
  const QModelIndex weapon = FormFixture::CellOf(units, "UnitName", "VELSCOUT", "Weapon1");
  QVERIFY(weapon.data(Qt::FontRole).value<QFont>().underline());
  QCOMPARE(weapon.data(Qt::ForegroundRole).value<QBrush>(), QGuiApplication::palette().brush(QPalette::Link));
  QVERIFY(FormFixture::CellOf(units, "UnitName", "VELSCOUT", "Corpse").data(Qt::FontRole).value<QFont>().underline());
  // Not a key that names a definition, and an empty reference: plain.
  QVERIFY(
      !FormFixture::CellOf(units, "UnitName", "VELSCOUT", "UnitNumber").data(Qt::FontRole).value<QFont>().underline());
  QVERIFY(!FormFixture::CellOf(units, "UnitName", "VELSCOUT", "Weapon3").data(Qt::FontRole).value<QFont>().underline());
  QVERIFY(FormFixture::CellOf(Controls().CorpseView, "SName", "VELSCOUT_DEAD", "featuredead")
              .data(Qt::FontRole)
              .value<QFont>()
              .underline());
  QVERIFY(FormFixture::CellOf(Controls().DownloadView, "Menu", "1", "UnitName")
              .data(Qt::FontRole)
              .value<QFont>()
              .underline());
}

void ReferencesTest::ctrlClickFollowsALinkAndAltLeftGoesBack() {
  QTableView* units = Controls().UnitView;
  QTableView* weapons = Controls().WeaponView;
  // A filter that hides the definition gives way.
  Controls().WeaponFilter->setText("VEL_PULSE");
  const QModelIndex spark = FormFixture::CellOf(units, "UnitName", "VELSCOUT", "Weapon2");
  ClickCell(units, spark, Qt::ControlModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().WeaponSheet);
  QCOMPARE(CurrentName(weapons, "SName"), QString("VEL_SPARK"));
  QCOMPARE(weapons->selectionModel()->selectedRows().size(), 1);
  QVERIFY(Controls().WeaponFilter->text().isEmpty());

  QTest::keyClick(weapons, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
  QCOMPARE(CurrentName(units, "UnitName"), QString("VELSCOUT"));

  // A plain click only chooses the cell; a name that no archive defines says so.
  ClickCell(units, FormFixture::CellOf(units, "UnitName", "VELWARDN", "Weapon1"), Qt::NoModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
  ClickCell(units, FormFixture::CellOf(units, "UnitName", "VELHAWK", "ExplodeAs"), Qt::ControlModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
  QCOMPARE(fixture_->Dialogs.Messages, QStringList{"No open archive defines VEL_NONE."});
  // Nothing to go back to.
  QTest::keyClick(units, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
}

void ReferencesTest::rowMenuGoesToWhatTheRowNamesAndListsWhatNamesIt() {
  QTableView* units = Controls().UnitView;
  QTableView* weapons = Controls().WeaponView;
  const QModelIndex scout = FormFixture::CellOf(units, "UnitName", "VELSCOUT", "Name");
  QCOMPARE(RowMenu(units, scout, "Go to VEL_PULSE"),
           (QStringList{"&Open", "&Compare", "C&hange values...", "Cop&y", "Go to VELSCOUT_DEAD", "Go to VEL_PULSE",
                        "Go to vel_spark", "Used by (1)", "Duplicate unit...", "Delete definition"}));
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().WeaponSheet);
  QCOMPARE(CurrentName(weapons, "SName"), QString("VEL_PULSE"));

  // What nothing names: Used by (0), off.
  const QModelIndex spark = FormFixture::CellOf(weapons, "SName", "VEL_SPARK", "Name");
  QVERIFY(RowMenu(weapons, spark).contains("Used by (1)"));
  const QModelIndex hawk = FormFixture::CellOf(units, "UnitName", "VELHAWK", "Name");
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  QVERIFY(RowMenu(units, hawk).contains("Used by (0) (off)"));

  Controls().MainPanelControl->setCurrentWidget(Controls().WeaponSheet);
  QStringList listed;
  fixture_->Dialogs.DialogScripts.push_back([&listed](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>("UsedByList");
    if (list == nullptr) return false;
    for (int item = 0; item < list->count(); ++item) listed << list->item(item)->text();
    list->setCurrentRow(2);
    return true;
  });
  const QModelIndex pulse = FormFixture::CellOf(weapons, "SName", "VEL_PULSE", "Name");
  RowMenu(weapons, pulse, "Used by (3)");
  QCOMPARE(listed, (QStringList{"VELHAWK (units, Weapon1)", "VELSCOUT (units, Weapon1)", "VELWARDN (units, Weapon1)"}));
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
  QCOMPARE(CurrentName(units, "UnitName"), QString("VELWARDN"));
  // Back goes to the weapon the list was about, and from there to the scout.
  QTest::keyClick(units, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(CurrentName(weapons, "SName"), QString("VEL_PULSE"));
  QTest::keyClick(weapons, Qt::Key_Left, Qt::AltModifier);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
  QCOMPARE(CurrentName(units, "UnitName"), QString("VELSCOUT"));

  // Open, as Return does, opens the row on the Edit Page.
  RowMenu(units, FormFixture::CellOf(units, "UnitName", "VELWARDN", "Name"), "&Open");
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  QVERIFY(Controls().EditMemo->toPlainText().contains("VELWARDN"));
}

QTEST_MAIN(ReferencesTest)
#include "references_test.moc"
