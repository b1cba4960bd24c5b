// What the window tells a user who has not read the README: the unit named in the
// status panel only while the tables hold it. Runs on the offscreen platform against
// archives written by the test; commands are found by their captions.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// A caption as the menu shows it: without the "&" that marks its access key.
QString Shown(QString caption) { return caption.remove(QRegularExpression("&(?!&)")); }

// The window's command captioned caption (as shown); nullptr for none.
QAction* Command(const TMainForm& form, const QString& caption) {
  for (QAction* action : form.findChildren<QAction*>()) {
    if (!action->menu() && Shown(action->text()) == caption) return action;
  }
  return nullptr;
}

QAction* NeededCommand(const TMainForm& form, const QString& caption) {
  QAction* action = Command(form, caption);
  if (action == nullptr) qFatal("no command \"%s\"", qPrintable(caption));
  return action;
}

std::vector<FixtureEntry> Units(const std::string& name, int number) {
  return {{"units\\" + name + ".FBI", UnitText({{"UnitNumber", std::to_string(number)}, {"UnitName", name}})}};
}

// The table's row whose UnitName is name.
int RowNamed(const QTableView* view, const QString& name) { return FormFixture::ColumnTexts(view, 1).indexOf(name); }

}  // namespace

class GuidanceTest : public QObject {
  Q_OBJECT

 private slots:
  void unitNameGoesWithItsArchive_data();
  void unitNameGoesWithItsArchive();
};

void GuidanceTest::unitNameGoesWithItsArchive_data() {
  QTest::addColumn<bool>("closed");         // Close runs on the scout's row
  QTest::addColumn<QString>("rewritten");   // this archive is rewritten and reloaded
  QTest::addColumn<QString>("rewrittenUnit");
  QTest::addColumn<QString>("panel");
  QTest::newRow("its archive closes") << true << "" << "" << "";
  QTest::newRow("its archive reloads without it") << false << "scout.ufo" << "VELWING" << "";
  QTest::newRow("its archive reloads with it") << false << "scout.ufo" << "VELSCOUT" << "VELSCOUT";
  QTest::newRow("another archive reloads") << false << "tank.ufo" << "VELWING" << "VELSCOUT";
}

void GuidanceTest::unitNameGoesWithItsArchive() {
  QFETCH(bool, closed);
  QFETCH(QString, rewritten);
  QFETCH(QString, rewrittenUnit);
  QFETCH(QString, panel);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("scout.ufo", Units("VELSCOUT", 1)), fixture.Archive("tank.ufo", Units("VELTANK", 2))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ui.UnitView->setFocus();
  ui.UnitView->selectRow(RowNamed(ui.UnitView, "VELSCOUT"));
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  if (closed) NeededCommand(form, "Close")->trigger();
  if (!rewritten.isEmpty()) {
    fixture.Archive(rewritten, Units(rewrittenUnit.toStdString(), 3));
    QTRY_VERIFY_WITH_TIMEOUT(NeededCommand(form, "Reload")->isEnabled(), 5000);
    NeededCommand(form, "Reload")->trigger();
    QVERIFY(RowNamed(ui.UnitView, rewrittenUnit) >= 0);
  }
  QCOMPARE(ui.Panel1->text(), panel);
}

QTEST_MAIN(GuidanceTest)
#include "guidance_test.moc"
