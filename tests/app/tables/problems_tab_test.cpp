// The Problems tab: the mod check's problems listed after every open and save, counted
// in the tab's caption, filtered and sorted as the tables are, and a double-click that
// opens the definition with the cursor on the line at fault.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

#include "app/tables/shown_table.h"
#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Three problems: VELSCOUT's Weapon2, VELWARDN's Corpse and the menu's UnitName name
// nothing. Names given in other letter case still count as found.
std::vector<FixtureEntry> ModWithProblems() {
  return {{"units\\VELSCOUT.FBI", UnitText({{"UnitNumber", "1"},
                                            {"UnitName", "VELSCOUT"},
                                            {"Weapon1", "vel_pulse"},
                                            {"Weapon2", "NO_SUCH_GUN"},
                                            {"Corpse", "VELSCOUT_DEAD"}})},
          {"units\\VELWARDN.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELWARDN"}, {"Corpse", "NOBODY_DEAD"}})},
          {"weapons\\VELBEAMS.TDF", Section("VEL_PULSE", {{"ID", "1"}, {"range", "400"}})},
          {"features\\corpses\\dead.tdf", Section("velscout_dead", {{"world", "all"}})},
          {"download\\VELFORGE.TDF", Section("MENUENTRY1", {{"UnitMenu", "velscout"}, {"UnitName", "VELGHOST"}})}};
}

// The row of the problems view whose Key cell is key (-1 for none).
int RowWithKey(const QTableView* view, const QString& key) {
  const int column = FormFixture::ColumnNamed(view, "Key");
  const QStringList keys = FormFixture::ColumnTexts(view, column);
  return keys.indexOf(key);
}

QString ProblemTabText(const Ui& ui) {
  return ui.MainPanelControl->tabText(ui.MainPanelControl->indexOf(ui.ProblemSheet));
}

}  // namespace

class ProblemsTabTest : public QObject {
  Q_OBJECT

 private slots:
  void listsEveryProblem();
  void doubleClickLandsOnTheLine_data();
  void doubleClickLandsOnTheLine();
  void rebuiltAfterOpenAndSave();
  void filteredAndSorted();
  void definitionsWithoutANumberAreNamedAndListedOnRequest();
};

void ProblemsTabTest::listsEveryProblem() {
  FormFixture fixture;
  const Ui& ui = fixture.Controls;
  QCOMPARE(ProblemTabText(ui), QString("Problems (0)"));
  fixture.PickAndOpen({fixture.Archive("mod.ufo", ModWithProblems())});

  QCOMPARE(ProblemTabText(ui), QString("Problems (3)"));
  QTableView* view = ui.ProblemView;
  // Counted at once; listed once the tab is shown.
  QCOMPARE(view->model()->rowCount(), 0);
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  QCOMPARE(view->model()->rowCount(), 3);
  QStringList captions;
  for (int column = 0; column < view->model()->columnCount(); ++column) {
    captions.append(view->model()->headerData(column, Qt::Horizontal).toString());
  }
  QCOMPARE(captions, QStringList({"Kind", "Definition", "Key", "Value", "File", "Archive", "Sentence"}));
  const int weapon = RowWithKey(view, "Weapon2");
  QVERIFY(weapon >= 0);
  const auto cell = [view, weapon](const char* caption) {
    return view->model()->index(weapon, FormFixture::ColumnNamed(view, caption)).data().toString();
  };
  QCOMPARE(cell("Kind"), QString("Unknown weapon"));
  QCOMPARE(cell("Definition"), QString("VELSCOUT"));
  QCOMPARE(cell("Value"), QString("NO_SUCH_GUN"));
  QCOMPARE(cell("File"), QString("units\\VELSCOUT.FBI"));
  QVERIFY(cell("Archive").endsWith("mod.ufo"));
  QVERIFY(!cell("Sentence").isEmpty());
  // The status bar leaves the count to the tab while no filter narrows it.
  QVERIFY(!ui.Panel2->text().contains("problem"));
}

void ProblemsTabTest::doubleClickLandsOnTheLine_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("line");  // the line the cursor is on
  QTest::addColumn<QString>("file");
  QTest::newRow("unit's weapon") << "Weapon2"
                                 << "\tWeapon2=NO_SUCH_GUN;"
                                 << "units\\VELSCOUT.FBI";
  QTest::newRow("unit's corpse") << "Corpse"
                                 << "\tCorpse=NOBODY_DEAD;"
                                 << "units\\VELWARDN.FBI";
  QTest::newRow("menu's unit") << "UnitName"
                               << "\tUnitName=VELGHOST;"
                               << "download\\VELFORGE.TDF";
}

