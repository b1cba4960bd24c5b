// Changing values in the tables: a cell edited in place (F2, Alt+double-click), one
// key of many rows changed at once with a preview, changes brought back from an
// exported CSV, and undo and redo of each; every change waits, marked, until Save All.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QUndoStack>

#include <memory>
#include <string>
#include <vector>

#include "app/changes/change_commands.h"
#include "app/tables/frozen_column_view.h"
#include "app/tables/report_table_model.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Units as modders write them: comments, blanks around "=", keys in any case, a
// Latin-1 byte, CR LF line ends.
const std::string ScoutText =
    "// scout, pass 2\r\n[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n\tSide=ARM;\r\n"
    "\tbuildcostmetal = 44 ; // was 40\r\n\tMaxDamage=310;\r\n\tDescription=Sp\xE4her;\r\n}\r\n";
const std::string TankText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=2;\r\n\tUnitName=VELTANK;\r\n\tSide=ARM;\r\n\tBuildCostMetal=150;\r\n"
    "\tMaxDamage=2250;\r\n\t/* armour */ Designation=T2;\r\n}\r\n";
const std::string LotsText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=3;\r\n\tUnitName=VELLOTS;\r\n\tSide=ARM;\r\n\tBuildCostMetal=lots;\r\n}\r\n";
const std::string HutText = "[UNITINFO]\r\n{\r\n\tUnitNumber=4;\r\n\tUnitName=VELHUT;\r\n\tSide=VEL;\r\n}\r\n";

std::vector<FixtureEntry> Mod() {
  return {{"units\\VELSCOUT.FBI", ScoutText},
          {"units\\VELTANK.FBI", TankText},
          {"units\\VELLOTS.FBI", LotsText},
          {"units\\VELHUT.FBI", HutText},
          {"weapons\\VELGUNS.TDF", Section("VEL_PULSE", {{"ID", "1"}, {"range", "400"}})}};
}

// Entries (as an archive reads back) with some files' texts replaced.
std::vector<FixtureEntry> With(std::vector<FixtureEntry> entries,
                               const std::vector<std::pair<std::string, std::string>>& texts) {
  for (const auto& [path, text] : texts) {
    for (FixtureEntry& entry : entries) {
      if (entry.Path == path) entry.Bytes = text;
    }
  }
  return entries;
}

// A CSV line's cells (no quotes in these fixtures), and the same line from cells.
QStringList Cells(const QString& line) { return line.split(u','); }

// The CSV with the cell of column key on the line of the unit name set to value.
QString WithCell(const QString& csv, const QString& name, const QString& key, const QString& value) {
  QStringList lines = csv.split(QStringLiteral("\r\n"));
  const int column = static_cast<int>(Cells(lines.front()).indexOf(key));
  if (column < 0) qFatal("no column %s", qPrintable(key));
  for (QString& line : lines) {
    QStringList cells = Cells(line);
    if (cells.size() <= column || !cells.contains(name)) continue;
    cells[column] = value;
    line = cells.join(u',');
  }
  return lines.join(QStringLiteral("\r\n"));
}

// A line for the CSV with cells for some of its header's keys, the others empty.
QString LineOf(const QString& csv, const std::vector<std::pair<QString, QString>>& cells) {
  const QStringList header = Cells(csv.section(QStringLiteral("\r\n"), 0, 0));
  QStringList line(header.size());
  for (const auto& [key, value] : cells) line[header.indexOf(key)] = value;
  return line.join(u',') + QStringLiteral("\r\n");
}

}  // namespace

class ChangesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void cellEdit_data();
  void cellEdit();
  void plainDoubleClickStillOpensTheEditPage();
  void aCellThatStaysInSightIsEditedWhereItShows();
  void changeValuesOverTheRowsShownThenSaveAll();
  void changeValuesOverTheSelectedRows();
  void changeValuesGivesTheKeysBackToTheTable();
  void aChangedCellIsMarkedAndItsColumnFitsItInBold();
  void undoAndRedoStepThroughTheChanges();
  void ctrlZOnTheEditPageUndoesTyping();
  void importOfAnEditedExportGivesExactlyItsChangedCells_data();
  void importOfAnEditedExportGivesExactlyItsChangedCells();
  void importRefusesACharacterThatOneByteCannotHold();

 private:
  TMainForm& Form() const { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }
  QTableView* Units() const { return Controls().UnitView; }
  // The units view's index of the row of the unit named name, in the column of key.
  QModelIndex CellOf(const QString& name, const QString& key) const {
    return FormFixture::CellOf(Units(), "UnitName", name, key);
  }
  QString TextOf(const QString& name, const QString& key) const { return CellOf(name, key).data().toString(); }
  // What the window holds in memory for a file of the units table.
  std::string InMemory(const std::string& path);
  std::vector<FixtureEntry> OnDisk() const { return fixtures::ReadArchive(archive_.toStdString()); }
  // What the archive held when the test began, with some files' texts replaced.
  std::vector<FixtureEntry> FirstWith(const std::vector<std::pair<std::string, std::string>>& texts) const {
    return With(first_, texts);
  }
  // The open cell editor, or nullptr.
  QLineEdit* Editor() const;

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
  std::vector<FixtureEntry> first_;  // the archive's entries when the test began
};

void ChangesWindowTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", Mod());
  first_ = OnDisk();
  fixture_->PickAndOpen({archive_});
  Form().show();
  Form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Form()));
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  Units()->setFocus();
}

void ChangesWindowTest::cleanup() { fixture_.reset(); }

std::string ChangesWindowTest::InMemory(const std::string& path) {
  const AllUnpacked& units = fixture_->Work.UnitFiles;
  for (int i = 0; i < units.Count; ++i) {
    if (units.Files[static_cast<std::size_t>(i)].UnpackedFile == path)
      return units.Files[static_cast<std::size_t>(i)].Data;
  }
  return "(no such file)";
}

