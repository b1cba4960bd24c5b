// Finding and comparing in the tables: the filter line and its keys, the value sort
// and its reversal, copying selected rows, exporting the rows shown, and the columns
// hidden from the header's menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/tables/shown_table.h"
#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "catalogue/listing/row_filter.h"
#include "catalogue/listing/table_text.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Four units; VELSPIRE has no energy cost and a comma in its name, which CSV quotes.
std::vector<FixtureEntry> FourUnits() {
  // An empty energy leaves the BuildCostEnergy key out of the file altogether, instead of writing
  // the key with an empty value.
  const auto unit = [](const std::string& name, const std::string& number, const std::string& energy,
                       const std::string& title) {
    Keys keys{{"UnitNumber", number}, {"UnitName", name}, {"Name", title}};
    if (!energy.empty()) keys.push_back({"BuildCostEnergy", energy});
    return FixtureEntry{"units\\" + name + ".FBI", UnitText(keys)};
  };
  // The costs 500, 1500, 999 and none are spread around the limits the filters use: below 1000 are
  // VELSCOUT and VELFORGE, above 600 are VELWARDN and VELFORGE. The byte 0xE2 is a Latin-1 letter,
  // there to test conversion on the way to the screen, the clipboard and a file.
  return {unit("VELSCOUT", "1", "500", "Scout walker"), unit("VELWARDN", "2", "1500", "Warden p\xE2le"),
          unit("VELFORGE", "3", "999", "Forge"), unit("VELSPIRE", "4", "", "Spire, tall")};
}

// Units whose BuildCostEnergy cells are costs, in that order; "-" leaves the key out.
std::vector<FixtureEntry> UnitsCosting(const QStringList& costs) {
  std::vector<FixtureEntry> files;
  int number = 0;
  for (const QString& cost : costs) {
    // The number goes up for "-" as well, so the costs 100, 9, abc, -, 25 give U1 to U5, with U4
    // the unit that has no cost.
    const std::string name = "U" + std::to_string(++number);
    Keys keys{{"UnitNumber", std::to_string(number)}, {"UnitName", name}};
    if (cost != "-") keys.push_back({"BuildCostEnergy", cost.toStdString()});
    files.push_back({"units\\" + name + ".FBI", UnitText(keys)});
  }
  return files;
}

// The unit names a view shows, top to bottom.
QStringList UnitNames(const QTableView* view) {
  return FormFixture::ColumnTexts(view, FormFixture::ColumnNamed(view, "UnitName"));
}

// The report rows of the units view whose UnitName is one of names, in the order of names.
std::vector<int> ReportRowsNamed(const ReportView& view, const QStringList& names) {
  std::vector<int> rows;
  for (const QString& name : names) {
    for (int row = 0; row < view.RowCount(); ++row) {
      // Column 1 of the units report is UnitName. The index collected is the row's place in the
      // unfiltered report, which is what FormatTable takes, and not its place in the filtered
      // view.
      if (QString::fromLatin1(view.Row(row).Text(1)) == name) rows.push_back(row);
    }
  }
  return rows;
}

// Rows are counted as the view shows them, filter included. After the clear, each step adds its
// row to the selection, so {3, 0, 2} leaves three rows selected and row 2 current.
void SelectRows(QTableView* view, const QList<int>& rows) {
  view->selectionModel()->clear();
  for (int row : rows) {
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// Opened without text mode, so line ends and the byte order mark come back unchanged. A file that
// cannot be opened gives a text no export would equal, which makes the comparison fail with a
// telling value.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
  return file.readAll().toStdString();
}

}  // namespace

// Nothing is shared between the tests: each one, and each data row of one, opens its own archive
// in a new window. The one that checks remembered settings opens two windows in turn on the same
// settings file.
class TableFindTest : public QObject {
  Q_OBJECT

