// File > Compare with archive...: the differences from another archive to the one open
// listed line by line, a changed definition's line opening both versions in the compare
// dock, and an archive that cannot be read told without a comparison.
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>

#include "app/panels/compare_panel.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

const std::string OldScout =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=310; // pass 3\r\n"
    "\tName=P\xE2le Rat;\r\n}\r\n";
const std::string NewScout =
    "[UNITINFO]\n{\n\tunitnumber=1; UnitName=VELSCOUT;\n\tMaxDamage=340;\n\tName=P\xE2le Rat;\n}\n";
const std::string HutText = "[UNITINFO]\r{\r\tUnitNumber=4;\r\tUnitName=VELHUT;\r}\r";
const std::string BeamsText = "[VEL_PULSE] /* light */\r\n{\r\n\tID=3;\r\n\trange=420;\r\n}\r\n";

}  // namespace

class ArchiveComparisonTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void listsTheDifferencesAndOpensBothVersionsInCompare();
  void anArchiveThatCannotBeReadIsTold();
  void aFileThatCannotBeReadIsNamed();

 private:
  TMainForm& Form() const { return *fixture_->Form; }
  QAction& Command() const { return *Form().findChild<QAction*>("CompareWithArchive1"); }
  // The lines of the comparison's table, each its cells joined by " | ".
  QStringList Lines() const;

  std::unique_ptr<FormFixture> fixture_;
  QString older_;
  QString newer_;
};

void ArchiveComparisonTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  older_ = fixture_->Archive("mod-1.ufo", {{"units\\VELSCOUT.FBI", OldScout},
                                           {"weapons\\VELBEAMS.TDF", BeamsText},
                                           {"scripts\\VELSCOUT.COB", "a"},
                                           {"sounds\\OLD.WAV", "old"}});
  newer_ = fixture_->Archive("mod-2.ufo", {{"units\\VELSCOUT.FBI", NewScout},
                                           {"units\\VELHUT.FBI", HutText},
                                           {"weapons\\VELBEAMS.TDF", BeamsText},
                                           {"scripts\\VELSCOUT.COB", "ab"}});
  fixture_->PickAndOpen({newer_});
  Form().show();
}

void ArchiveComparisonTest::cleanup() { fixture_.reset(); }

QStringList ArchiveComparisonTest::Lines() const {
  QStringList lines;
  const auto* table = Form().findChild<QTableView*>("ComparisonTable");
  if (table == nullptr) return lines;
  const QAbstractItemModel& model = *table->model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column) cells << model.index(row, column).data().toString();
    lines << cells.join(" | ");
  }
  return lines;
}

// The older archive picked: a changed value (read as the game reads it, whatever the
// line ends, letter case and comments), an added unit and the other files added,
// removed and changed; the weapon that did not change is no line. Double-clicking the
// changed line shows both versions side by side.
void ArchiveComparisonTest::listsTheDifferencesAndOpensBothVersionsInCompare() {
  fixture_->Dialogs.Picks.push_back(QStringList{older_});
  Command().trigger();

  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  auto* dialog = Form().findChild<QDialog*>("ArchiveComparison");
  QVERIFY(dialog != nullptr && dialog->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->windowTitle(), QString("Changes from mod-1.ufo to mod-2.ufo"));
  QCOMPARE(Lines(),
           (QStringList{"VELHUT | units | added |  |  | ", "VELSCOUT | units | changed | MaxDamage | 310 | 340",
                        "scripts\\VELSCOUT.COB | files | changed |  | 1 byte | 2 bytes",
                        "sounds\\OLD.WAV | files | removed |  | 3 bytes | "}));

  auto* table = Form().findChild<QTableView*>("ComparisonTable");
  const QModelIndex changed = table->model()->index(1, 0);
  // A double-click: the first press and release, then the second press.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(changed).center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(changed).center());
  QTRY_VERIFY(Form().findChild<QDockWidget*>("CompareDock")->isVisible());
  const ComparePanel& compare = *Form().findChild<ComparePanel*>("comparePanel");
  QCOMPARE(compare.Current().Definitions().size(), std::size_t{2});
  QVERIFY(compare.TableText().startsWith("Key\tDiffers\tVELSCOUT (mod-1.ufo)\tVELSCOUT (mod-2.ufo)\n"));
  QVERIFY2(compare.TableText().contains("MaxDamage\tyes\t310\t340 (+30, +9.7%)"), qPrintable(compare.TableText()));
  QVERIFY2(compare.TableText().contains("Name\tno\tP\u00E2le Rat\tP\u00E2le Rat"), qPrintable(compare.TableText()));

  // An added unit has one version: its line (Return on it) opens nothing.
  table->setFocus();
  table->setCurrentIndex(table->model()->index(0, 0));
  QTest::keyClick(table, Qt::Key_Return);
  QCOMPARE(compare.Current().Definitions().size(), std::size_t{2});
  // The window's tables are the open archive's alone.
  QCOMPARE(fixture_->Work.UnitView.RowCount(), 2);
}

void ArchiveComparisonTest::anArchiveThatCannotBeReadIsTold() {
  const QString broken = fixture_->PathOf("broken.ufo");
  {
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an archive");
  }
  fixture_->Dialogs.Picks.push_back(QStringList{broken});
  Command().trigger();
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY2(fixture_->Dialogs.Messages.front().contains("broken.ufo"), qPrintable(fixture_->Dialogs.Messages.front()));
  QVERIFY2(fixture_->Dialogs.Messages.front().endsWith("Nothing was compared."),
           qPrintable(fixture_->Dialogs.Messages.front()));
  QVERIFY(Form().findChild<QDialog*>("ArchiveComparison") == nullptr);
  QCOMPARE(fixture_->Work.UnitView.RowCount(), 2);
}

// A definition file the tables cannot read (a line too long) is named, and the
// comparison shows what it could read.
void ArchiveComparisonTest::aFileThatCannotBeReadIsNamed() {
  const QString older =
      fixture_->Archive("mod-0.ufo", {{"units\\VELSCOUT.FBI", OldScout},
                                      {"units\\VELLONG.FBI", "// " + std::string(70000, 'x') + "\r\n"}});
  fixture_->Dialogs.Picks.push_back(QStringList{older});
  Command().trigger();
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY2(fixture_->Dialogs.Messages.front().contains("VELLONG.FBI"), qPrintable(fixture_->Dialogs.Messages.front()));
  QVERIFY2(fixture_->Dialogs.Messages.front().endsWith("what they define may show as added or removed."),
           qPrintable(fixture_->Dialogs.Messages.front()));
  QVERIFY(Lines().contains("VELSCOUT | units | changed | MaxDamage | 310 | 340"));
}

QTEST_MAIN(ArchiveComparisonTest)
#include "archive_comparison_test.moc"