QLineEdit* ChangesWindowTest::Editor() const {
  for (QLineEdit* editor : Form().findChildren<QLineEdit*>("CellEditor")) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

void ChangesWindowTest::cellEdit_data() {
  QTest::addColumn<QString>("how");        // "f2" or "alt+double-click"
  QTest::addColumn<QString>("key");        // the column of the cell
  QTest::addColumn<QString>("typed");      // what replaces the cell's text
  QTest::addColumn<bool>("confirmed");     // Return, else Esc
  QTest::addColumn<QString>("message");    // what the user is told, or nothing
  QTest::addColumn<std::string>("scout");  // the scout's text in memory afterwards

  QTest::newRow("F2, Return") << "f2"
                              << "BuildCostMetal"
                              << "600" << true << "" << Replaced(ScoutText, "= 44 ;", "= 600 ;");
  QTest::newRow("Alt+double-click, Return")
      << "alt+double-click"
      << "MaxDamage"
      << "350" << true << "" << Replaced(ScoutText, "MaxDamage=310;", "MaxDamage=350;");
  QTest::newRow("F2, Esc") << "f2"
                           << "BuildCostMetal"
                           << "600" << false << "" << ScoutText;
  QTest::newRow("a key the unit lacks") << "f2"
                                        << "Designation"
                                        << "VEL-S" << true << ""
                                        << Replaced(ScoutText, "}\r\n", "\tDesignation=VEL-S;\r\n}\r\n");
  QTest::newRow("a Latin-1 value") << "f2"
                                   << "Description" << QString::fromUtf16(u"Sp\u00e4her 2") << true << ""
                                   << Replaced(ScoutText, "Sp\xE4her;", "Sp\xE4her 2;");
  QTest::newRow("value with ;")
      << "f2"
      << "BuildCostMetal"
      << "6;0" << true
      << "Cannot change BuildCostMetal of VELSCOUT: the value holds \";\", which would end it "
         "there. Nothing was changed."
      << ScoutText;
  QTest::newRow("a character beyond one byte")
      << "f2"
      << "BuildCostMetal" << QString::fromUtf16(u"6\u0119") << true
      << QString::fromUtf16(
             u"Cannot change BuildCostMetal of VELSCOUT: '\u0119' cannot be written, since a definition "
             u"file holds only characters of one byte. Nothing was changed.")
      << ScoutText;
  QTest::newRow("ParentFile") << "f2"
                              << "ParentFile"
                              << "" << true
                              << "Cannot change ParentFile of VELSCOUT: ParentFile is the archive's path, not a value "
                                 "in the file."
                              << ScoutText;
  QTest::newRow("PFileSize by Alt+double-click")
      << "alt+double-click"
      << "PFileSize"
      << "" << true << "Cannot change PFileSize of VELSCOUT: PFileSize is the file's size, not a value in the file."
      << ScoutText;
}

// The cell's editor starts from its value; Return applies the typed text as one
// change that waits to be saved, marked; Esc and refused values change nothing.
void ChangesWindowTest::cellEdit() {
  QFETCH(QString, how);
  QFETCH(QString, key);
  QFETCH(QString, typed);
  QFETCH(bool, confirmed);
  QFETCH(QString, message);
  QFETCH(std::string, scout);

  // Esc in the editor gives up the edit, and leaves the filter line alone.
  Controls().UnitFilter->setText("VEL");
  const QModelIndex cell = CellOf("VELSCOUT", key);
  QVERIFY(cell.isValid());
  const QString before = cell.data().toString();
  if (how == "f2") {
    Units()->setCurrentIndex(cell);
    QTest::keyClick(Units(), Qt::Key_F2);
  } else {
    Units()->scrollTo(cell);
    const QPoint centre = Units()->visualRect(cell).center();
    QTest::mouseClick(Units()->viewport(), Qt::LeftButton, Qt::AltModifier, centre);
    QTest::mouseDClick(Units()->viewport(), Qt::LeftButton, Qt::AltModifier, centre);
  }
  // A plain double-click opens the Edit Page; with Alt, it does not.
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().UnitSheet);

  const bool refusedKey = key == "ParentFile" || key == "PFileSize";
  QLineEdit* editor = Editor();
  QCOMPARE(editor != nullptr, !refusedKey);
  if (editor != nullptr) {
    QCOMPARE(editor->text(), before);
    editor->selectAll();
    // Typed, as far as the test's keyboard has the keys.
    if (typed.toLatin1() == typed.toUtf8()) {
      QTest::keyClicks(editor, typed);
    } else {
      editor->insert(typed);
    }
    QTest::keyClick(editor, confirmed ? Qt::Key_Return : Qt::Key_Escape);
    QTRY_VERIFY(Editor() == nullptr);
  }

  QCOMPARE(fixture_->Dialogs.Messages, message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(Controls().UnitFilter->text(), QString("VEL"));
  // The cell stays where it was: current, and in sight.
  const QModelIndex after = CellOf("VELSCOUT", key);
  QCOMPARE(Units()->currentIndex(), after);
  QVERIFY(Units()->viewport()->rect().intersects(Units()->visualRect(after)));
  QCOMPARE(InMemory("units\\VELSCOUT.FBI"), scout);
  QCOMPARE(OnDisk(), first_);  // nothing is written before Save All
  const bool changed = scout != ScoutText;
  // As the game reads the line: the blank after "=" belongs to the value.
  QCOMPARE(TextOf("VELSCOUT", key).trimmed(), changed ? typed : before.trimmed());
  // The row of the changed definition shows so: a mark before its first cell, in bold.
  const QModelIndex first = CellOf("VELSCOUT", "UnitNumber");
  QCOMPARE(first.data().toString(), changed ? QString("* 1") : QString("1"));
  QCOMPARE(first.data(Qt::FontRole).value<QFont>().bold(), changed);
  QCOMPARE(CellOf("VELTANK", "UnitNumber").data().toString(), QString("2"));
  QCOMPARE(Controls().Panel2->text().startsWith("1 definition changed in 1 archive"), changed);
  QCOMPARE(Form().windowTitle(), changed ? QString("Veldrane Unit *") : QString("Veldrane Unit"));
  QCOMPARE(Controls().SaveAll1->isEnabled(), changed);
  QCOMPARE(Controls().Undo1->isEnabled(), changed);
  if (changed) QCOMPARE(Controls().Undo1->text(), "&Undo Change " + key + " of VELSCOUT");
}

void ChangesWindowTest::plainDoubleClickStillOpensTheEditPage() {
  const QModelIndex cell = CellOf("VELTANK", "MaxDamage");
  Units()->scrollTo(cell);
  const QPoint centre = Units()->visualRect(cell).center();
  QTest::mouseClick(Units()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(Units()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
  QVERIFY(Controls().EditMemo->toPlainText().contains("UnitName=VELTANK;"));
  QVERIFY(Editor() == nullptr);
}

// The first columns stay in sight, drawn by a view laid over the table: their cells
// are edited there, where the user sees them.
void ChangesWindowTest::aCellThatStaysInSightIsEditedWhereItShows() {
  auto* view = dynamic_cast<FrozenColumnView*>(Units());
  QVERIFY(view != nullptr);
  Units()->horizontalScrollBar()->setValue(Units()->horizontalScrollBar()->maximum());
  Units()->setCurrentIndex(CellOf("VELSCOUT", "UnitNumber"));
  QTest::keyClick(Units(), Qt::Key_F2);
  QLineEdit* editor = Editor();
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->parentWidget(), view->FrozenColumn()->viewport());
  QCOMPARE(editor->text(), QString("1"));
  editor->selectAll();
  QTest::keyClicks(editor, "11");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_VERIFY(Editor() == nullptr);
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("* 11"));
  QCOMPARE(InMemory("units\\VELSCOUT.FBI"), Replaced(ScoutText, "UnitNumber=1;", "UnitNumber=11;"));
}

// The filter shows the ARM units and one row is chosen: Change values works on every
// row shown, shows each old and new value and the row left out, and Save All writes
// exactly those values in one rewrite.
void ChangesWindowTest::changeValuesOverTheRowsShownThenSaveAll() {
  Controls().UnitFilter->setText("Side=ARM");
  Units()->setCurrentIndex(CellOf("VELTANK", "MaxDamage"));
  const std::vector<fixtures::StoredFile> storedBefore = fixtures::StoredFiles(archive_.toStdString());
  fixture_->Dialogs.DialogScripts.push_back([](QDialog& dialog) {
    const auto* scope = dialog.findChild<QLabel*>("ChangeScope");
    if (scope->text() != "Changes the 3 rows of the units table that the filter shows.") return false;
    auto* key = FieldLabelled<QComboBox>(dialog, "&Key:");
    // It starts at the column with the focus.
    if (key->currentText() != "MaxDamage") return false;
    key->setCurrentText("BuildCostMetal");
    FieldLabelled<QComboBox>(dialog, "&Operation:")->setCurrentIndex(2);  // multiply by
    FieldLabelled<QLineEdit>(dialog, "&Value:")->setText("1.1");
    const QAbstractItemModel* changes = dialog.findChild<QTableView*>("ChangeTable")->model();
    const QAbstractItemModel* leftOut = dialog.findChild<QTableView*>("LeftOutTable")->model();
    const QStringList shown = {FormFixture::ColumnTexts(dialog.findChild<QTableView*>("ChangeTable"), 0).join(' '),
                               FormFixture::ColumnTexts(dialog.findChild<QTableView*>("ChangeTable"), 2).join(' '),
                               FormFixture::ColumnTexts(dialog.findChild<QTableView*>("ChangeTable"), 3).join(' '),
                               leftOut->index(0, 0).data().toString(), leftOut->index(0, 3).data().toString()};
    // Old values as the cells show them, the blank after "=" with them.
    const QStringList expected = {"VELSCOUT VELTANK", " 44 150", "48 165", "VELLOTS", "'lots' is not a number"};
    if (shown != expected || changes->rowCount() != 2 || leftOut->rowCount() != 1) {
      qWarning("preview: %s", qPrintable(shown.join(" | ")));
      return false;
    }
    auto* apply = ButtonCaptioned(dialog, "&Apply");
    return apply->isEnabled();
  });
  QTest::keyClick(Units(), Qt::Key_H, Qt::ControlModifier);

  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"ChangeValuesDialog"});
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(TextOf("VELSCOUT", "BuildCostMetal"), QString(" 48"));
  QCOMPARE(TextOf("VELTANK", "BuildCostMetal"), QString("165"));
  QCOMPARE(TextOf("VELLOTS", "BuildCostMetal"), QString("lots"));
  QVERIFY(Controls().Panel2->text().startsWith("2 definitions changed in 1 archive"));
  QCOMPARE(Controls().Undo1->text(), QString("&Undo Multiply BuildCostMetal of 2 definitions by 1.1"));
  QCOMPARE(OnDisk(), first_);

  Controls().SaveAll1->trigger();
  QVERIFY2(fixture_->Dialogs.Messages.isEmpty(), qPrintable(fixture_->Dialogs.Messages.join('\n')));
  QCOMPARE(OnDisk(), FirstWith({{"units\\VELSCOUT.FBI", Replaced(ScoutText, "= 44 ;", "= 48 ;")},
                                {"units\\VELTANK.FBI", Replaced(TankText, "=150;", "=165;")}}));
  // Every file the change did not touch keeps the bytes it was stored as.
  const std::vector<fixtures::StoredFile> storedAfter = fixtures::StoredFiles(archive_.toStdString());
  QCOMPARE(storedAfter.size(), storedBefore.size());
  for (std::size_t i = 0; i < storedAfter.size(); ++i) {
    if (storedAfter[i].Path.find("VELSCOUT") != std::string::npos ||
        storedAfter[i].Path.find("VELTANK") != std::string::npos)
      continue;
    QVERIFY2(storedAfter[i] == storedBefore[i], storedAfter[i].Path.c_str());
  }
  // Saved: no marks, no count, no "*"; the save can be undone.
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("1"));
  QVERIFY(!CellOf("VELSCOUT", "UnitNumber").data(Qt::FontRole).value<QFont>().bold());
  QVERIFY(!Controls().Panel2->text().contains("changed"));
  QCOMPARE(Form().windowTitle(), QString("Veldrane Unit"));
  QVERIFY(!Controls().SaveAll1->isEnabled());
  QVERIFY(Controls().UndoLastSave1->isEnabled());
}

