// Computed columns in the window: each shows in italics with how it is worked out as
// its header's tooltip, is read-only, filters, sorts, plots, compares and exports as a
// column does; View > Build power... and View > Computed columns... change them and
// the window remembers both; a formula that cannot be read is refused with the place
// of the mistake. The values are worked out by hand from the fixture below.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/panels/compare_table_model.h"
#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// VEL_PULSE: 155 damage x 3 burst / 2 s = 232.5 per second, range 380. VEL_SPARK:
// 40 x 2 projectiles / 0.5 s = 160, range 220. VEL_DUD reloads in 0 s: no figure.
const std::string GunsText =
    "// the scout's guns\r\n[VEL_PULSE] // bursts of three\r\n{\r\n\tID=41;\r\n\tRange=380;\r\n\treloadtime=2;\r\n"
    "\tBurst=3;\r\n\t[DAMAGE]\r\n\t{\r\n\t\tdefault=155;\r\n\t}\r\n}\r\n"
    "[VEL_SPARK]{\r\n\tID=42; range=220;\r\n\treloadtime=0.5; projectiles=2;\r\n\t[DAMAGE]\r\n\t{\r\n"
    "\t\tdefault=40; /* light */\r\n\t}\r\n}\r\n"
    "[VEL_DUD]\r\n{\r\n\tID=43;\r\n\treloadtime=0;\r\n\t[DAMAGE]\r\n\t{\r\n\t\tdefault=90;\r\n\t}\r\n}\r\n";

// The scout: 232.5 + 160 = 392.5 per second, 392.5 / 125 metal = 3.14, 310 / 125 = 2.48
// hit points per metal, 1500 / 100 = 15 s. The warden's only weapon has no figure.
std::vector<FixtureEntry> Mod() {
  // Key names and the weapon reference vel_spark vary in letter case on purpose, so the scout's
  // 392.5 comes out only when both keys and weapon names are matched without regard to case.
  return {
      fixtures::File("weapons\\VELGUNS.TDF", GunsText),
      fixtures::File("units\\VELSCOUT.FBI", UnitText({{"UnitName", "VELSCOUT"},
                                                      {"UnitNumber", "101"},
                                                      {"buildcostmetal", "125"},
                                                      {"MaxDamage", "310"},
                                                      {"BuildTime", "1500"},
                                                      {"Weapon1", "VEL_PULSE"},
                                                      {"Weapon2", "vel_spark"}})),
      fixtures::File("units\\VELWARDN.FBI", UnitText({{"UnitName", "VELWARDN"},
                                                      {"UnitNumber", "102"},
                                                      {"BuildCostMetal", "200"},
                                                      {"MaxDamage", "2400"},
                                                      {"BuildTime", "3000"},
                                                      {"Weapon1", "VEL_DUD"}})),
  };
}

// Picks the row by name in nameColumn and the column by key, and returns the display text, so the
// expected values are compared as the user reads them: "160", not 160.0.
QString TextOf(const QTableView* view, const QString& nameColumn, const QString& name, const QString& key) {
  return FormFixture::CellOf(view, nameColumn, name, key).data().toString();
}

// Gives the names in row order, so the same helper checks which rows a filter leaves and how a
// sort arranges them.
QStringList Shown(const QTableView* view, const QString& nameColumn) {
  return FormFixture::ColumnTexts(view, FormFixture::ColumnNamed(view, nameColumn));
}

// A script for View > Computed columns...: types lines and presses OK; what the dialog
// then says is kept in mistake.
std::function<bool(QDialog&)> TypeFormulas(const QString& lines, QString* shownBefore = nullptr) {
  // Captures by value because the script runs later, when the dialog opens. Only the pointer
  // shownBefore is copied, so the string it points to must outlive that run. Returning true
  // accepts the dialog, false gives it up.
  return [=](QDialog& dialog) {
    auto* edit = dialog.findChild<QPlainTextEdit*>("FormulaLines");
    if (edit == nullptr) return false;
    // Has to come before setPlainText, which would otherwise overwrite what the window itself put
    // in the box.
    if (shownBefore != nullptr) *shownBefore = edit->toPlainText();
    edit->setPlainText(lines);
    return true;
  };
}

}  // namespace

