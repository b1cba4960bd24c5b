// The compare and plot docks in the window: View > Compare (Ctrl+D) and the row menu
// on the chosen rows, the message for too few or too many, a compare cell opening its
// definition on the Edit Page at the key's line (asking first about another file's
// changed text), the compare following a save, a reload and a close, the plot of the
// rows a filter shows, a click and a rubber band choosing rows, the table's chosen rows
// marked in the plot, and the docks remembered between runs. Runs on the offscreen
// platform against archives written by the test; controls are found by object name.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "app/panels/compare_panel.h"
#include "app/panels/compare_table_model.h"
#include "app/panels/plot_panel.h"
#include "app/panels/scatter_chart_view.h"
#include "app/tables/frozen_column_view.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// A hand-written unit: comments before the header and after it, a block comment on a
// line of its own, a comment after a value, a key in lower case and a Latin-1 byte.
const std::string ScoutText =
    "// Velari scout: fast, thin armour\r\n"  // 0
    "[UNITINFO] // light\r\n"                 // 1
    "{\r\n"                                   // 2
    "\tUnitNumber=1;\r\n"                     // 3
    "\tUnitName=VELSCOUT;\r\n"                // 4
    "\tSide=VEL;\r\n"                         // 5
    "\t/* cost raised in pass 2 */\r\n"       // 6
    "\tBuildCostMetal=44; // was 40\r\n"      // 7
    "\tmaxdamage=310;\r\n"                    // 8
    "\tName=\xC9"
    "claireur;\r\n"  // 9
    "}\r\n";

std::string Unit(int number, const std::string& name, const std::string& side, const std::string& cost,
                 const std::string& damage) {
  Keys keys{{"UnitNumber", std::to_string(number)}, {"UnitName", name}, {"Side", side}, {"BuildCostMetal", cost}};
  if (!damage.empty()) keys.emplace_back("MaxDamage", damage);  // a unit without the key
  keys.emplace_back("Name", name + " walker");
  return UnitText(keys);
}

// Ten units listed, eight of them plotted by cost and strength (the peon lacks MaxDamage
// and the brute's cost is a word), and a draft without a number.
std::vector<FixtureEntry> Mod(const std::string& warden = Unit(2, "VELWARDN", "VEL", "120", "2250")) {
  std::vector<FixtureEntry> entries{
      {"units\\VELSCOUT.FBI", ScoutText},
      {"units\\VELWARDN.FBI", warden},
      {"units\\VELFORGE.FBI", Unit(3, "VELFORGE", "VEL", "760", "3400")},
      {"units\\ARMPEON.FBI", Unit(4, "ARMPEON", "ARM", "55", "")},
      {"units\\ARMBRUTE.FBI", Unit(5, "ARMBRUTE", "ARM", "lots", "1200")},
      // Without a number: listed only on demand.
      {"units\\VELDRAFT.FBI",
       UnitText({{"UnitName", "VELDRAFT"}, {"Side", "VEL"}, {"BuildCostMetal", "10"}, {"MaxDamage", "100"}})},
      {"weapons\\VELGUNS.TDF", Section("VEL_PULSE", {{"ID", "1"}, {"range", "400"}, {"default", "30"}}) +
                                   "// the long one\r\n" +
                                   Section("VEL_LANCE", {{"ID", "2"}, {"range", "1150"}, {"default", "250"}})},
  };
  for (int number = 6; number <= 10; ++number) {
    const std::string name = (number < 10 ? "VELU0" : "VELU") + std::to_string(number);
    entries.push_back({"units\\" + name + ".FBI",
                       Unit(number, name, "VEL", std::to_string(100 + number), std::to_string(500 + number))});
  }
  return entries;
}

// The report rows of UnitView's rows named (UnitName), in the view's order.
int ViewRowNamed(const QTableView* view, const QString& name) {
  return FormFixture::ColumnTexts(view, 1).indexOf(name);
}