// Two rows chosen: the change is for those two only, and a cancelled dialog changes
// nothing.
void ChangesWindowTest::changeValuesOverTheSelectedRows() {
  const auto choose = [&] {
    Units()->selectionModel()->clearSelection();
    for (const char* name : {"VELTANK", "VELHUT"}) {
      Units()->selectionModel()->select(CellOf(name, "UnitName"),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  };
  choose();
  QString scope;
  const auto fill = [&scope](QDialog& dialog) {
    scope = dialog.findChild<QLabel*>("ChangeScope")->text();
    FieldLabelled<QComboBox>(dialog, "&Key:")->setCurrentText("Designation");
    FieldLabelled<QLineEdit>(dialog, "&Value:")->setText("V2");
  };
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    fill(dialog);
    return false;  // Cancel
  });
  Controls().ChangeValues1->trigger();
  QCOMPARE(scope, QString("Changes the 2 selected rows of the units table."));
  QCOMPARE(TextOf("VELTANK", "Designation"), QString("T2"));
  QVERIFY(!Controls().Undo1->isEnabled());

  choose();
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    fill(dialog);
    return true;
  });
  Controls().ChangeValues1->trigger();
  QCOMPARE(TextOf("VELTANK", "Designation"), QString("V2"));
  QCOMPARE(TextOf("VELHUT", "Designation"), QString("V2"));
  QCOMPARE(TextOf("VELSCOUT", "Designation"), QString(""));
  // The comment before the key stays; the hut gets a line of its own.
  QCOMPARE(InMemory("units\\VELTANK.FBI"), Replaced(TankText, "Designation=T2;", "Designation=V2;"));
  QCOMPARE(InMemory("units\\VELHUT.FBI"), Replaced(HutText, "}\r\n", "\tDesignation=V2;\r\n}\r\n"));
  QCOMPARE(Controls().Undo1->text(), QString("&Undo Set Designation of 2 definitions to V2"));
}