// Checks computed columns through the real window: the tests open an archive built from Mod(),
// drive actions, filters and scripted dialogs, then read the results from the views' models, the
// exported file or the settings. Dialog scripts and file picks are queued before the action that
// uses them, since the dialog runs inside the trigger. Four tests use a fresh FormFixture, while
// the one about remembering runs two windows one after the other on a single settings file.
class ComputedColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this with the test of the same name without _data and runs that test once for
  // each row added here.
  void computedColumnsShowTheirValuesInItalicsWithTheirFormula_data();
  void computedColumnsShowTheirValuesInItalicsWithTheirFormula();
  void theFilterLineAndTheCellEditorKnowComputedColumns();
  void theCompareAndTheExportTakeComputedColumns();
  void buildPowerAndFormulasAreRemembered();
  void aFormulaThatCannotBeReadIsRefusedWithItsPlace();
};

// The column names and types declared here must match the QFETCH lines of the test, which looks
// them up by name at run time.
void ComputedColumnsTest::computedColumnsShowTheirValuesInItalicsWithTheirFormula_data() {
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("nameColumn");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QString>("value");
  QTest::newRow("weapon with a burst") << "WeaponView"
                                       << "SName"
                                       << "VEL_PULSE"
                                       << "@DPS"
                                       << "232.5";
  QTest::newRow("weapon with projectiles") << "WeaponView"
                                           << "SName"
                                           << "VEL_SPARK"
                                           << "@DPS"
                                           << "160";
  // A reload time of 0 would mean dividing by zero, so the cell is expected to be blank rather
  // than infinite or 0.
  QTest::newRow("weapon reloading in no time") << "WeaponView"
                                               << "SName"
                                               << "VEL_DUD"
                                               << "@DPS"
                                               << "";
  QTest::newRow("unit's weapons summed") << "UnitView"
                                         << "UnitName"
                                         << "VELSCOUT"
                                         << "@DPS"
                                         << "392.5";
  // The larger of the two weapons' ranges, 380 and 220, not their sum.
  QTest::newRow("unit's longest range") << "UnitView"
                                        << "UnitName"
                                        << "VELSCOUT"
                                        << "@MaxRange"
                                        << "380";
  QTest::newRow("damage per metal") << "UnitView"
                                    << "UnitName"
                                    << "VELSCOUT"
                                    << "@DPSPerMetal"
                                    << "3.14";
  QTest::newRow("hit points per metal") << "UnitView"
                                        << "UnitName"
                                        << "VELSCOUT"
                                        << "@HPPerMetal"
                                        << "2.48";
  // 1500 / 100 = 15, where 100 is the build power in force until the user sets another.
  QTest::newRow("build seconds") << "UnitView"
                                 << "UnitName"
                                 << "VELSCOUT"
                                 << "@BuildSeconds"
                                 << "15";
  // The missing figure carries over from weapon to unit: the warden's sum is blank, not 0.
  QTest::newRow("unit whose weapon has no figure") << "UnitView"
                                                   << "UnitName"
                                                   << "VELWARDN"
                                                   << "@DPS"
                                                   << "";
  // 2400 / 200 = 12. A blank @DPS leaves the row's other computed columns with their values.
  QTest::newRow("its hit points per metal") << "UnitView"
                                            << "UnitName"
                                            << "VELWARDN"
                                            << "@HPPerMetal"
                                            << "12";
}