 private slots:
  void filterLine_data();
  void filterLine();
  void ctrlFGoesToTheLineAndEscClearsIt();
  void editedRowIsFoundThroughTheFilter();
  void valueSort_data();
  void valueSort();
  void valueSortAndHiddenColumnsAreRemembered();
  void copySelectedRows_data();
  void copySelectedRows();
  void exportShownRows_data();
  void exportShownRows();
  void exportCancelledOrFailedWritesNothing();
  void nameColumnsStayInSight_data();
  void nameColumnsStayInSight();
};

void TableFindTest::filterLine_data() {
  QTest::addColumn<QStringList>("typed");  // lines typed one after the other
  QTest::addColumn<QStringList>("shown");  // the names shown after the last
  QTest::addColumn<QString>("error");      // part of the error shown; empty: none shown
  QTest::addColumn<QString>("count");      // the status bar's count of units
  // Without a filter or a sort, the rows stand in the order in which FourUnits lists its files.
  const QStringList all{"VELSCOUT", "VELWARDN", "VELFORGE", "VELSPIRE"};
  QTest::newRow("empty") << QStringList{""} << all << ""
                         << "4 units";
  QTest::newRow("word, case ignored") << QStringList{"scout"} << QStringList{"VELSCOUT"} << ""
                                      << "1 of 4 units shown";
  // The words may match in different columns: "vel" is in UnitName, while "WALKER" is found in the
  // Name "Scout walker". The other three units have the first word but not the second.
  QTest::newRow("every word must match") << QStringList{"vel WALKER"} << QStringList{"VELSCOUT"} << ""
                                         << "1 of 4 units shown";
  // 500 and 999 match. VELSPIRE has no cost, and its empty cell must not count as zero, or three
  // units would be shown.
  QTest::newRow("number below") << QStringList{"BuildCostEnergy<1000"} << QStringList{"VELSCOUT", "VELFORGE"} << ""
                                << "2 of 4 units shown";
  QTest::newRow("column name ignores case") << QStringList{"buildcostenergy>=1000"} << QStringList{"VELWARDN"} << ""
                                            << "1 of 4 units shown";
  QTest::newRow("contains") << QStringList{"Name~TALL"} << QStringList{"VELSPIRE"} << ""
                            << "1 of 4 units shown";
  // The quotation marks keep the space inside the value; without them the term would be split into
  // two words. The comparison also needs the letter 0xE2 to match the byte in the file.
  QTest::newRow("not equal as text") << QStringList{QStringLiteral("Name!=\"warden p") + QChar(0xE2) + "le\""}
                                     << QStringList{"VELSCOUT", "VELFORGE", "VELSPIRE"} << ""
                                     << "3 of 4 units shown";
  QTest::newRow("emptied again") << QStringList{"scout", ""} << all << ""
                                 << "4 units";
  // One bad term rejects the whole line, even though "scout" in it is good. The rows and the count
  // stay as the line before left them.
  QTest::newRow("unknown column keeps the last rows")
      << QStringList{"scout", "scout Cost<5"} << QStringList{"VELSCOUT"} << "Unknown column 'Cost' in 'Cost<5'"
      << "1 of 4 units shown";
  QTest::newRow("malformed term") << QStringList{"Name=="} << all << "Name=="
                                  << "4 units";
  // U+20AC lies beyond U+00FF, the end of Latin-1, so it has no byte that could occur in a
  // definition. The line is refused with a reason, and all four rows stay.
  QTest::newRow("character of no definition")
      << QStringList{QString::fromUtf16(u"\u20AC")} << all << "is in no definition"
      << "4 units";
  // The first line leaves an error showing. The second is accepted, so the error must go and its
  // own rows appear.
  QTest::newRow("mended line hides the error") << QStringList{"Cost<5", "Name~forge"} << QStringList{"VELFORGE"} << ""
                                               << "1 of 4 units shown";
}