// Change values started from the filter line: once it is applied the table has the
// keys, so that Ctrl+Z undoes the change and leaves the typed filter alone.
void ChangesWindowTest::changeValuesGivesTheKeysBackToTheTable() {
  Controls().UnitFilter->setFocus();
  QTest::keyClicks(Controls().UnitFilter, "Side=ARM");
  fixture_->Dialogs.DialogScripts.push_back([](QDialog& dialog) {
    FieldLabelled<QComboBox>(dialog, "&Key:")->setCurrentText("MaxDamage");
    FieldLabelled<QLineEdit>(dialog, "&Value:")->setText("500");
    return true;
  });
  QTest::keyClick(Controls().UnitFilter, Qt::Key_H, Qt::ControlModifier);
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"ChangeValuesDialog"});
  QCOMPARE(TextOf("VELTANK", "MaxDamage"), QString("500"));
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus == Units() || Units()->isAncestorOf(focus));

  QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(TextOf("VELTANK", "MaxDamage"), QString("2250"));
  QCOMPARE(Controls().UnitFilter->text(), QString("Side=ARM"));
}

// The changed cell is marked itself, not only its row, and the column makes room for
// the bold text of a changed row.
void ChangesWindowTest::aChangedCellIsMarkedAndItsColumnFitsItInBold() {
  const QModelIndex cell = CellOf("VELTANK", "MaxDamage");
  Units()->setCurrentIndex(cell);
  QTest::keyClick(Units(), Qt::Key_F2);
  QVERIFY(Editor() != nullptr);
  Editor()->selectAll();
  QTest::keyClicks(Editor(), "WWWWWWWWWWWWWWWWWWWWWWWW");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTRY_VERIFY(Editor() == nullptr);

  const QModelIndex changed = CellOf("VELTANK", "MaxDamage");
  QVERIFY(changed.data(Qt::BackgroundRole).isValid());
  QVERIFY(changed.data(Qt::FontRole).value<QFont>().bold());
  QVERIFY(!CellOf("VELTANK", "BuildCostMetal").data(Qt::BackgroundRole).isValid());
  QVERIFY(!CellOf("VELSCOUT", "MaxDamage").data(Qt::BackgroundRole).isValid());
  // What the view itself asks for the column's cells, as drawn: in bold for that row.
  QAbstractItemView* view = Units();
  QVERIFY2(Units()->columnWidth(changed.column()) >= view->sizeHintForColumn(changed.column()),
           qPrintable(QString("%1 < %2")
                          .arg(Units()->columnWidth(changed.column()))
                          .arg(view->sizeHintForColumn(changed.column()))));
}