void ComputedColumnsTest::computedColumnsShowTheirValuesInItalicsWithTheirFormula() {
  QFETCH(QString, view);
  QFETCH(QString, nameColumn);
  QFETCH(QString, name);
  QFETCH(QString, column);
  QFETCH(QString, value);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  // The view is looked up by its object name because the data row holds that name as text.
  const auto* table = fixture.Form->findChild<QTableView*>(view);
  QCOMPARE(TextOf(table, nameColumn, name, column), value);

  // ColumnNamed gives -1 when there is no such column. The header then has no font and the italic
  // check below fails, which tells an absent column from a cell that is rightly blank.
  const int computed = FormFixture::ColumnNamed(table, column);
  const QAbstractItemModel& model = *table->model();
  QVERIFY(model.headerData(computed, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
  // Italics mark a column as computed only if the table's own columns go without them, so the name
  // column serves as the contrast.
  QVERIFY(!model.headerData(FormFixture::ColumnNamed(table, nameColumn), Qt::Horizontal, Qt::FontRole)
               .value<QFont>()
               .italic());
  QVERIFY(FormFixture::CellOf(table, nameColumn, name, column).data(Qt::FontRole).value<QFont>().italic());
  const QString tooltip = model.headerData(computed, Qt::Horizontal, Qt::ToolTipRole).toString();
  QVERIFY2(!tooltip.isEmpty(), qPrintable(column));
  // The weapons' one computed column here is @DPS, which depends on the reload time, so its
  // tooltip must name that key. The unit rows are only checked for having a tooltip.
  if (view == "WeaponView") QVERIFY2(tooltip.contains("reloadtime"), qPrintable(tooltip));
}

void ComputedColumnsTest::theFilterLineAndTheCellEditorKnowComputedColumns() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  fixture.Form->show();
  fixture.Form->activateWindow();
  // The F2 key press near the end needs keyboard focus, which a widget gets only in an active
  // window.
  QVERIFY(QTest::qWaitForWindowActive(fixture.Form.get()));
  const Ui& ui = fixture.Controls;

  // The scout's 392.5 passes. The warden has no figure and is left out.
  ui.UnitFilter->setText("@DPS>100");
  QVERIFY(ui.UnitFilterErrors->isHidden());
  QCOMPARE(Shown(ui.UnitView, "UnitName"), QStringList{"VELSCOUT"});
  // The warden's 12 passes because >= takes in the bound itself; the scout has 2.48.
  ui.UnitFilter->setText("@hppermetal>=12");  // letter case aside
  QCOMPARE(Shown(ui.UnitView, "UnitName"), QStringList{"VELWARDN"});
  // 160 passes and 232.5 does not. VEL_DUD's blank is not taken as 0, or it would show here too.
  ui.WeaponFilter->setText("@DPS<200");
  QCOMPARE(Shown(ui.WeaponView, "SName"), QStringList{"VEL_SPARK"});
  // Brings all three weapons back for the sort that follows.
  ui.WeaponFilter->clear();

  // A sort by value, the largest first on a second click; the empty cell sorts apart.
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  ui.SortByValue1->trigger();
  ClickHeader(ui.WeaponView, FormFixture::ColumnNamed(ui.WeaponView, "@DPS"));
  ClickHeader(ui.WeaponView, FormFixture::ColumnNamed(ui.WeaponView, "@DPS"));
  // With three weapons in the table, these two in front leave the blank VEL_DUD last.
  QCOMPARE(Shown(ui.WeaponView, "SName").mid(0, 2), (QStringList{"VEL_PULSE", "VEL_SPARK"}));
  // The plot offers it as an axis.
  ui.Plot1->trigger();
  auto* across = fixture.Form->findChild<QComboBox*>("plotXColumn");
  QVERIFY(across != nullptr);
  QVERIFY(across->findText("@DPS") >= 0);

  // A computed cell is no value of the file: F2 says so and opens nothing.
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  ui.WeaponView->setFocus();
  // F2 acts on the current cell, so it is set on the computed column before the key is pressed.
  ui.WeaponView->setCurrentIndex(FormFixture::CellOf(ui.WeaponView, "SName", "VEL_SPARK", "@DPS"));
  QTest::keyClick(ui.WeaponView, Qt::Key_F2);
  // The whole list is compared, so the steps before F2 must have raised no message either.
  QCOMPARE(fixture.Dialogs.Messages,
           QStringList{"Cannot change @DPS of VEL_SPARK: @DPS is computed from other keys, not a value in the file."});
}

void ComputedColumnsTest::theCompareAndTheExportTakeComputedColumns() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QTableView* units = ui.UnitView;

  // The compare takes the selected rows, here both units.
  units->selectAll();
  ui.Compare1->trigger();
  const auto* compared = fixture.Form->findChild<QTableView*>("compareTable");
  QVERIFY(compared != nullptr);
  // Collected as a list, so a missing @HPPerMetal row or a second one makes the comparison below
  // fail.
  QStringList perMetal;
  for (int row = 0; row < compared->model()->rowCount(); ++row) {
    const QAbstractItemModel& model = *compared->model();
    if (model.index(row, CompareTableModel::KeyColumn).data().toString() != "@HPPerMetal") continue;
    for (int column = CompareTableModel::FirstDefinitionColumn; column < model.columnCount(); ++column) {
      perMetal << model.headerData(column, Qt::Horizontal).toString() + "=" +
                      model.index(row, column).data().toString();
    }
  }
  // The first unit is the base for the others: 12 - 2.48 = 9.52, and 9.52 / 2.48 = 3.839, shown
  // rounded as 384%.
  QCOMPARE(perMetal, (QStringList{"VELSCOUT=2.48", "VELWARDN=12 (+9.52, +384%)"}));

  // Hidden, a computed column is still exported, as the table's own columns are.
  units->setColumnHidden(FormFixture::ColumnNamed(units, "@DPS"), true);
  const QString exported = fixture.PathOf("units.csv");
  // Queued before the trigger, as the answer to the export's question for a file name.
  fixture.Dialogs.ExportFiles.push_back(exported);
  ui.ExportTable1->trigger();
  QFile file(exported);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
  // endsWith pins both the order of the computed columns and their place after the table's own.
  // @DPS is among them although it was hidden above.
  QVERIFY2(lines.value(0).endsWith(",@DPS,@MaxRange,@DPSPerMetal,@HPPerMetal,@BuildSeconds"),
           qPrintable(lines.value(0)));
  // value(0) gives an empty string when no line names the scout, so the check fails with the
  // file's text instead of reading past the list.
  QVERIFY2(lines.filter("VELSCOUT").value(0).endsWith(",392.5,380,3.14,2.48,15"), qPrintable(lines.join('\n')));
}

