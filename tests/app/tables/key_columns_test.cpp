// Keys beyond the tables' columns in the window: More columns... in a header's menu
// shows the keys chosen as columns after the table's own, View > Show every key shows
// them all, the window remembers both, such columns filter, sort, copy and export as
// the others do, and Change values, F2, the plot and the compare take any key.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Three units, each holding keys that no column shows: the scout MaxVelocity and
// TurnRate, the warden MaxVelocity in other letter case, the hawk CanFly; and a weapon
// with a [DAMAGE] block.
const std::string ScoutText =
    "// Wayfinder: quick on its legs\r\n[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n"
    "\tMaxVelocity=2.4; // tuned\r\n\tTurnRate=620;\r\n}\r\n";
const std::string WardenText = UnitText({{"UnitName", "VELWARDN"}, {"UnitNumber", "102"}, {"maxvelocity", "1.1"}});
const std::string HawkText = UnitText({{"UnitName", "VELHAWK"}, {"UnitNumber", "103"}, {"CanFly", "1"}});
const std::string BeamsText =
    "[VEL_PULSE] // the pulse\r\n\t{\r\n\tID=41;\r\n\trange=380;\r\n\t[DAMAGE]\r\n\t\t{\r\n\t\tdefault=155;\r\n"
    "\t\tVTOL=40;\r\n\t\t}\r\n\t}\r\n";

std::vector<FixtureEntry> Mod() {
  return {{"units\\VELSCOUT.FBI", ScoutText},
          {"units\\VELWARDN.FBI", WardenText},
          {"units\\VELHAWK.FBI", HawkText},
          {"weapons\\VELBEAMS.TDF", BeamsText}};
}

// The columns of the units view beyond the table's own.
constexpr int UnitColumns = 53 + 5;  // the table's own, then its five computed columns

QStringList UnitNames(const QTableView* view) {
  return FormFixture::ColumnTexts(view, FormFixture::ColumnNamed(view, "UnitName"));
}

QString TextOf(const QTableView* view, const QString& name, const QString& key) {
  return FormFixture::CellOf(view, "UnitName", name, key).data().toString();
}

// The texts of the list's items that show.
QStringList ShownItems(const QListWidget* list) {
  QStringList items;
  for (int row = 0; row < list->count(); ++row) {
    if (!list->item(row)->isHidden()) items.append(list->item(row)->text());
  }
  return items;
}

// A script for More columns: checks the items that read as listed (searching first
// for search, when given), and accepts.
std::function<bool(QDialog&)> ChooseKeys(QStringList* listed, const QString& search, const QStringList& checked) {
  return [=](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>("MoreColumnsList");
    if (list == nullptr) return false;
    *listed = ShownItems(list);
    dialog.findChild<QLineEdit*>("MoreColumnsSearch")->setText(search);
    for (int row = 0; row < list->count(); ++row) {
      QListWidgetItem* item = list->item(row);
      if (!item->isHidden() && checked.contains(item->text())) item->setCheckState(Qt::Checked);
    }
    return true;
  };
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
}

std::string InMemory(const AllUnpacked& table, const std::string& path) {
  for (int i = 0; i < table.Count; ++i) {
    if (table.Files[static_cast<std::size_t>(i)].UnpackedFile == path)
      return table.Files[static_cast<std::size_t>(i)].Data;
  }
  return "(no such file)";
}

QLineEdit* CellEditor(const QWidget& form) {
  for (QLineEdit* editor : form.findChildren<QLineEdit*>("CellEditor")) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

}  // namespace

class KeyColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  void moreColumnsShowsTheKeysChosenAndTheWindowRemembersThem();
  void showEveryKeyShowsEveryKeyOfEveryTable();
  void changeValuesAndF2TakeAnyKey();
  void thePlotAndTheCompareTakeAnyKey();
};