// The index in compare's keys of the key named key, letter case ignored; -1 for none.
int KeyIndex(const DefinitionCompare& compare, const QString& key) {
  for (std::size_t i = 0; i < compare.Keys().size(); ++i) {
    if (QString::fromLatin1(compare.Keys()[i].Key).compare(key, Qt::CaseInsensitive) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

QStringList DefinitionNames(const DefinitionCompare& compare) {
  QStringList names;
  for (const ComparedDefinition& definition : compare.Definitions()) names << QString::fromLatin1(definition.Name);
  return names;
}

// What the compare shows for a key of a definition.
QString CellText(const DefinitionCompare& compare, const QString& key, int definition) {
  const int index = KeyIndex(compare, key);
  if (index < 0) return QStringLiteral("(no key)");
  return QString::fromLatin1(
      compare.Keys()[static_cast<std::size_t>(index)].Cells[static_cast<std::size_t>(definition)].Text());
}

// The names of the rows chosen in view (UnitName), top to bottom.
QStringList ChosenNames(const QTableView* view) {
  QModelIndexList rows = view->selectionModel()->selectedRows(1);
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList names;
  for (const QModelIndex& index : rows) names << index.data().toString();
  return names;
}

}  // namespace

class PanelDocksTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ctrlDComparesTheChosenRows_data();
  void ctrlDComparesTheChosenRows();
  void rowMenuComparesFromEveryPartOfTheTable_data();
  void rowMenuComparesFromEveryPartOfTheTable();
  void compareAndPlotWorkOnListingsOnly();
  void doubleClickOpensTheKeysLineBesideTheDock_data();
  void doubleClickOpensTheKeysLineBesideTheDock();
  void weightListGivesWayToTheDefinition();
  void openingAnotherFileAsksAboutTheChangedText_data();
  void openingAnotherFileAsksAboutTheChangedText();
  void compareFollowsTheTables_data();
  void compareFollowsTheTables();
  void plotShowsTheRowsTheFilterShows_data();
  void plotShowsTheRowsTheFilterShows();
  void plotFollowsTheTableInFront();
  void clickOnAPointChoosesItsRow();
  void rubberBandChoosesTheRowsInside();
  void chosenRowsAreMarkedInThePlot();
  void docksKeepTheResizeRules();
  void docksAreRememberedBetweenRuns();

 private:
  TMainForm& Form() { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }
  ComparePanel& Compare() { return *Form().findChild<ComparePanel*>(); }
  PlotPanel& Plot() { return *Form().findChild<PlotPanel*>(); }
  void ShowWindow();
  void ShowUnits();
  // Chooses the units named, as Ctrl-clicks would.
  void Choose(const QStringList& names);
  void CompareUnits(const QStringList& names);
  // Double-clicks the compare's cell of key and definition.
  void DoubleClickCell(const QString& key, int definition);
  int EditorLine() const { return Controls().EditMemo->textCursor().blockNumber(); }

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
};

void PanelDocksTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", Mod());
  fixture_->PickAndOpen({archive_});
}

void PanelDocksTest::cleanup() { fixture_.reset(); }

void PanelDocksTest::ShowWindow() {
  Form().resize(780, 560);
  Form().show();
  Form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Form()));
}

void PanelDocksTest::ShowUnits() {
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  Controls().UnitView->setFocus();
}