void TableFindTest::filterLine() {
  QFETCH(QStringList, typed);
  QFETCH(QStringList, shown);
  QFETCH(QString, error);
  QFETCH(QString, count);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  const Ui& ui = fixture.Controls;
  auto* line = ui.UnitFilter;
  auto* errors = ui.UnitFilterErrors;
  QVERIFY(line != nullptr && errors != nullptr);

  // setText replaces the line, so each entry is a complete filter and is applied before the next
  // one. This is how a row can show what an earlier line leaves behind.
  for (const QString& text : typed) line->setText(text);

  QCOMPARE(UnitNames(ui.UnitView), shown);
  // The form is never shown in this test, so isVisible would be false for any control. isHidden
  // tells whether the label itself was hidden.
  QCOMPARE(!errors->isHidden(), !error.isEmpty());
  if (!error.isEmpty()) QVERIFY2(errors->text().contains(error), qPrintable(errors->text()));
  // The separator is part of the expected start, so that "4 units" cannot pass for a longer count
  // that merely begins the same way.
  QVERIFY2(ui.Panel2->text().startsWith(count + QString::fromUtf16(u" \u00B7 ")), qPrintable(ui.Panel2->text()));
  // The table itself keeps every row, in its order.
  QCOMPARE(fixture.Work.UnitView.RowCount(), 4);
  // The filter narrows the view laid over the report. Code that uses report row numbers can
  // therefore rely on them while a filter is on.
  QCOMPARE(QString::fromLatin1(fixture.Work.UnitView.Row(0).Text(1)), QString("VELSCOUT"));
}

void TableFindTest::ctrlFGoesToTheLineAndEscClearsIt() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  // Waits for an active window, not just an exposed one, because a widget has the keyboard focus
  // only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  ui.UnitView->setFocus();
  auto* line = ui.UnitFilter;

  QTest::keyClick(ui.UnitView, Qt::Key_F, Qt::ControlModifier);
  QTRY_VERIFY(line->hasFocus());
  // The match comes from the Name "Warden p\xE2le"; the UnitName VELWARDN does not contain
  // "warden".
  QTest::keyClicks(line, "warden");
  QCOMPARE(UnitNames(ui.UnitView), QStringList{"VELWARDN"});

  QTest::keyClick(line, Qt::Key_Escape);
  QVERIFY(line->text().isEmpty());
  QCOMPARE(ui.UnitView->model()->rowCount(), 4);
  // The first Esc empties the line and brings all rows back but keeps the focus, so that another
  // filter can be typed at once.
  QVERIFY(line->hasFocus());
  // A second Esc on the empty line hands the keys back to the table.
  QTest::keyClick(line, Qt::Key_Escape);
  QTRY_VERIFY(ui.UnitView->hasFocus());
}

void TableFindTest::editedRowIsFoundThroughTheFilter() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  ui.UnitFilter->setText("BuildCostEnergy<1000");
  // Shown: VELSCOUT, VELFORGE. The second row shown is the report's third: opening it
  // must open VELFORGE's file.
  SelectRows(ui.UnitView, {1});
  // The view's row 1 has to be translated to the report's row 2. Used untranslated, it would open
  // VELWARDN, which the filter hides.
  form.UnitViewDblClick();
  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.EditSheet);
  QVERIFY2(ui.EditMemo->toPlainText().contains("UnitName=VELFORGE;"), qPrintable(ui.EditMemo->toPlainText()));
  form.EditCancelClick();
  QCOMPARE(ui.MainPanelControl->currentWidget(), ui.UnitSheet);
  // Coming back from the Edit Page must neither drop the filter nor move the selection to another
  // unit.
  QCOMPARE(UnitNames(ui.UnitView), QStringList({"VELSCOUT", "VELFORGE"}));
  const QModelIndexList selected = ui.UnitView->selectionModel()->selectedRows();
  QCOMPARE(selected.size(), 1);
  QCOMPARE(selected.front().siblingAtColumn(1).data().toString(), QString("VELFORGE"));
}