void KeyColumnsTest::moreColumnsShowsTheKeysChosenAndTheWindowRemembersThem() {
  QTemporaryDir folder;
  const QString settingsFile = folder.filePath("settings.ini");
  const QString archive = folder.filePath("mod.ufo");
  fixtures::WriteArchive(archive.toStdString(), Mod());
  {
    SettingsRun first(settingsFile);
    first.Dialogs.Picks.push_back(QStringList{archive});
    first.Form.Open1Click();
    first.Controls.MainPanelControl->setCurrentWidget(first.Controls.UnitSheet);
    first.Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.Form));
    QTableView* units = first.Controls.UnitView;
    QCOMPARE(units->model()->columnCount(), UnitColumns);  // as the table's columns alone

    QStringList listed;
    first.Dialogs.DialogScripts.push_back(ChooseKeys(&listed, "VELO",
                                                     {QString::fromUtf16(u"MaxVelocity \u2014 2 of 3")}));
    PickFromColumnMenu(units, "More columns...");
    QCOMPARE(first.Dialogs.DialogsRun, QStringList{"MoreColumnsDialog"});
    // Each key with how many of the three units hold it, in the order first seen.
    QCOMPARE(listed,
             (QStringList{QString::fromUtf16(u"MaxVelocity \u2014 2 of 3"),
                          QString::fromUtf16(u"TurnRate \u2014 1 of 3"), QString::fromUtf16(u"CanFly \u2014 1 of 3")}));

    const int speed = FormFixture::ColumnNamed(units, "MaxVelocity");
    QCOMPARE(speed, UnitColumns);
    QVERIFY(!units->isColumnHidden(speed));
    QCOMPARE(FormFixture::ColumnNamed(units, "TurnRate"), -1);
    QCOMPARE(TextOf(units, "VELSCOUT", "MaxVelocity"), QString("2.4"));
    QCOMPARE(TextOf(units, "VELWARDN", "MaxVelocity"), QString("1.1"));
    QCOMPARE(TextOf(units, "VELHAWK", "MaxVelocity"), QString(""));
    // The header menu offers it as it offers the table's columns.
    QVERIFY(ColumnMenuItems(units).contains("MaxVelocity"));

    // It filters and sorts as any column.
    first.Controls.UnitFilter->setText("MaxVelocity>2");
    QCOMPARE(UnitNames(units), QStringList{"VELSCOUT"});
    first.Controls.UnitFilter->setText("TurnRate>600");  // a key without a column too
    QCOMPARE(UnitNames(units), QStringList{"VELSCOUT"});
    QVERIFY(first.Controls.UnitFilterErrors->isHidden());
    first.Controls.UnitFilter->clear();
    ClickHeader(units, speed);
    QCOMPARE(UnitNames(units), (QStringList{"VELHAWK", "VELWARDN", "VELSCOUT"}));
    units->horizontalHeader()->resizeSection(speed, 123);

    // Ctrl+C copies it with the columns shown.
    units->setFocus();
    units->selectRow(2);
    QTest::keySequence(units, QKeySequence::Copy);
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    QVERIFY2(copied.value(0).endsWith("\tPFileSize\t@DPS\t@MaxRange\t@DPSPerMetal\t@HPPerMetal\t@BuildSeconds"
                                      "\tMaxVelocity"),
             qPrintable(copied.value(0)));
    QVERIFY2(copied.value(1).startsWith("101\tVELSCOUT") && copied.value(1).endsWith("\t2.4"),
             qPrintable(copied.value(1)));

    // Export writes it after the table's columns and the computed ones.
    const QString exported = folder.filePath("units.csv");
    first.Dialogs.ExportFiles.push_back(exported);
    first.Controls.ExportTable1->trigger();
    const std::string csv = ReadFile(exported);
    QVERIFY2(csv.find("PFileSize,@DPS,@MaxRange,@DPSPerMetal,@HPPerMetal,@BuildSeconds,MaxVelocity\r\n") !=
                 std::string::npos,
             csv.c_str());
    QVERIFY2(csv.find(",2.4\r\n") != std::string::npos, csv.c_str());
  }
  QCOMPARE(WindowSettings(settingsFile).KeyColumns("UnitView"), QStringList{"MaxVelocity"});

  SettingsRun second(settingsFile);
  second.Dialogs.Picks.push_back(QStringList{archive});
  second.Form.Open1Click();
  QTableView* units = second.Controls.UnitView;
  const int speed = FormFixture::ColumnNamed(units, "MaxVelocity");
  QCOMPARE(speed, UnitColumns);
  QVERIFY(!units->isColumnHidden(speed));
  QCOMPARE(units->columnWidth(speed), 123);
  QCOMPARE(UnitNames(units), (QStringList{"VELHAWK", "VELWARDN", "VELSCOUT"}));  // the sort came back
  // Unchecked in the header menu, the column goes and is not remembered.
  PickFromColumnMenu(units, "MaxVelocity");
  QVERIFY(units->isColumnHidden(speed));
  QVERIFY(!ColumnMenuItems(units).contains("MaxVelocity"));
  QCOMPARE(WindowSettings(settingsFile).KeyColumns("UnitView"), QStringList{});
}