void PanelDocksTest::Choose(const QStringList& names) {
  QItemSelectionModel* selection = Controls().UnitView->selectionModel();
  selection->clearSelection();
  for (const QString& name : names) {
    const int row = ViewRowNamed(Controls().UnitView, name);
    QVERIFY2(row >= 0, qPrintable(name));
    selection->setCurrentIndex(Controls().UnitView->model()->index(row, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void PanelDocksTest::CompareUnits(const QStringList& names) {
  ShowUnits();
  Choose(names);
  Controls().Compare1->trigger();
  QVERIFY(!Controls().CompareDock->isHidden());
}

void PanelDocksTest::DoubleClickCell(const QString& key, int definition) {
  QTableView* table = Compare().Table();
  const int index = KeyIndex(Compare().Current(), key);
  QVERIFY2(index >= 0, qPrintable(key));
  int row = -1;
  for (int i = 0; i < table->model()->rowCount(); ++i) {
    if (table->model()->index(i, CompareTableModel::KeyColumn).data().toString().compare(key, Qt::CaseInsensitive) ==
        0) {
      row = i;
    }
  }
  QVERIFY(row >= 0);
  const QModelIndex cell = table->model()->index(row, CompareTableModel::FirstDefinitionColumn + definition);
  table->scrollTo(cell);
  const QPoint centre = table->visualRect(cell).center();
  // A double-click as the toolkit delivers it: a click, then the second press.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
}

void PanelDocksTest::ctrlDComparesTheChosenRows_data() {
  QTest::addColumn<QStringList>("chosen");
  QTest::addColumn<QString>("message");  // empty: the compare shows them
  const QStringList all{"VELSCOUT", "VELWARDN", "VELFORGE", "ARMPEON", "ARMBRUTE",
                        "VELU06",   "VELU07",   "VELU08",   "VELU09"};
  const QString start = QStringLiteral(
      "Compare shows 2 to 8 definitions side by side: select their rows (Ctrl- or Shift-click for several); ");
  QTest::newRow("none") << QStringList() << start + "no row is selected.";
  QTest::newRow("one") << QStringList{"VELWARDN"} << start + "1 row is selected.";
  QTest::newRow("two") << QStringList{"VELWARDN", "VELSCOUT"} << QString();
  QTest::newRow("eight") << all.mid(0, 8) << QString();
  QTest::newRow("nine") << all << start + "9 rows are selected.";
}

// The chosen rows side by side, in the table's order, or a message and no change.
void PanelDocksTest::ctrlDComparesTheChosenRows() {
  QFETCH(QStringList, chosen);
  QFETCH(QString, message);
  ShowWindow();
  // A compare shown before: a refused one leaves it as it was.
  CompareUnits({"VELFORGE", "ARMPEON"});
  ShowUnits();
  Choose(chosen);
  QTest::keyClick(Controls().UnitView, Qt::Key_D, Qt::ControlModifier);

  QStringList expected;
  for (const QString& name : FormFixture::ColumnTexts(Controls().UnitView, 1)) {
    if (chosen.contains(name)) expected << name;
  }
  if (message.isEmpty()) {
    QVERIFY(fixture_->Dialogs.Messages.isEmpty());
    QCOMPARE(DefinitionNames(Compare().Current()), expected);
  } else {
    QCOMPARE(fixture_->Dialogs.Messages, QStringList{message});
    QCOMPARE(DefinitionNames(Compare().Current()), (QStringList{"VELFORGE", "ARMPEON"}));
  }
  QVERIFY(!Controls().CompareDock->isHidden());
  QVERIFY(Controls().CompareDock->isVisible());
}

void PanelDocksTest::rowMenuComparesFromEveryPartOfTheTable_data() {
  QTest::addColumn<bool>("frozenPart");
  QTest::newRow("a column that scrolls") << false;
  QTest::newRow("a column kept in sight") << true;
}

// A right-click on a chosen row offers Open, Compare, Change values and Copy first; Compare
// compares the chosen rows; the header keeps its own menu of columns.
void PanelDocksTest::rowMenuComparesFromEveryPartOfTheTable() {
  QFETCH(bool, frozenPart);
  ShowWindow();
  ShowUnits();
  Choose({"VELSCOUT", "VELFORGE"});
  auto* units = static_cast<FrozenColumnView*>(Controls().UnitView);
  QTableView* clicked = frozenPart ? units->FrozenColumn() : units;
  const QModelIndex cell = clicked->model()->index(ViewRowNamed(units, "VELFORGE"), frozenPart ? 0 : 3);
  const QPoint where = clicked->visualRect(cell).center();

  QStringList offered;
  QTimer::singleShot(0, this, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    QAction* compare = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      offered << action->text();
      if (action->text() == "&Compare") compare = action;
    }
    menu->close();
    if (compare != nullptr) compare->trigger();  // as a click on it
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, where, clicked->viewport()->mapToGlobal(where));
  QApplication::sendEvent(clicked->viewport(), &event);
  QCOMPARE(offered.mid(0, 4), (QStringList{"&Open", "&Compare", "C&hange values...", "Cop&y"}));
  QCOMPARE(DefinitionNames(Compare().Current()), (QStringList{"VELSCOUT", "VELFORGE"}));

  QString headerMenu;
  QTimer::singleShot(0, this, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    headerMenu = popup->objectName();
    popup->close();
  });
  QHeaderView* header = clicked->horizontalHeader();
  const QPoint onHeader(header->sectionViewportPosition(0) + 5, header->height() / 2);
  QContextMenuEvent onHeaderEvent(QContextMenuEvent::Mouse, onHeader, header->viewport()->mapToGlobal(onHeader));
  QApplication::sendEvent(header->viewport(), &onHeaderEvent);
  QCOMPARE(headerMenu, QStringLiteral("ColumnMenu"));
}

// Only a listing's table has rows to compare and plot: not the Problems tab, not the
// Edit Page.
void PanelDocksTest::compareAndPlotWorkOnListingsOnly() {
  const QList<QWidget*> listings{Controls().UnitSheet, Controls().WeaponSheet, Controls().DownloadSheet,
                                 Controls().CorpseSheet};
  for (QWidget* sheet : listings) {
    Controls().MainPanelControl->setCurrentWidget(sheet);
    QVERIFY(Controls().Compare1->isEnabled());
    QVERIFY(Controls().Plot1->isEnabled());
  }
  Controls().MainPanelControl->setCurrentWidget(Controls().ProblemSheet);
  QVERIFY(!Controls().Compare1->isEnabled());
  QVERIFY(!Controls().Plot1->isEnabled());
  ShowUnits();
  Controls().UnitView->selectRow(0);
  Form().UnitViewDblClick();
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  QVERIFY(!Controls().Compare1->isEnabled());
  QVERIFY(!Controls().Plot1->isEnabled());
}

void PanelDocksTest::doubleClickOpensTheKeysLineBesideTheDock_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<int>("definition");
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("line");
  QTest::newRow("key in lower case") << "MaxDamage" << 0 << "units\\VELSCOUT.FBI" << 8;
  QTest::newRow("value before a comment") << "BuildCostMetal" << 0 << "units\\VELSCOUT.FBI" << 7;
  QTest::newRow("latin-1 value") << "Name" << 0 << "units\\VELSCOUT.FBI" << 9;
  QTest::newRow("second definition") << "MaxDamage" << 1 << "units\\ARMPEON.FBI" << 0;  // lacks it: the header
  QTest::newRow("third definition") << "Side" << 2 << "units\\VELWARDN.FBI" << 4;
}

// A double-click on a compare cell opens its definition on the Edit Page with the cursor
// on the key's line; the compare stays open beside the page, and opens another file
// from there.
void PanelDocksTest::doubleClickOpensTheKeysLineBesideTheDock() {
  QFETCH(QString, key);
  QFETCH(int, definition);
  QFETCH(QString, file);
  QFETCH(int, line);
  ShowWindow();
  Form().UnitViewColumnClick(0);  // by number: scout, warden, ..., peon
  CompareUnits({"VELSCOUT", "ARMPEON", "VELWARDN"});
  QCOMPARE(DefinitionNames(Compare().Current()), (QStringList{"VELSCOUT", "VELWARDN", "ARMPEON"}));
  // The compare's order is the table's; the cases name the definitions in this order.
  const int shownAs[] = {0, 2, 1};
  DoubleClickCell(key, shownAs[definition]);

  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  QCOMPARE(QString::fromStdString(Form().Edit().EditEntry()->UnpackedFile), file);
  QCOMPARE(EditorLine(), line);
  QVERIFY(Controls().CompareDock->isVisible());
  QVERIFY(Controls().EditMemo->isReadOnly());
  // A save of the page goes to the units.
  QCOMPARE(Form().Edit().EditTable(), &fixture_->Work.UnitFiles);

  // From the page, another cell opens its file in place of the first.
  DoubleClickCell("UnitNumber", shownAs[(definition + 1) % 3]);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  const QString other =
      QStringList{"units\\VELSCOUT.FBI", "units\\ARMPEON.FBI", "units\\VELWARDN.FBI"}[(definition + 1) % 3];
  QCOMPARE(QString::fromStdString(Form().Edit().EditEntry()->UnpackedFile), other);
  QVERIFY(Controls().EditMemo->toPlainText().startsWith(other.contains("SCOUT") ? "// Velari" : "[UNITINFO]"));
  QVERIFY(Controls().EditMemo->textCursor().block().text().contains("UnitNumber="));
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
  // Cancel goes back to the table the page was first opened from.
  Form().EditCancelClick();
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);
}