// Changes the settings in one window and looks for them in a second. The inner blocks destroy each
// window before the next step, so what the second one shows at its start can only come from the
// settings file.
void ComputedColumnsTest::buildPowerAndFormulasAreRemembered() {
  QTemporaryDir folder;
  const QString settingsFile = folder.filePath("settings.ini");
  const QString archive = folder.filePath("mod.ufo");
  fixtures::WriteArchive(archive.toStdString(), Mod());
  {
    SettingsRun first(settingsFile);
    first.Dialogs.Picks.push_back(QStringList{archive});
    first.Form.Open1Click();
    double offered = 0;
    // Capturing offered by reference works because the dialog runs during the trigger below, while
    // offered is still in scope.
    first.Dialogs.DialogScripts.push_back([&offered](QDialog& dialog) {
      auto* input = qobject_cast<QInputDialog*>(&dialog);
      if (input == nullptr) return false;
      // Read before the new value goes in, to learn what the window proposes when the settings
      // hold no build power yet.
      offered = input->doubleValue();
      input->setDoubleValue(300);
      return true;
    });
    first.Form.findChild<QAction*>("BuildPower1")->trigger();
    QCOMPARE(first.Dialogs.DialogsRun, QStringList{"BuildPowerDialog"});
    QCOMPARE(offered, 100.0);
    // 1500 / 300 = 5. The open table is worked out anew without opening the archive again.
    QCOMPARE(TextOf(first.Controls.UnitView, "UnitName", "VELSCOUT", "@BuildSeconds"), QString("5"));

    first.Controls.MainPanelControl->setCurrentWidget(first.Controls.UnitSheet);
    // The blank line is skipped, spaces around = are optional, and @Tough builds on another
    // computed column.
    first.Dialogs.DialogScripts.push_back(
        TypeFormulas("@Eff = MaxDamage / BuildCostMetal * 2\n\n@Tough=max(@Eff, 10)"));
    first.Form.findChild<QAction*>("ComputedColumns1")->trigger();
    // Worked from left to right: 310 / 125 = 2.48, times 2 is 4.96. Multiplying first would give
    // 1.24.
    QCOMPARE(TextOf(first.Controls.UnitView, "UnitName", "VELSCOUT", "@Eff"), QString("4.96"));
    QCOMPARE(TextOf(first.Controls.UnitView, "UnitName", "VELWARDN", "@Eff"), QString("24"));
    // max(4.96, 10) = 10, so the bound wins here; for the warden, max(24, 10) = 24 below.
    QCOMPARE(TextOf(first.Controls.UnitView, "UnitName", "VELSCOUT", "@Tough"), QString("10"));
    const int eff = FormFixture::ColumnNamed(first.Controls.UnitView, "@Eff");
    // The tooltip repeats the formula just as it was typed.
    QCOMPARE(first.Controls.UnitView->model()->headerData(eff, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QString("@Eff = MaxDamage / BuildCostMetal * 2"));
    // Weapons have formulas of their own: none.
    QCOMPARE(FormFixture::ColumnNamed(first.Controls.WeaponView, "@Eff"), -1);
  }
  {
    SettingsRun second(settingsFile);
    second.Dialogs.Picks.push_back(QStringList{archive});
    second.Form.Open1Click();
    QTableView* units = second.Controls.UnitView;
    // 3000 / 300 = 10, from the remembered build power. The built-in columns stay beside the
    // user's own formulas.
    QCOMPARE(TextOf(units, "UnitName", "VELWARDN", "@BuildSeconds"), QString("10"));
    QCOMPARE(TextOf(units, "UnitName", "VELWARDN", "@Tough"), QString("24"));

    // Removing a formula takes its column away; a filter on it can no longer be read
    // and lets every row show.
    second.Controls.UnitFilter->setText("@Tough>20");
    QCOMPARE(Shown(units, "UnitName"), QStringList{"VELWARDN"});
    QString before;
    second.Controls.MainPanelControl->setCurrentWidget(second.Controls.UnitSheet);
    // The dialog holds the whole list of formulas, so typing it without the @Tough line is what
    // removes that column.
    second.Dialogs.DialogScripts.push_back(TypeFormulas("@Eff = MaxDamage / BuildCostMetal * 2", &before));
    second.Form.findChild<QAction*>("ComputedColumns1")->trigger();
    // The blank line typed in the first window is gone, while the spacing inside each formula is
    // kept.
    QCOMPARE(before, QString("@Eff = MaxDamage / BuildCostMetal * 2\n@Tough=max(@Eff, 10)"));
    QCOMPARE(FormFixture::ColumnNamed(units, "@Tough"), -1);
    QCOMPARE(TextOf(units, "UnitName", "VELSCOUT", "@Eff"), QString("4.96"));
    // The filter text still names @Tough, so its error shows although nobody touched the filter
    // line.
    QVERIFY(!second.Controls.UnitFilterErrors->isHidden());
    QCOMPARE(Shown(units, "UnitName").size(), 2);
  }
  // Read through new WindowSettings objects once both windows are gone, so this is what was
  // stored. The build power set in the first run has outlived the second.
  QCOMPARE(WindowSettings(settingsFile).Formulas("UnitView"), QStringList{"@Eff = MaxDamage / BuildCostMetal * 2"});
  QCOMPARE(WindowSettings(settingsFile).BuildPower(), std::optional<double>(300));
}

// One trigger opens the dialog twice: the first script's OK is refused, the dialog returns with
// the mistake, and the second script reads it and gives up. Both scripts must be queued before the
// trigger.
void ComputedColumnsTest::aFormulaThatCannotBeReadIsRefusedWithItsPlace() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QString mistake;
  // No cursor position is negative, so -1 would show that the second script never ran.
  int cursorAt = -1;
  fixture.Dialogs.DialogScripts.push_back(TypeFormulas("@Fine = MaxDamage\n  @Eff=MaxDamage/(BuildCostMetal"));
  // Shown again with the mistake; given up.
  fixture.Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    mistake = dialog.findChild<QLabel*>("FormulaMistake")->text();
    cursorAt = dialog.findChild<QPlainTextEdit*>("FormulaLines")->textCursor().position();
    return false;
  });
  fixture.Form->findChild<QAction*>("ComputedColumns1")->trigger();
  QCOMPARE(fixture.Dialogs.DialogsRun, (QStringList{"FormulasDialog", "FormulasDialog"}));
  // The place counts from 1 within the formula without its leading blanks. That formula has 30
  // characters, so 31 is just past its end, where the bracket is missing.
  QCOMPARE(mistake, QString("Line 2: expected ')' at 31 in '@Eff=MaxDamage/(BuildCostMetal'"));
  // The second line's blanks, then the 31st character of its formula: its end.
  QCOMPARE(cursorAt, int(QString("@Fine = MaxDamage\n  ").size()) + 30);
  // The first line reads well by itself, yet it is not taken either: one mistake refuses the whole
  // list.
  QCOMPARE(FormFixture::ColumnNamed(ui.UnitView, "@Fine"), -1);

  // Formulas that read but cannot stand together: the message names the column.
  fixture.Dialogs.DialogScripts.push_back(TypeFormulas("@A = @B + 1\n@B = @A * 2"));
  fixture.Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    mistake = dialog.findChild<QLabel*>("FormulaMistake")->text();
    return false;
  });
  fixture.Form->findChild<QAction*>("ComputedColumns1")->trigger();
  QVERIFY2(mistake.contains("@A"), qPrintable(mistake));
  QCOMPARE(FormFixture::ColumnNamed(ui.UnitView, "@A"), -1);
}

// Supplies main with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ComputedColumnsTest)
#include "computed_columns_test.moc"