void TableFindTest::valueSort_data() {
  QTest::addColumn<bool>("byValue");
  QTest::addColumn<int>("clicks");  // on the BuildCostEnergy header
  QTest::addColumn<QStringList>("costs");
  QTest::addColumn<bool>("marked");  // whether the header shows the direction
  // Checked only in rows where marked is true; elsewhere the 0 just fills the column.
  QTest::addColumn<int>("order");    // Qt::SortOrder shown
  // Off, as ever: text order, and a second click changes nothing.
  QTest::newRow("off") << false << 1 << QStringList({"", "100", "25", "9", "abc"}) << false << 0;
  // Text order compares character by character, so "100" comes before "25" and "25" before "9",
  // with the empty cell first. The second click must not reverse this.
  QTest::newRow("off, clicked twice") << false << 2 << QStringList({"", "100", "25", "9", "abc"}) << false << 0;
  // On: numbers by value before texts, empty cells last either way.
  QTest::newRow("on") << true << 1 << QStringList({"9", "25", "100", "abc", ""}) << true << int(Qt::AscendingOrder);
  // Only the filled cells are reversed. Turning the whole list round would put the empty cell
  // first, and it has to stay last.
  QTest::newRow("on, clicked twice") << true << 2 << QStringList({"abc", "100", "25", "9", ""}) << true
                                     << int(Qt::DescendingOrder);
  QTest::newRow("on, clicked three times")
      << true << 3 << QStringList({"9", "25", "100", "abc", ""}) << true << int(Qt::AscendingOrder);
}

void TableFindTest::valueSort() {
  QFETCH(bool, byValue);
  QFETCH(int, clicks);
  QFETCH(QStringList, costs);
  QFETCH(bool, marked);
  QFETCH(int, order);
  FormFixture fixture;
  // The costs are archived in an order that matches none of the expected ones, so a click that
  // sorts nothing makes the test fail.
  fixture.PickAndOpen({fixture.Archive("mod.ufo", UnitsCosting({"100", "9", "abc", "-", "25"}))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto* toggle = ui.SortByValue1;
  // The toggle must start unchecked: the rows named "off" rely on that and never touch it.
  QVERIFY(toggle != nullptr && toggle->isCheckable() && !toggle->isChecked());
  QCOMPARE(toggle->text(), QString("Sort &numbers by value"));
  if (byValue) toggle->trigger();

  const int cost = FormFixture::ColumnNamed(ui.UnitView, "BuildCostEnergy");
  for (int click = 0; click < clicks; ++click) ClickHeader(ui.UnitView, cost);

  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, cost), costs);
  QHeaderView* header = ui.UnitView->horizontalHeader();
  QCOMPARE(header->isSortIndicatorShown(), marked);
  // The section and direction of the indicator mean something only while it is shown.
  if (marked) {
    QCOMPARE(header->sortIndicatorSection(), cost);
    QCOMPARE(int(header->sortIndicatorOrder()), order);
  }

  // Turned off again, the table is in text order of the same column once more.
  if (byValue) {
    // After two clicks the order was descending. Turning the toggle off drops the direction too,
    // so the result is the same ascending text order for one, two or three clicks.
    toggle->trigger();
    QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, cost), QStringList({"", "100", "25", "9", "abc"}));
    QVERIFY(!header->isSortIndicatorShown());
  }
}

void TableFindTest::valueSortAndHiddenColumnsAreRemembered() {
  // The folder holds both the settings file and the archive. It is declared before the two runs,
  // so it is removed after they have ended.
  QTemporaryDir folder;
  const QString settingsFile = folder.filePath("settings.ini");
  const QString archive = folder.filePath("mod.ufo");
  fixtures::WriteArchive(archive.toStdString(), FourUnits());
  {
    // The inner block ends this run, window included, before the settings are read back. What is
    // found below must have come from the file.
    SettingsRun first(settingsFile);
    // The answer to the file dialog is queued before Open1Click asks for it.
    first.Dialogs.Picks.push_back(QStringList{archive});
    first.Form.Open1Click();
    first.Controls.SortByValue1->trigger();
    first.Controls.MainPanelControl->setCurrentWidget(first.Controls.UnitSheet);
    first.Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.Form));
    const int name = FormFixture::ColumnNamed(first.Controls.UnitView, "Name");
    // Picking a shown column from the header's menu hides it. It is hidden, brought back with the
    // rest, then hidden again, so that the run ends with something to remember.
    PickFromColumnMenu(first.Controls.UnitView, "Name");
    QVERIFY(first.Controls.UnitView->isColumnHidden(name));
    // The name column is not offered: it always shows.
    PickFromColumnMenu(first.Controls.UnitView, "Show All Columns");
    QVERIFY(!first.Controls.UnitView->isColumnHidden(name));
    PickFromColumnMenu(first.Controls.UnitView, "Name");
  }
  // A new WindowSettings on the same path reads what was stored, independently of any window.
  QVERIFY(WindowSettings(settingsFile).NumericSort());
  QCOMPARE(WindowSettings(settingsFile).HiddenColumns("UnitView"), QStringList{"Name"});

  SettingsRun second(settingsFile);
  QVERIFY(second.Controls.SortByValue1->isChecked());
  // The check mark and the state behind it are restored separately, so both are checked: a menu
  // item that is ticked while the sort is off would mislead the user.
  QVERIFY(second.Work.NumericSort());
  second.Dialogs.Picks.push_back(QStringList{archive});
  second.Form.Open1Click();
  QVERIFY(second.Controls.UnitView->isColumnHidden(FormFixture::ColumnNamed(second.Controls.UnitView, "Name")));
  QVERIFY(!second.Controls.UnitView->isColumnHidden(0));
}