// The editor holds the weight list (Ctrl+S on a locked page) over the file it showed:
// a cell of that file opens the file again rather than moving within the list.
void PanelDocksTest::weightListGivesWayToTheDefinition() {
  ShowWindow();
  CompareUnits({"VELSCOUT", "VELWARDN"});
  DoubleClickCell("MaxDamage", 0);
  Controls().Save1->trigger();  // the weight list, on a locked page
  QVERIFY(!Controls().EditMemo->toPlainText().contains("maxdamage=310;"));
  DoubleClickCell("BuildCostMetal", 0);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  QVERIFY(Controls().EditMemo->toPlainText().startsWith("// Velari scout"));
  QCOMPARE(EditorLine(), 7);
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

void PanelDocksTest::openingAnotherFileAsksAboutTheChangedText_data() {
  QTest::addColumn<SaveAnswer>("answer");
  QTest::addColumn<QString>("shownAfter");  // the file the page shows afterwards
  QTest::addColumn<bool>("savedOnDisk");
  QTest::newRow("save") << SaveAnswer::Save << "units\\VELWARDN.FBI" << true;
  QTest::newRow("discard") << SaveAnswer::Discard << "units\\VELWARDN.FBI" << false;
  QTest::newRow("cancel") << SaveAnswer::Cancel << "units\\VELSCOUT.FBI" << false;
}

// The page holds a changed text of another file: opening from the compare asks first,
// as Cancel would; on the page's own file it only moves the cursor and keeps the text.
void PanelDocksTest::openingAnotherFileAsksAboutTheChangedText() {
  QFETCH(SaveAnswer, answer);
  QFETCH(QString, shownAfter);
  QFETCH(bool, savedOnDisk);
  ShowWindow();
  CompareUnits({"VELSCOUT", "VELWARDN"});
  DoubleClickCell("MaxDamage", 0);
  Form().EditSaveClick();  // "Edit"
  QTextCursor found = Controls().EditMemo->document()->find("maxdamage=310;");
  QVERIFY(!found.isNull());
  found.insertText("maxdamage=999;");
  // The same file: the cursor moves, the typed text stays, nothing is asked.
  DoubleClickCell("Side", 0);
  QCOMPARE(EditorLine(), 5);
  QVERIFY(Controls().EditMemo->toPlainText().contains("maxdamage=999;"));
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());

  fixture_->Dialogs.Answers.push_back(answer);
  DoubleClickCell("MaxDamage", 1);
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY2(fixture_->Dialogs.Questions.front().contains("VELSCOUT.FBI"),
           qPrintable(fixture_->Dialogs.Questions.front()));
  QCOMPARE(QString::fromStdString(Form().Edit().EditEntry()->UnpackedFile), shownAfter);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  if (answer == SaveAnswer::Cancel) {
    QVERIFY(Controls().EditMemo->toPlainText().contains("maxdamage=999;"));
    QVERIFY(!Controls().EditMemo->isReadOnly());
  } else {
    QCOMPARE(EditorLine(), 6);  // the warden's MaxDamage
    QVERIFY(!Controls().EditMemo->toPlainText().contains("999"));
  }
  bool onDisk = false;
  for (const auto& entry : fixtures::ReadArchive(archive_.toStdString())) {
    if (entry.Path == "units\\VELSCOUT.FBI") onDisk = entry.Bytes.find("maxdamage=999;") != std::string::npos;
  }
  QCOMPARE(onDisk, savedOnDisk);
  // The compare shows what the tables hold.
  QCOMPARE(CellText(Compare().Current(), "MaxDamage", 0), savedOnDisk ? QString("999") : QString("310"));
}