void KeyColumnsTest::showEveryKeyShowsEveryKeyOfEveryTable() {
  QTemporaryDir folder;
  const QString settingsFile = folder.filePath("settings.ini");
  const QString archive = folder.filePath("mod.ufo");
  fixtures::WriteArchive(archive.toStdString(), Mod());
  const auto captionsFrom = [](const QTableView* view, int first) {
    QStringList captions;
    for (int column = first; column < view->model()->columnCount(); ++column) {
      if (!view->isColumnHidden(column)) captions.append(view->model()->headerData(column, Qt::Horizontal).toString());
    }
    return captions;
  };
  {
    SettingsRun first(settingsFile);
    first.Dialogs.Picks.push_back(QStringList{archive});
    first.Form.Open1Click();
    first.Controls.ShowEveryKey1->trigger();
    QVERIFY(first.Controls.ShowEveryKey1->isChecked());
    QCOMPARE(captionsFrom(first.Controls.UnitView, UnitColumns), (QStringList{"MaxVelocity", "TurnRate", "CanFly"}));
    QCOMPARE(captionsFrom(first.Controls.WeaponView, 14 + 1), (QStringList{"DAMAGE.default", "DAMAGE.VTOL"}));
    QCOMPARE(TextOf(first.Controls.UnitView, "VELHAWK", "CanFly"), QString("1"));
    // Off again: only the keys chosen show, here none.
    first.Controls.ShowEveryKey1->trigger();
    QCOMPARE(captionsFrom(first.Controls.UnitView, UnitColumns), QStringList{});
    first.Controls.ShowEveryKey1->trigger();
  }
  QVERIFY(WindowSettings(settingsFile).EveryKey());

  SettingsRun second(settingsFile);
  QVERIFY(second.Controls.ShowEveryKey1->isChecked());
  second.Dialogs.Picks.push_back(QStringList{archive});
  second.Form.Open1Click();
  QCOMPARE(captionsFrom(second.Controls.UnitView, UnitColumns), (QStringList{"MaxVelocity", "TurnRate", "CanFly"}));
  // Rows added later fill the columns too: a unit changed to hold a new key brings its column.
}