// Ctrl+Z and Ctrl+Shift+Z step back and forth through a cell edit and a batch change;
// undone to the start, nothing is left to save.
void ChangesWindowTest::undoAndRedoStepThroughTheChanges() {
  Units()->setCurrentIndex(CellOf("VELSCOUT", "MaxDamage"));
  QTest::keyClick(Units(), Qt::Key_F2);
  QVERIFY(Editor() != nullptr);
  Editor()->selectAll();
  QTest::keyClicks(Editor(), "400");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTRY_COMPARE(TextOf("VELSCOUT", "MaxDamage"), QString("400"));
  fixture_->Dialogs.DialogScripts.push_back([](QDialog& dialog) {
    FieldLabelled<QComboBox>(dialog, "&Key:")->setCurrentText("MaxDamage");
    FieldLabelled<QComboBox>(dialog, "&Operation:")->setCurrentIndex(1);  // add
    FieldLabelled<QLineEdit>(dialog, "&Value:")->setText("50");
    return true;
  });
  Controls().ChangeValues1->trigger();
  const auto damage = [&] {
    return QStringList{TextOf("VELSCOUT", "MaxDamage"), TextOf("VELTANK", "MaxDamage"), TextOf("VELHUT", "MaxDamage")};
  };
  QCOMPARE(damage(), QStringList({"450", "2300", ""}));
  QVERIFY(Controls().Panel2->text().startsWith("2 definitions changed in 1 archive"));

  Units()->setFocus();
  QTest::keyClick(Units(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(damage(), QStringList({"400", "2250", ""}));
  QCOMPARE(Controls().Redo1->text(), QString("&Redo Add 50 to MaxDamage of 2 definitions"));
  QTest::keyClick(Units(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(damage(), QStringList({"310", "2250", ""}));
  QCOMPARE(InMemory("units\\VELSCOUT.FBI"), ScoutText);
  QVERIFY(!Controls().Panel2->text().contains("changed"));
  QCOMPARE(Form().windowTitle(), QString("Veldrane Unit"));
  QVERIFY(!Controls().Undo1->isEnabled());
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("1"));

  QTest::keyClick(Units(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(Units(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(damage(), QStringList({"450", "2300", ""}));
  QVERIFY(!Controls().Redo1->isEnabled());
  QVERIFY(Controls().Panel2->text().startsWith("2 definitions changed in 1 archive"));
  QCOMPARE(InMemory("units\\VELSCOUT.FBI"), Replaced(ScoutText, "MaxDamage=310;", "MaxDamage=450;"));
}

// On the Edit Page, Ctrl+Z undoes the typing there and leaves the tables' changes be.
void ChangesWindowTest::ctrlZOnTheEditPageUndoesTyping() {
  Units()->setCurrentIndex(CellOf("VELTANK", "MaxDamage"));
  QTest::keyClick(Units(), Qt::Key_F2);
  Editor()->selectAll();
  QTest::keyClicks(Editor(), "999");
  QTest::keyClick(Editor(), Qt::Key_Return);
  QTRY_COMPARE(TextOf("VELTANK", "MaxDamage"), QString("999"));

  Units()->selectRow(CellOf("VELSCOUT", "UnitName").row());
  Form().UnitViewDblClick();
  Form().EditSaveClick();  // "Edit"
  QTextCursor cursor = Controls().EditMemo->textCursor();
  cursor.movePosition(QTextCursor::End);
  Controls().EditMemo->setTextCursor(cursor);
  QTest::keyClicks(Controls().EditMemo, "xyz");
  QVERIFY(Controls().EditMemo->toPlainText().endsWith("xyz"));
  QVERIFY(!Controls().Undo1->isEnabled());  // the tables' Undo waits while the page shows
  QTest::keyClick(Controls().EditMemo, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!Controls().EditMemo->toPlainText().endsWith("xyz"));
  QCOMPARE(InMemory("units\\VELTANK.FBI"), Replaced(TankText, "MaxDamage=2250;", "MaxDamage=999;"));
  Form().EditCancelClick();
  QVERIFY(Controls().Undo1->isEnabled());
}

// Export the table, change two cells and add a line no definition fits, import it:
// the preview lists those two changes and the line, and exactly those two values change.
// The export as a spreadsheet saves it again: UTF-8 with or without the byte order
// mark, or Latin-1. The scout's Description, "Sp\xE4her", is no change in any of them.
void ChangesWindowTest::importOfAnEditedExportGivesExactlyItsChangedCells_data() {
  QTest::addColumn<QString>("encoding");
  QTest::newRow("utf-8 with the mark") << "utf-8 with the mark";
  QTest::newRow("utf-8") << "utf-8";
  QTest::newRow("latin-1") << "latin-1";
}

void ChangesWindowTest::importOfAnEditedExportGivesExactlyItsChangedCells() {
  QFETCH(QString, encoding);
  const QString exported = fixture_->PathOf("units.csv");
  fixture_->Dialogs.ExportFiles.push_back(exported);
  Controls().ExportTable1->trigger();
  QFile file(exported);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  // UTF-8 after the byte order mark, each byte of a definition the character the table shows.
  QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
  QString csv = QString::fromUtf8(bytes.mid(3));
  QVERIFY(csv.contains(QStringLiteral("Sp") + QChar(0xE4) + QStringLiteral("her")));
  csv = WithCell(csv, "VELSCOUT", "BuildCostMetal", "50");
  csv = WithCell(csv, "VELTANK", "MaxDamage", "2400");
  // A spreadsheet's way of writing the same number changes nothing.
  csv = WithCell(csv, "VELHUT", "UnitNumber", "4.0");
  csv += LineOf(
      csv,
      {{"UnitNumber", "9"}, {"UnitName", "VELGONE"}, {"ParentFile", archive_}, {"UnPackedFile", "units\\VELGONE.FBI"}});
  const QString edited = fixture_->PathOf("units edited.csv");
  QFile out(edited);
  QVERIFY(out.open(QIODevice::WriteOnly));
  if (encoding == "latin-1") {
    out.write(csv.toLatin1());
  } else {
    out.write((encoding == "utf-8" ? QByteArray() : QByteArray("\xEF\xBB\xBF")) + csv.toUtf8());
  }
  out.close();

  fixture_->Dialogs.ImportFiles.push_back(edited);
  QStringList previewed;
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    const QTableView* changes = dialog.findChild<QTableView*>("ChangeTable");
    for (int row = 0; row < changes->model()->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < 4; ++column)
        cells.append(changes->model()->index(row, column).data().toString().trimmed());
      previewed.append(cells.join(' '));
    }
    previewed.append(dialog.findChild<QPlainTextEdit*>("NotApplied")->toPlainText().section(':', 0, 0));
    return ButtonCaptioned(dialog, "&Apply")->isEnabled();
  });
  Controls().ImportChanges1->trigger();
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"ImportChangesDialog"});
  QCOMPARE(previewed, QStringList({"VELSCOUT BuildCostMetal 44 50", "VELTANK MaxDamage 2250 2400", "line 6"}));
  QVERIFY(Controls().Panel2->text().startsWith("2 definitions changed in 1 archive"));
  QCOMPARE(Controls().Undo1->text(), QString("&Undo Import 2 changes from units edited.csv"));

  Controls().SaveAll1->trigger();
  QCOMPARE(OnDisk(), FirstWith({{"units\\VELSCOUT.FBI", Replaced(ScoutText, "= 44 ;", "= 50 ;")},
                                {"units\\VELTANK.FBI", Replaced(TankText, "=2250;", "=2400;")}}));
}

// A euro sign typed in a spreadsheet: the import names where it stands and changes nothing.
void ChangesWindowTest::importRefusesACharacterThatOneByteCannotHold() {
  const QString edited = fixture_->PathOf("euro.csv");
  QFile out(edited);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(QStringLiteral("UnitName,Name,ParentFile,UnPackedFile\r\nVELSCOUT,Sp%1her %2,%3,units\\VELSCOUT.FBI\r\n")
                .arg(QChar(0xE4), QChar(0x20AC), archive_)
                .toUtf8());
  out.close();
  fixture_->Dialogs.ImportFiles.push_back(edited);
  Controls().ImportChanges1->trigger();
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList());
  QCOMPARE(fixture_->Dialogs.Messages,
           QStringList{QStringLiteral("No changes were imported from euro.csv: line 2, column 17 holds '%1' (U+20AC), "
                                      "a character that a definition cannot hold: its files have one byte a character.")
                           .arg(QChar(0x20AC))});
  QVERIFY(!Controls().Undo1->isEnabled());
  QCOMPARE(OnDisk(), first_);
}

QTEST_MAIN(ChangesWindowTest)
#include "changes_window_test.moc"