void PanelDocksTest::compareFollowsTheTables_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QStringList>("compared");
  QTest::addColumn<QStringList>("names");  // afterwards
  QTest::addColumn<QString>("wardenDamage");
  QTest::addColumn<QString>("summary");
  const QStringList two{"VELSCOUT", "VELWARDN"};
  QTest::newRow("save on the Edit Page") << "save" << two << two << "2400 (+2090, +674%)"
                                         << "2 definitions; 8 of 58 keys differ";
  QTest::newRow("reload after a change on disk") << "reload" << two << two << "1800 (+1490, +481%)"
                                                 << "2 definitions; 8 of 58 keys differ";
  QTest::newRow("close of the archive") << "close" << two << QStringList() << QString()
                                        << "The definitions compared are no longer listed: VELSCOUT, VELWARDN.";
  QTest::newRow("definitions without a number no longer listed")
      << "unnumbered" << QStringList{"VELSCOUT", "VELWARDN", "VELDRAFT"} << two << "2250 (+1940, +626%)"
      << "2 definitions; 8 of 58 keys differ. No longer listed: VELDRAFT";
}

// The compare shows the definitions as the tables now hold them after a save, a
// reload, a close or a change of what the tables list.
void PanelDocksTest::compareFollowsTheTables() {
  QFETCH(QString, change);
  QFETCH(QStringList, compared);
  QFETCH(QStringList, names);
  QFETCH(QString, wardenDamage);
  QFETCH(QString, summary);
  ShowWindow();
  if (change == "unnumbered") Controls().ListUnnumbered1->trigger();  // the draft is listed
  Form().UnitViewColumnClick(1);                                      // by name: the draft among the others
  CompareUnits(compared);
  QCOMPARE(Compare().Current().Definitions().size(), static_cast<std::size_t>(compared.size()));
  if (change == "save") {
    DoubleClickCell("MaxDamage", 1);
    Form().EditSaveClick();  // "Edit"
    QTextCursor found = Controls().EditMemo->document()->find("MaxDamage=2250;");
    QVERIFY(!found.isNull());
    found.insertText("MaxDamage=2400;");
    Form().EditSaveClick();  // "Save"
    QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  } else if (change == "reload") {
    fixture_->Archive("mod.ufo", Mod(Unit(2, "VELWARDN", "VEL", "120", "1800")));
    fixture_->PickAndOpen({archive_});  // picked again after a change: read again
  } else if (change == "close") {
    Controls().Close1->trigger();
  } else {
    Controls().ListUnnumbered1->trigger();
  }
  QCOMPARE(DefinitionNames(Compare().Current()), names);
  if (!names.isEmpty()) QCOMPARE(CellText(Compare().Current(), "MaxDamage", 1), wardenDamage);
  QCOMPARE(Compare().findChild<QLabel*>(QStringLiteral("compareSummary"))->text(), summary);
  QVERIFY(Controls().CompareDock->isVisible());
}