void KeyColumnsTest::changeValuesAndF2TakeAnyKey() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  fixture.Form->show();
  fixture.Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fixture.Form.get()));
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QTableView* units = ui.UnitView;
  units->setFocus();

  // Change values offers the keys that no column shows, after the columns.
  QStringList offered;
  fixture.Dialogs.DialogScripts.push_back([&offered](QDialog& dialog) {
    auto* key = FieldLabelled<QComboBox>(dialog, "&Key:");
    for (int item = 0; item < key->count(); ++item) offered.append(key->itemText(item));
    key->setCurrentText("TurnRate");
    FieldLabelled<QComboBox>(dialog, "&Operation:")->setCurrentIndex(1);  // add
    FieldLabelled<QLineEdit>(dialog, "&Value:")->setText("10");
    return ButtonCaptioned(dialog, "&Apply")->isEnabled();
  });
  QTest::keyClick(units, Qt::Key_H, Qt::ControlModifier);
  QCOMPARE(fixture.Dialogs.DialogsRun, QStringList{"ChangeValuesDialog"});
  QCOMPARE(offered.mid(offered.size() - 3), (QStringList{"MaxVelocity", "TurnRate", "CanFly"}));
  QCOMPARE(InMemory(fixture.Work.UnitFiles, "units\\VELSCOUT.FBI"),
           Replaced(ScoutText, "TurnRate=620;", "TurnRate=630;"));

  // F2 on a key column: a unit that lacks the key gets a line for it.
  ui.ShowEveryKey1->trigger();
  units->setCurrentIndex(FormFixture::CellOf(units, "UnitName", "VELHAWK", "TurnRate"));
  QTest::keyClick(units, Qt::Key_F2);
  QLineEdit* editor = CellEditor(*fixture.Form);
  QVERIFY(editor != nullptr);
  QTest::keyClicks(editor, "300");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(CellEditor(*fixture.Form) == nullptr);
  QCOMPARE(TextOf(units, "VELHAWK", "TurnRate"), QString("300"));
  QCOMPARE(InMemory(fixture.Work.UnitFiles, "units\\VELHAWK.FBI"),
           Replaced(HawkText, "}\r\n", "\tTurnRate=300;\r\n}\r\n"));

  // And a key of a nested block changes inside the block.
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  QTableView* weapons = ui.WeaponView;
  weapons->setFocus();
  weapons->setCurrentIndex(FormFixture::CellOf(weapons, "SName", "VEL_PULSE", "DAMAGE.VTOL"));
  QTest::keyClick(weapons, Qt::Key_F2);
  editor = CellEditor(*fixture.Form);
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->text(), QString("40"));
  editor->selectAll();
  QTest::keyClicks(editor, "55");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(CellEditor(*fixture.Form) == nullptr);
  QCOMPARE(InMemory(fixture.Work.WeaponFiles, "weapons\\VELBEAMS.TDF"), Replaced(BeamsText, "VTOL=40;", "VTOL=55;"));
  QVERIFY(fixture.Dialogs.Messages.isEmpty());
}

void KeyColumnsTest::thePlotAndTheCompareTakeAnyKey() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod())});
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QTableView* units = ui.UnitView;

  ui.Plot1->trigger();
  auto* across = FieldLabelled<QComboBox>(*ui.PlotDock, "&X:");
  QVERIFY(across != nullptr);
  const int item = across->findText("MaxVelocity");
  QVERIFY(item >= 0);
  across->setCurrentIndex(item);
  emit across->activated(item);
  QTRY_COMPARE(fixture.Form->findChild<QLabel*>("plotSummary")->text(),
               QString("2 points; 1 row left out (1 without a value)"));
  // The plot's key is no column the table shows.
  const int speed = FormFixture::ColumnNamed(units, "MaxVelocity");
  QVERIFY(speed >= UnitColumns);
  QVERIFY(units->isColumnHidden(speed));

  units->selectionModel()->clearSelection();
  for (const char* name : {"VELSCOUT", "VELWARDN"}) {
    units->selectionModel()->select(FormFixture::CellOf(units, "UnitName", name, "UnitName"),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  ui.Compare1->trigger();
  QVERIFY(!ui.CompareDock->isHidden());
  auto* compared = ui.CompareDock->findChild<QTableView*>();
  QVERIFY(compared != nullptr);
  const QStringList keys = FormFixture::ColumnTexts(compared, 0);
  QCOMPARE(keys.mid(keys.size() - 2), (QStringList{"MaxVelocity", "TurnRate"}));
  QVERIFY(!keys.contains("CanFly"));  // neither holds it
}

QTEST_MAIN(KeyColumnsTest)
#include "key_columns_test.moc"