void ProblemsTabTest::doubleClickLandsOnTheLine() {
  QFETCH(QString, key);
  QFETCH(QString, line);
  QFETCH(QString, file);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", ModWithProblems())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTableView* view = ui.ProblemView;
  const int row = RowWithKey(view, key);
  QVERIFY(row >= 0);

  // On the cell of the Key column, clear of the first column laid over the left edge.
  const QModelIndex cell = view->model()->index(row, FormFixture::ColumnNamed(view, "Key"));
  view->scrollTo(cell);
  const QPoint centre = view->visualRect(cell).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);

  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.EditSheet);
  QVERIFY2(ui.EditSheetLabel->text().contains(file), qPrintable(ui.EditSheetLabel->text()));
  QCOMPARE(ui.EditMemo->textCursor().block().text(), line);
  // The definition's header line shows above it, not scrolled out of sight.
  QTextBlock header = ui.EditMemo->textCursor().block();
  while (header.isValid() && !header.text().startsWith('[')) header = header.previous();
  QVERIFY(header.isValid());
  QVERIFY2(ui.EditMemo->verticalScrollBar()->value() <= header.blockNumber(),
           qPrintable(QString("top line %1, header line %2")
                          .arg(ui.EditMemo->verticalScrollBar()->value())
                          .arg(header.blockNumber())));

  // Back from the Edit Page, the Problems tab shows again.
  form.EditCancelClick();
  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.ProblemSheet);
}

// A unit without UnitNumber is counted in the status bar and named on the Problems tab,
// and View > "List definitions without a number" lists it, to be opened from its row.
void ProblemsTabTest::definitionsWithoutANumberAreNamedAndListedOnRequest() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  const std::vector<FixtureEntry> mod{
      {"units\\VELSCOUT.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}})},
      {"units\\VELGHOST.FBI", "[UNITINFO] // number to come\r\n{\r\n\tUnitName=VELGHOST;\r\n}\r\n"}};
  fixture.PickAndOpen({fixture.Archive("mod.ufo", mod)});
  QVERIFY2(ui.Panel2->text().startsWith("1 unit, 1 more not listed"), qPrintable(ui.Panel2->text()));
  QCOMPARE(ProblemTabText(ui), QString("Problems (1)"));
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  const int notListed = RowWithKey(ui.ProblemView, "UnitNumber");
  QCOMPARE(
      ui.ProblemView->model()->index(notListed, FormFixture::ColumnNamed(ui.ProblemView, "Sentence")).data().toString(),
      QString("Unit file units\\VELGHOST.FBI has no UnitNumber, so the Units table does not list it."));

  ui.ListUnnumbered1->trigger();
  QVERIFY(ui.ListUnnumbered1->isChecked());
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList({"VELGHOST", "VELSCOUT"}));
  QVERIFY2(ui.Panel2->text().startsWith("2 units, 1 of them without a number"), qPrintable(ui.Panel2->text()));
  QCOMPARE(ProblemTabText(ui), QString("Problems (0)"));

  // Its row opens it like any other.
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  ui.UnitView->selectRow(0);
  form.UnitViewDblClick();
  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.EditSheet);
  QVERIFY(ui.EditSheetLabel->text().contains("units\\VELGHOST.FBI"));
  form.EditCancelClick();

  ui.ListUnnumbered1->trigger();
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList({"VELSCOUT"}));
  QCOMPARE(ProblemTabText(ui), QString("Problems (1)"));
}

void ProblemsTabTest::rebuiltAfterOpenAndSave() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", ModWithProblems())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  QCOMPARE(ProblemTabText(ui), QString("Problems (3)"));

  // A second archive brings the missing weapon.
  const std::vector<FixtureEntry> more{{"weapons\\MORE.TDF", Section("no_such_gun", {{"ID", "2"}})}};
  fixture.PickAndOpen({fixture.Archive("more.ufo", more)});
  QCOMPARE(ProblemTabText(ui), QString("Problems (2)"));

  // A saved edit mends the corpse.
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  ui.ProblemView->selectRow(RowWithKey(ui.ProblemView, "Corpse"));
  form.ProblemViewDblClick();
  form.EditSaveClick();  // "Edit"
  QTextCursor found = ui.EditMemo->document()->find("NOBODY_DEAD");
  QVERIFY(!found.isNull());
  found.insertText("VELSCOUT_DEAD");
  form.EditSaveClick();  // "Save"
  QVERIFY2(fixture.Dialogs.Messages.isEmpty(), qPrintable(fixture.Dialogs.Messages.join('\n')));
  QCOMPARE(ProblemTabText(ui), QString("Problems (1)"));
  QCOMPARE(RowWithKey(ui.ProblemView, "Corpse"), -1);
}

void ProblemsTabTest::filteredAndSorted() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", ModWithProblems())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.ProblemSheet);
  QTableView* view = ui.ProblemView;
  const int keyColumn = FormFixture::ColumnNamed(view, "Key");

  form.ProblemViewColumnClick(keyColumn);
  QCOMPARE(FormFixture::ColumnTexts(view, keyColumn), QStringList({"Corpse", "UnitName", "Weapon2"}));

  ui.ProblemFilter->setText("Kind~weapon");
  QCOMPARE(FormFixture::ColumnTexts(view, keyColumn), QStringList{"Weapon2"});
  QVERIFY2(ui.Panel2->text().contains("1 of 3 problems shown"), qPrintable(ui.Panel2->text()));
  // The caption counts every problem, shown or not.
  QCOMPARE(ProblemTabText(ui), QString("Problems (3)"));
}

QTEST_MAIN(ProblemsTabTest)
#include "problems_tab_test.moc"