void PanelDocksTest::plotShowsTheRowsTheFilterShows_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<int>("points");
  QTest::addColumn<QString>("summary");
  QTest::newRow("every row") << "" << 8 << "8 points; 2 rows left out (1 without a value, 1 not a number)";
  QTest::newRow("one side") << "Side=VEL" << 8 << "8 points";
  QTest::newRow("cheap ones") << "BuildCostMetal<200" << 7 << "7 points; 1 row left out (1 without a value)";
  QTest::newRow("none") << "VELNOTHING" << 0 << "0 points";
}

// The plot shows a point for each row shown whose two cells are numbers, and counts
// the others; it follows the filter as it is typed.
void PanelDocksTest::plotShowsTheRowsTheFilterShows() {
  QFETCH(QString, filter);
  QFETCH(int, points);
  QFETCH(QString, summary);
  ShowWindow();
  ShowUnits();
  QTest::keyClick(Controls().UnitView, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  // Qt Test's release of Shift still carries Shift, which the application then takes
  // as held for the tests that follow: a release without it lets go.
  QTest::keyRelease(Controls().UnitView, Qt::Key_Shift);
  QVERIFY(Controls().PlotDock->isVisible());
  QCOMPARE(Plot().Plot().Points.size(), std::size_t{8});
  QCOMPARE(Plot().Plot().Title, std::string("units: MaxDamage against BuildCostMetal"));

  Controls().UnitFilter->setText(filter);
  QTRY_COMPARE(Plot().findChild<QLabel*>(QStringLiteral("plotSummary"))->text(), summary);
  QCOMPARE(Plot().Chart()->PointCount(), points);
  QCOMPARE(static_cast<int>(Plot().Plot().Points.size()), points);
  // Each point is a row the table shows.
  const QStringList shown = FormFixture::ColumnTexts(Controls().UnitView, 1);
  for (const PlotPoint& point : Plot().Plot().Points) QVERIFY(shown.contains(QString::fromLatin1(point.Name)));
}

// The plot shows the table in front, and stays with the last one on the Problems tab
// and the Edit Page; a sort, a save and a load keep it whole.
void PanelDocksTest::plotFollowsTheTableInFront() {
  ShowWindow();
  ShowUnits();
  Controls().Plot1->trigger();
  Controls().MainPanelControl->setCurrentWidget(Controls().WeaponSheet);
  QCOMPARE(QString::fromStdString(Plot().Plot().Title), QString("weapons: default against Range"));
  QCOMPARE(Plot().Plot().Points.size(), std::size_t{2});
  Controls().MainPanelControl->setCurrentWidget(Controls().ProblemSheet);
  QCOMPARE(QString::fromStdString(Plot().Plot().Title), QString("weapons: default against Range"));

  ShowUnits();
  QCOMPARE(Plot().Plot().Points.size(), std::size_t{8});
  Form().UnitViewColumnClick(4);  // another order: the same points
  QTRY_COMPARE(Plot().Chart()->PointCount(), 8);
  // A unit of another archive comes with the load.
  fixture_->PickAndOpen({fixture_->Archive("more.ufo",
                                           {{"units\\VELMORE.FBI", Unit(11, "VELMORE", "VEL", "90", "700")}})});
  QTRY_COMPARE(Plot().Chart()->PointCount(), 9);
  // A save that makes a unit's strength a word: it leaves the plot.
  Controls().UnitView->selectRow(ViewRowNamed(Controls().UnitView, "VELMORE"));
  Form().UnitViewDblClick();
  Form().EditSaveClick();  // "Edit"
  QTextCursor found = Controls().EditMemo->document()->find("MaxDamage=700;");
  QVERIFY2(!found.isNull(), qPrintable(Controls().EditMemo->toPlainText()));
  found.insertText("MaxDamage=strong;");
  Form().EditSaveClick();  // "Save"
  QCOMPARE(Plot().Plot().Points.size(), std::size_t{8});
  QCOMPARE(Plot().Plot().LeftOut.NotNumber, 2);
  QTRY_COMPARE(Plot().Chart()->PointCount(), 8);
}

// A click on a point chooses its row in the table, as the user finds it there.
void PanelDocksTest::clickOnAPointChoosesItsRow() {
  ShowWindow();
  ShowUnits();
  Form().UnitViewColumnClick(1);  // by name: the rows no longer in the file's order
  Controls().Plot1->trigger();
  ScatterChartView& chart = *Plot().Chart();
  QTRY_VERIFY(chart.isVisible() && chart.width() > 0);
  for (const char* name : {"VELFORGE", "VELSCOUT"}) {
    int point = -1;
    for (std::size_t i = 0; i < Plot().Plot().Points.size(); ++i) {
      if (Plot().Plot().Points[i].Name == name) point = static_cast<int>(i);
    }
    QVERIFY(point >= 0);
    QTest::mouseClick(chart.viewport(), Qt::LeftButton, {}, chart.PositionOf(point));
    QCOMPARE(ChosenNames(Controls().UnitView), QStringList{name});
    const QModelIndex current = Controls().UnitView->currentIndex();
    QCOMPARE(current.siblingAtColumn(1).data().toString(), QString(name));
    QCOMPARE(chart.SelectedPoints(), QList<int>{point});
  }
}

// A rubber band round every point chooses every plotted row; one round nothing chooses none.
void PanelDocksTest::rubberBandChoosesTheRowsInside() {
  ShowWindow();
  ShowUnits();
  Controls().UnitFilter->setText("Side=VEL");
  Controls().Plot1->trigger();
  ScatterChartView& chart = *Plot().Chart();
  QTRY_VERIFY(chart.isVisible() && chart.width() > 0);
  QRect around;
  for (int point = 0; point < chart.PointCount(); ++point) around |= QRect(chart.PositionOf(point), QSize(1, 1));
  around.adjust(-3, -3, 3, 3);
  QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, around.topLeft());
  QTest::mouseMove(chart.viewport(), around.center());
  QTest::mouseMove(chart.viewport(), around.bottomRight());
  QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, around.bottomRight());
  QStringList plotted;
  for (const PlotPoint& point : Plot().Plot().Points) plotted << QString::fromLatin1(point.Name);
  std::sort(plotted.begin(), plotted.end());
  QStringList chosen = ChosenNames(Controls().UnitView);
  std::sort(chosen.begin(), chosen.end());
  QCOMPARE(chosen, plotted);
  QCOMPARE(chart.SelectedPoints().size(), 8);

  // A band beside the points (left of the leftmost) chooses nothing.
  const QPoint from(around.left() - 2, around.top());
  const QPoint to(around.left() - 1 - QApplication::startDragDistance() * 2, around.bottom());
  QTest::mousePress(chart.viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(chart.viewport(), (from + to) / 2);
  QTest::mouseMove(chart.viewport(), to);
  QTest::mouseRelease(chart.viewport(), Qt::LeftButton, {}, to);
  QVERIFY(ChosenNames(Controls().UnitView).isEmpty());
}

