// The copies that the game does not use, as the tables show them: greyed, each cell's
// tooltip naming the archive whose copy hides the row, after every open, save and close.
#include <QAction>
#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// base.hpi: the scout and the warden; mod.ufo, which ranks above it: the scout's file
// again (the same path in other letter case) and a guard that takes the warden's name.
const std::vector<FixtureEntry> BaseFiles = {
    {"units\\VELSCOUT.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}, {"Name", "Scout"}})},
    {"units\\VELWARDN.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELWARDN"}, {"Name", "Warden"}})},
};
const std::vector<FixtureEntry> ModFiles = {
    {"units\\velscout.fbi", UnitText({{"UnitNumber", "11"}, {"UnitName", "VELSCOUT"}, {"Name", "Scout Mk2"}})},
    {"units\\VELGUARD.FBI", UnitText({{"UnitNumber", "12"}, {"UnitName", "VelWardn"}, {"Name", "Guard"}})},
};

}  // namespace

class HiddenCopiesTest : public QObject {
  Q_OBJECT

 private slots:
  void hiddenRowIsGreyedAndNamesTheArchive_data();
  void hiddenRowIsGreyedAndNamesTheArchive();
  void marksFollowASaveAndAClose();

 private:
  // What a user sees of the unit row whose UnitNumber is number, in the column key:
  // its text colour (invalid: the view's own) and its tooltip.
  static QVariant ForegroundOf(const Ui& ui, const QString& number, const QString& key = "Name") {
    return FormFixture::CellOf(ui.UnitView, "UnitNumber", number, key).data(Qt::ForegroundRole);
  }
  static QString ToolTipOf(const Ui& ui, const QString& number, const QString& key = "Name") {
    return FormFixture::CellOf(ui.UnitView, "UnitNumber", number, key).data(Qt::ToolTipRole).toString();
  }
  static void VerifyGreyed(const QVariant& foreground) {
    QVERIFY(foreground.canConvert<QBrush>());
    const QColor shown = foreground.value<QBrush>().color();
    QCOMPARE(shown, QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text));
    QVERIFY(shown != QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
  }
};

void HiddenCopiesTest::hiddenRowIsGreyedAndNamesTheArchive_data() {
  QTest::addColumn<bool>("baseFirst");
  QTest::newRow("base opened first") << true;
  QTest::newRow("mod opened first") << false;
}

void HiddenCopiesTest::hiddenRowIsGreyedAndNamesTheArchive() {
  QFETCH(bool, baseFirst);
  FormFixture fixture;
  const QString base = fixture.Archive("base.hpi", BaseFiles);
  const QString mod = fixture.Archive("mod.ufo", ModFiles);
  fixture.PickAndOpen(baseFirst ? QStringList{base, mod} : QStringList{mod, base});
  fixture.Controls.MainPanelControl->setCurrentWidget(fixture.Controls.UnitSheet);
  const Ui& ui = fixture.Controls;

  // The base's scout: its file is the mod's too. The base's warden: the mod's guard
  // bears its name. Every cell of theirs says so.
  for (const QString& number : {QString("1"), QString("2")}) {
    VerifyGreyed(ForegroundOf(ui, number));
    VerifyGreyed(ForegroundOf(ui, number, "UnitNumber"));
    QCOMPARE(ToolTipOf(ui, number), QString("hidden by mod.ufo"));
    QCOMPARE(ToolTipOf(ui, number, "UnitNumber"), QString("hidden by mod.ufo"));
  }
  // The copies the game uses look as any row does, their tooltip their text.
  for (const QString& number : {QString("11"), QString("12")}) {
    QVERIFY(!ForegroundOf(ui, number).isValid());
  }
  QCOMPARE(ToolTipOf(ui, "12"), QString("Guard"));
}

void HiddenCopiesTest::marksFollowASaveAndAClose() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("base.hpi", BaseFiles), fixture.Archive("mod.ufo", ModFiles)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QCOMPARE(ToolTipOf(ui, "2"), QString("hidden by mod.ufo"));

  // The guard gets a name of its own on the Edit Page: the base's warden is the copy the
  // game uses again.
  ui.UnitView->setCurrentIndex(FormFixture::CellOf(ui.UnitView, "UnitNumber", "12", "Name"));
  form.UnitViewDblClick();
  form.EditSaveClick();  // "Edit"
  QTextCursor found = ui.EditMemo->document()->find("VelWardn", 0, QTextDocument::FindCaseSensitively);
  QVERIFY(!found.isNull());
  found.insertText("VELGUARD");
  form.EditSaveClick();  // "Save"
  QCOMPARE(fixture.Dialogs.Messages, QStringList{});
  QVERIFY(!ForegroundOf(ui, "2").isValid());
  QCOMPARE(ToolTipOf(ui, "2"), QString("Warden"));
  QCOMPARE(ToolTipOf(ui, "1"), QString("hidden by mod.ufo"));

  // Without the mod, nothing hides the base's scout.
  ui.UnitView->setCurrentIndex(FormFixture::CellOf(ui.UnitView, "UnitNumber", "11", "Name"));
  ui.Close1->trigger();
  QCOMPARE(ui.UnitView->model()->rowCount(), 2);
  QVERIFY(!ForegroundOf(ui, "1").isValid());
  QCOMPARE(ToolTipOf(ui, "1"), QString("Scout"));
}

QTEST_MAIN(HiddenCopiesTest)
#include "hidden_copies_test.moc"