void TableFindTest::copySelectedRows_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QList<int>>("selected");  // rows as shown
  QTest::addColumn<QStringList>("names");    // the rows copied, top to bottom
  QTest::newRow("one row") << "" << QList<int>{1} << QStringList{"VELWARDN"};
  // Rows are selected in the order 3, 0, 2 but must be copied as 0, 2, 3, the order on the screen.
  QTest::newRow("several, chosen bottom up")
      << "" << QList<int>{3, 0, 2} << QStringList({"VELSCOUT", "VELFORGE", "VELSPIRE"});
  // Above 600 are VELWARDN and VELFORGE, so row 1 as shown is VELFORGE, which is row 2 of the
  // report. Copying by the shown number would take the wrong unit.
  QTest::newRow("through a filter") << "BuildCostEnergy>600" << QList<int>{1} << QStringList{"VELFORGE"};
}

void TableFindTest::copySelectedRows() {
  QFETCH(QString, filter);
  QFETCH(QList<int>, selected);
  QFETCH(QStringList, names);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  ui.UnitFilter->setText(filter);
  SelectRows(ui.UnitView, selected);
  // The clipboard outlives a data row. Emptied here, it cannot let the text copied by the row
  // before pass for this one.
  QApplication::clipboard()->clear();

  QTest::keyClick(ui.UnitView, Qt::Key_C, Qt::ControlModifier);

  const QString text = QApplication::clipboard()->text();
  const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  // The extra line is the one with the captions. Empty parts are skipped because a closing line
  // end would otherwise count as one more line.
  QCOMPARE(lines.size(), names.size() + 1);
  QStringList captions;
  for (int column = 0; column < ui.UnitView->model()->columnCount(); ++column) {
    captions.append(ui.UnitView->model()->headerData(column, Qt::Horizontal).toString());
  }
  QCOMPARE(lines.front(), captions.join('\t'));
  for (int i = 0; i < names.size(); ++i) QCOMPARE(lines[i + 1].section('\t', 1, 1), names[i]);
  // The names are turned back into report rows, since the selected numbers are places in the
  // filtered view.
  const std::vector<int> rows = ReportRowsNamed(fixture.Work.UnitView, names);
  // toStdString gives UTF-8, so this compares the whole copied text, byte for byte, with the
  // tab-separated form FormatTable makes of the same rows.
  QCOMPARE(text.toStdString(), FormatTable(fixture.Work.UnitView, TableFormat::Tsv, rows));
  // The warden's Latin-1 byte is the character the table shows.
  QCOMPARE(text.contains(QStringLiteral("Warden p") + QChar(0xE2) + QStringLiteral("le")), names.contains("VELWARDN"));
}