// The rows chosen in the table are marked in the plot; a row without a point marks none.
void PanelDocksTest::chosenRowsAreMarkedInThePlot() {
  ShowWindow();
  ShowUnits();
  Controls().Plot1->trigger();
  Choose({"VELSCOUT", "ARMPEON", "VELU07"});
  QStringList marked;
  for (const int point : Plot().Chart()->SelectedPoints()) {
    marked << QString::fromLatin1(Plot().Plot().Points[static_cast<std::size_t>(point)].Name);
  }
  std::sort(marked.begin(), marked.end());
  QCOMPARE(marked, (QStringList{"VELSCOUT", "VELU07"}));
  // Plotted anew (a filter), the marks stay with their rows.
  Controls().UnitFilter->setText("Side=VEL");
  QTRY_COMPARE(Plot().Chart()->PointCount(), 8);
  QCOMPARE(Plot().Chart()->SelectedPoints().size(), 2);
}

// With both docks open, the tabs and the status panels still follow the resize rules
// in the area the docks leave.
void PanelDocksTest::docksKeepTheResizeRules() {
  ShowWindow();
  CompareUnits({"VELSCOUT", "VELWARDN"});
  Controls().Plot1->trigger();
  QTRY_VERIFY(Controls().PlotDock->isVisible() && Controls().CompareDock->isVisible());
  // Wide enough for the tabs beside the plot's least width.
  Form().resize(Form().width() + Controls().PlotDock->minimumSizeHint().width(), Form().height() + 30);
  QTRY_VERIFY(Form().centralWidget()->width() > TMainForm::DesignClientWidth);
  const QWidget& client = *Form().centralWidget();
  QTRY_COMPARE(Controls().MainPanel->width(), client.width());
  QCOMPARE(Controls().Panel1->y(), client.height() - 26);
  QCOMPARE(Controls().Panel2->width(), client.width() - 108);
  QVERIFY(client.height() >= TMainForm::DesignClientHeight);
  // The tabs and the docks do not overlap.
  const QRect tabs(client.mapTo(&Form(), QPoint(0, 0)), client.size());
  for (QDockWidget* dock : {Controls().CompareDock, Controls().PlotDock}) {
    QVERIFY(!tabs.intersects(dock->geometry()));
  }
}

// Which docks show is remembered between runs.
void PanelDocksTest::docksAreRememberedBetweenRuns() {
  QTemporaryDir folder;
  const QString file = folder.filePath("settings.ini");
  {
    SettingsRun first(file);
    first.Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.Form));
    first.Controls.MainPanelControl->setCurrentWidget(first.Controls.UnitSheet);
    first.Controls.Plot1->trigger();
    QVERIFY(first.Controls.PlotDock->isVisible());
    QVERIFY(first.Controls.CompareDock->isHidden());
  }
  SettingsRun second(file);
  QVERIFY(!second.Controls.PlotDock->isHidden());
  QVERIFY(second.Controls.CompareDock->isHidden());
  // Shown, it plots the table in front (the weapons, empty here).
  second.Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second.Form));
  auto* plot = second.Form.findChild<PlotPanel*>();
  QTRY_VERIFY2(plot->Plot().Title.starts_with("weapons"), plot->Plot().Title.c_str());
}

QTEST_MAIN(PanelDocksTest)
#include "panel_docks_test.moc"