void TableFindTest::exportShownRows_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("suggested");  // the file name the dialog starts from
  QTest::newRow("units, all") << "Units"
                              << ""
                              << "units.csv";
  QTest::newRow("units, filtered") << "Units"
                                   << "BuildCostEnergy<1000"
                                   << "units.csv";
  // "spire" leaves just VELSPIRE, whose name "Spire, tall" holds the separator. Written without
  // quotation marks it would split into two cells.
  QTest::newRow("units, quoted cell") << "Units"
                                      << "spire"
                                      << "units.csv";
  // The archive has no weapon, so this row tests the command being off.
  QTest::newRow("weapons, none") << "Weapons"
                                 << ""
                                 << "weapons.csv";
}

void TableFindTest::exportShownRows() {
  QFETCH(QString, sheet);
  QFETCH(QString, filter);
  QFETCH(QString, suggested);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.SheetOnTab(sheet));
  ShownTable* table = form.TableOf(ui.ViewOnTab(sheet));
  QVERIFY(table != nullptr);
  const ReportView& report = sheet == "Units" ? fixture.Work.UnitView : fixture.Work.WeaponView;
  QLineEdit* line = sheet == "Units" ? ui.UnitFilter : ui.WeaponFilter;
  line->setText(filter);
  const QString file = fixture.PathOf("out.csv");
  // Queued before the command is triggered, as the answer to its save dialog.
  fixture.Dialogs.ExportFiles.push_back(file);

  auto* exportTable = ui.ExportTable1;
  QVERIFY(exportTable != nullptr);
  // A table without a row shown has nothing to export: the command is off.
  QCOMPARE(exportTable->isEnabled(), table->ShownCount() > 0);
  // With nothing to export, the disabled command was the whole test, and the file checks below do
  // not apply.
  if (table->ShownCount() == 0) return;
  QCOMPARE(exportTable->text(), QString("Expor&t table..."));
  exportTable->trigger();

  QVERIFY2(fixture.Dialogs.Messages.isEmpty(), qPrintable(fixture.Dialogs.Messages.join('\n')));
  QCOMPARE(fixture.Dialogs.ExportSuggestions.size(), 1);
  // Only the file name is compared; the folder suggested with it is left open.
  QCOMPARE(QFileInfo(fixture.Dialogs.ExportSuggestions.front()).fileName(), suggested);
  // The filter is turned into Latin-1, like the report's own texts. The bytes are kept in a
  // variable because ParseFilter gets a view of them.
  const QByteArray typed = filter.toLatin1();
  FilterParse parse = ParseFilter(std::string_view(typed.constData(), std::size_t(typed.size())), report);
  QVERIFY(parse.Filter.has_value());
  // The expected rows are worked out from the report and the filter text alone, without asking the
  // window, so a wrong row in the shown table cannot also slip into the expectation.
  const std::vector<int> rows = parse.Filter->MatchingRows(report);
  QCOMPARE(ReadFile(file), FormatTable(report, TableFormat::Csv, rows));
  // Unfiltered, the bytes are the whole listing's CSV, as the command line writes it:
  // UTF-8 after its byte order mark, the warden's byte 0xE2 as the character U+00E2.
  if (filter.isEmpty()) QCOMPARE(ReadFile(file), FormatTable(report, TableFormat::Csv));
  // These three bytes are the UTF-8 byte order mark, expected in a filtered export as well as in a
  // full one.
  QVERIFY(ReadFile(file).starts_with("\xEF\xBB\xBF"));
  if (sheet == "UnitSheet" && filter.isEmpty())
    QVERIFY(ReadFile(file).find("Warden p\xC3\xA2le,") != std::string::npos);
}

void TableFindTest::exportCancelledOrFailedWritesNothing() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", FourUnits())});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  const QString file = fixture.PathOf("out.csv");

  // No file name has been queued, which the test's dialog treats as a cancel. That is the user's
  // choice and no failure, so no message may follow.
  ui.ExportTable1->trigger();  // the dialog is cancelled
  QVERIFY(!QFile::exists(file));
  QVERIFY(fixture.Dialogs.Messages.isEmpty());

  // The folder does not exist, so the file cannot be created. Unlike a cancel, this must be
  // reported, and exactly once.
  fixture.Dialogs.ExportFiles.push_back(fixture.PathOf("no such folder/out.csv"));
  ui.ExportTable1->trigger();
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QVERIFY2(fixture.Dialogs.Messages.front().startsWith("The table was not exported: "),
           qPrintable(fixture.Dialogs.Messages.front()));

  // On the Edit Page there is no table to export.
  SelectRows(ui.UnitView, {0});
  form.UnitViewDblClick();
  QVERIFY(!ui.ExportTable1->isEnabled());
}

void TableFindTest::nameColumnsStayInSight_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<int>("frozen");  // the columns that stay: up to the definition's name
  // Units keep two columns, the number at 0 and the name at 1. Weapons begin with the section
  // name, so one is enough.
  QTest::newRow("units: number and name") << "Units" << 2;
  QTest::newRow("weapons: section name") << "Weapons" << 1;
}

void TableFindTest::nameColumnsStayInSight() {
  QFETCH(QString, sheet);
  QFETCH(int, frozen);
  FormFixture fixture;
  std::vector<FixtureEntry> files = FourUnits();
  // FourUnits has no weapon, and the Weapons table needs a row for scrollTo to have a cell to go
  // to.
  files.push_back({"weapons\\VELBEAMS.TDF", Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}, {"range", "400"}})});
  fixture.PickAndOpen({fixture.Archive("mod.ufo", files)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.SheetOnTab(sheet));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  auto* table = ui.ViewOnTab(sheet);
  const int last = table->model()->columnCount() - 1;
  table->setColumnWidth(last, 2000);  // wider than the window, whatever the fit gave
  table->scrollTo(table->model()->index(0, last));
  // Makes sure the table really scrolled. Without that, the frozen columns would be in sight
  // anyway and the checks below would prove nothing.
  QVERIFY(table->horizontalScrollBar()->value() > 0);

  // The view laid over the left edge still shows the frozen columns, at their widths.
  QTableView* over = nullptr;
  for (auto* child : table->findChildren<QTableView*>()) {
    // findChildren also goes into the children of children, so only a view that is a direct child
    // of the table is taken as the overlay.
    if (child->parent() == table) over = child;
  }
  QVERIFY(over != nullptr && over->isVisible());
  int width = 0;
  for (int column = 0; column <= last; ++column) {
    // The overlay works on the same model and so has all its columns. Those from index frozen on
    // must be hidden in it, or they would cover the scrolling part.
    QCOMPARE(over->isColumnHidden(column), column >= frozen);
    if (column < frozen) {
      QCOMPARE(over->columnWidth(column), table->columnWidth(column));
      width += table->columnWidth(column);
    }
  }
  // The overlay is exactly as wide as its columns together: wider, it would cover scrolling cells,
  // and narrower, it would cut off a name.
  QCOMPARE(over->width(), width);
  QCOMPARE(over->model(), table->model());
  // With one selection model for both views, a row selected in either is selected in the other.
  QCOMPARE(over->selectionModel(), table->selectionModel());
  // The last column is clear of them.
  QVERIFY(table->columnViewportPosition(last) >= width);
  // Columns that stay in sight cannot be hidden.
  ShownTable* shown = form.TableOf(table);
  // Asks for the last frozen column to be hidden, by its caption: index 1 for Units and 0 for
  // Weapons. The request must have no effect, even though it does not come from the menu.
  shown->SetHiddenColumns({table->model()->headerData(frozen - 1, Qt::Horizontal).toString()});
  QVERIFY(!table->isColumnHidden(frozen - 1));
  // The test owns the menu and deletes it before the fixture, and the form with it, goes.
  std::unique_ptr<QMenu> menu(shown->ColumnMenu(&form));
  // The first entry is the first column that scrolls, which shows that the frozen ones before it
  // are not offered.
  QCOMPARE(menu->actions().front()->text(), table->model()->headerData(frozen, Qt::Horizontal).toString());
}

// Widgets and the clipboard need a full application object, which this macro creates before
// running the tests.
QTEST_MAIN(TableFindTest)
#include "table_find_test.moc"
