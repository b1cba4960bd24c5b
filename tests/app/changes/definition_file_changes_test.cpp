// The row menu's Duplicate weapon... and Delete definition: each a pending change of
// its file, shown in the tables, checked against every open archive, undone by Undo and
// written by Save All with every other entry's stored bytes kept. A unit's copy or
// deletion adds or removes a file: it waits on the Files tab, and the tables show it
// once Save All has written it.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/changes/change_commands.h"
#include "app/files/files_tab.h"
#include "tests/app/app_test_support.h"
#include "tests/support/independent_reader.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// A weapons file shaped as mods write them: a comment before the first header, a header
// with a comment, one with its brace on its line, keys in any case, two statements on a
// line, a nested block, a weapon without an ID and a Latin-1 byte.
const std::string BeamsText =
    "// Veldrane beams\r\n"
    "[VEL_PULSE] // light\r\n{\r\n\tID=3;\r\n\tname=Pulse L\xE9ger;\r\n\tRange=420 ;\r\n"
    "\t[DAMAGE]\r\n\t{\r\n\t\tdefault=40;\r\n\t}\r\n}\r\n"
    "[VEL_BOMB]{\r\n\tid=5; range=300;\r\n}\r\n"
    "/* not yet numbered */\r\n[VEL_DUST]\r\n{\r\n\tname=Dust;\r\n}\r\n";
const std::string LanceText = "[VEL_LANCE]\n{\n\tID=1;\n}\n[VEL_SPARK]\n{\n\tID=2;\n}\n";
// Units with LF line ends, as some mods keep them, one with a comment.
const std::string ScoutText =
    "[UNITINFO]\n{\n\tunitname=VELSCOUT;\n\tName=Vale Scout; // the first one\n\tUnitNumber=1;\n"
    "\tMaxDamage=310;\n}\n";
const std::string WardenText = "[UNITINFO]\n{\n\tUnitName=VELWARDN;\n\tUnitNumber=2;\n}\n";
const std::string HutText = "[UNITINFO]\n{\n\tUnitName=VELHUT;\n\tUnitNumber=4;\n}\n";
const char* const ScoutPath = "units\\VELSCOUT.FBI";

const std::string MenuText =
    "[MENUENTRY1]\r\n{\r\n\tUNITMENU=VELHUT;\r\n\tMENU=1;\r\n\tBUTTON=0;\r\n\tUNITNAME=VELSCOUT;\r\n}\r\n"
    "[MENUENTRY2]\r\n{\r\n\tUNITMENU=VELHUT;\r\n\tMENU=1;\r\n\tBUTTON=1;\r\n\tUNITNAME=VELWARDN;\r\n}\r\n";
const std::string CorpsesText =
    "[VELSCOUT_DEAD]\n{\n\tworld=allworld;\n\tmetal=20;\n}\n// the hut's\n[VELHUT_DEAD]\n{\n\tworld=allworld;\n}\n";

const char* const BeamsPath = "weapons\\VELBEAMS.TDF";

// Every entry of the archive on disk, read without the archive library.
std::vector<fixtures::ReadEntry> EntriesOnDisk(const QString& archive) {
  QFile file(archive);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(archive));
  const QByteArray bytes = file.readAll();
  return fixtures::ReadIndependently(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string ContentOf(const std::vector<fixtures::ReadEntry>& entries, const std::string& path) {
  for (const fixtures::ReadEntry& entry : entries) {
    if (entry.Path == path) return entry.Content;
  }
  return "(no such file)";
}

// The entries but path, as they lie in the archive.
std::vector<fixtures::ReadEntry> OthersThan(std::vector<fixtures::ReadEntry> entries, const std::string& path) {
  std::erase_if(entries, [&path](const fixtures::ReadEntry& entry) { return entry.Path == path; });
  return entries;
}

// Answers the new name dialog with name.
std::function<bool(QDialog&)> Naming(const QString& name) {
  return [name](QDialog& dialog) {
    auto* line = dialog.findChild<QLineEdit*>("NewName");
    if (line == nullptr) return false;
    line->setText(name);
    return true;
  };
}

}  // namespace

class DefinitionFileChangesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void duplicateWeaponTakesTheLowestFreeIdOfEveryArchive();
  void duplicateWeaponRefusesANameInUse_data();
  void duplicateWeaponRefusesANameInUse();
  void undoDropsTheDuplicate();
  void deleteDefinitionAsksThenWaitsForSaveAll();
  void deleteDefinitionChangedOnDiskMeanwhileIsAskedAbout();
  void deleteDefinitionOfABuildMenuOrACorpse_data();
  void deleteDefinitionOfABuildMenuOrACorpse();
  void duplicateUnitTakesTheLowestFreeNumberOfEveryArchive();
  void duplicateUnitRefusesANameInUse_data();
  void duplicateUnitRefusesANameInUse();
  void undoOnTheFilesTabDropsTheUnitCopy();
  void deleteUnitRemovesItsFileOnSaveAll();
  void deleteUnitWithChangesWaitingIsRefused();
  void deleteUnitChangedOnDiskMeanwhileIsRefused();

 private:
  TMainForm& Form() const { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }
  QTableView* Weapons() const { return Controls().WeaponView; }
  QModelIndex CellOf(const QString& name, const QString& key) const {
    return FormFixture::CellOf(Weapons(), "SName", name, key);
  }
  QStringList WeaponNames() const {
    return FormFixture::ColumnTexts(Weapons(), FormFixture::ColumnNamed(Weapons(), "SName"));
  }
  // Makes the weapon named name the current row and runs the row menu's command.
  void RunOnWeapon(const QString& name, const char* command);
  QString Pending() const { return Form().Changes().PendingText(); }
  QTableView* Units() const { return Controls().UnitView; }
  QModelIndex UnitCell(const QString& name, const QString& key) const {
    return FormFixture::CellOf(Units(), "UnitName", name, key);
  }
  void RunOnUnit(const QString& name, const char* command);
  FilesTab& Files() const { return *Controls().MainPanelControl->findChild<FilesTab*>(); }
  // The Problems tab's sentences, as it lists them once shown.
  QStringList ProblemSentences() const {
    Controls().MainPanelControl->setCurrentWidget(Controls().ProblemSheet);
    return FormFixture::ColumnTexts(Controls().ProblemView,
                                    FormFixture::ColumnNamed(Controls().ProblemView, "Sentence"));
  }

  std::unique_ptr<FormFixture> fixture_;
  QString beams_;
  QString lances_;
};

void DefinitionFileChangesTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  beams_ = fixture_->Archive("beams.ufo", {{BeamsPath, BeamsText},
                                           {"units\\VELSCOUT.FBI", ScoutText},
                                           {"download\\VELHUT.TDF", MenuText},
                                           {"features\\corpses\\VELDEAD.TDF", CorpsesText}});
  lances_ = fixture_->Archive("lances.hpi", {{"weapons\\VELLANCE.TDF", LanceText},
                                             {"units\\VELWARDN.FBI", WardenText},
                                             {"units\\VELHUT.FBI", HutText}});
  fixture_->PickAndOpen({beams_, lances_});
  Form().show();
  Controls().MainPanelControl->setCurrentWidget(Controls().WeaponSheet);
}

void DefinitionFileChangesTest::cleanup() { fixture_.reset(); }

void DefinitionFileChangesTest::RunOnWeapon(const QString& name, const char* command) {
  const QModelIndex cell = CellOf(name, "SName");
  QVERIFY2(cell.isValid(), qPrintable(name));
  Weapons()->setCurrentIndex(cell);
  Weapons()->selectRow(cell.row());
  auto* action = Controls().WeaponSheet->findChild<QAction*>(command);
  QVERIFY2(action != nullptr, command);
  action->trigger();
}

// IDs 1, 2 (the other archive), 3 and 5 are taken: the copy gets 4, keeps the other
// values, waits as a pending change, and Save All writes it after the file's own text,
// every other entry's stored bytes as they were.
void DefinitionFileChangesTest::duplicateWeaponTakesTheLowestFreeIdOfEveryArchive() {
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  fixture_->Dialogs.DialogScripts.push_back(Naming("VEL_PULSE2"));
  RunOnWeapon("VEL_PULSE", "DuplicateWeapon1");

  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"NewNameDialog"});
  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  QCOMPARE(CellOf("VEL_PULSE2", "ID").data().toString(), QString("* 4"));  // marked as pending
  QCOMPARE(Weapons()->currentIndex().row(), CellOf("VEL_PULSE2", "ID").row());
  QCOMPARE(CellOf("VEL_PULSE2", "Range").data().toString(), QString("420"));
  QCOMPARE(CellOf("VEL_PULSE2", "Name").data().toString(), QString("Pulse L\u00E9ger"));
  QVERIFY(Pending().endsWith("changed in 1 archive"));
  QCOMPARE(ContentOf(EntriesOnDisk(beams_), BeamsPath), BeamsText);  // nothing written yet

  QVERIFY(Form().Changes().SaveAll());
  const std::vector<fixtures::ReadEntry> after = EntriesOnDisk(beams_);
  const std::string saved = ContentOf(after, BeamsPath);
  QVERIFY2(saved.starts_with(BeamsText), saved.c_str());
  QVERIFY2(saved.find("[VEL_PULSE2]") != std::string::npos, saved.c_str());
  QCOMPARE(OthersThan(after, BeamsPath), OthersThan(before, BeamsPath));
  QCOMPARE(Pending(), QString());
  QCOMPARE(CellOf("VEL_PULSE2", "ID").data().toString(), QString("4"));
}

void DefinitionFileChangesTest::duplicateWeaponRefusesANameInUse_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::newRow("in the other archive, another case")
      << "vel_lance"
      << "The weapon is not duplicated: a weapon named 'vel_lance' is defined already in {lances} (weapons\\VELLANCE.TDF).";
  QTest::newRow("one without an ID") << "VEL_DUST"
                                     << "The weapon is not duplicated: a weapon named 'VEL_DUST' is "
                                        "defined already in {beams} (weapons\\VELBEAMS.TDF).";
  QTest::newRow("empty") << ""
                         << "";
  QTest::newRow("beyond one byte") << "VEL_\u0141UK"
                                   << "The name holds a character that a definition file cannot "
                                      "hold: nothing is duplicated.";
}

// A name that an open archive defines (letter case aside, numbered or not), or that a
// file cannot hold, is refused with its reason, and nothing changes.
void DefinitionFileChangesTest::duplicateWeaponRefusesANameInUse() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  message.replace("{lances}", lances_).replace("{beams}", beams_);
  const QStringList names = WeaponNames();
  fixture_->Dialogs.DialogScripts.push_back(Naming(name));
  RunOnWeapon("VEL_PULSE", "DuplicateWeapon1");
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  if (!message.isEmpty()) QCOMPARE(fixture_->Dialogs.Messages.front(), message);
  QCOMPARE(WeaponNames(), names);
  QCOMPARE(Pending(), QString());
}

// Undo before Save All drops the copy: its row goes and the save writes nothing.
void DefinitionFileChangesTest::undoDropsTheDuplicate() {
  fixture_->Dialogs.DialogScripts.push_back(Naming("VEL_PULSE2"));
  RunOnWeapon("VEL_PULSE", "DuplicateWeapon1");
  QVERIFY(CellOf("VEL_PULSE2", "ID").isValid());
  Controls().Undo1->trigger();
  QVERIFY(!CellOf("VEL_PULSE2", "ID").isValid());
  QCOMPARE(Pending(), QString());
  QVERIFY(Form().Changes().SaveAll());
  QCOMPARE(ContentOf(EntriesOnDisk(beams_), BeamsPath), BeamsText);
  // Redo brings it back, with the same ID.
  Controls().Redo1->trigger();
  QCOMPARE(CellOf("VEL_PULSE2", "ID").data().toString(), QString("* 4"));
}

// Delete definition asks first (Cancel keeps the weapon); then the section leaves the
// table at once, Undo brings it back, and Save All takes it out of the file alone.
void DefinitionFileChangesTest::deleteDefinitionAsksThenWaitsForSaveAll() {
  RunOnWeapon("VEL_BOMB", "DeleteDefinition1");  // no script: cancelled
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"DeleteDefinitionDialog"});
  QVERIFY(CellOf("VEL_BOMB", "ID").isValid());
  QCOMPARE(Pending(), QString());

  fixture_->Dialogs.DialogScripts.push_back([](QDialog&) { return true; });
  RunOnWeapon("VEL_BOMB", "DeleteDefinition1");
  QVERIFY(!CellOf("VEL_BOMB", "ID").isValid());
  QVERIFY(CellOf("VEL_PULSE", "ID").isValid());
  QVERIFY(Pending().endsWith("changed in 1 archive"));
  Controls().Undo1->trigger();
  QCOMPARE(CellOf("VEL_BOMB", "ID").data().toString(), QString("5"));
  QCOMPARE(Pending(), QString());

  Controls().Redo1->trigger();
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  QVERIFY(Form().Changes().SaveAll());
  const std::vector<fixtures::ReadEntry> after = EntriesOnDisk(beams_);
  const std::string saved = ContentOf(after, BeamsPath);
  QVERIFY2(saved.find("VEL_BOMB") == std::string::npos, saved.c_str());
  QVERIFY2(saved.starts_with(BeamsText.substr(0, BeamsText.find("[VEL_BOMB]"))), saved.c_str());
  QVERIFY2(saved.ends_with("[VEL_DUST]\r\n{\r\n\tname=Dust;\r\n}\r\n"), saved.c_str());
  QCOMPARE(OthersThan(after, BeamsPath), OthersThan(before, BeamsPath));
  QVERIFY(!CellOf("VEL_BOMB", "ID").isValid());
}

// Another program changed the file after it was read: Save All asks, and Cancel writes
// nothing and keeps the deletion pending.
void DefinitionFileChangesTest::deleteDefinitionChangedOnDiskMeanwhileIsAskedAbout() {
  fixture_->Dialogs.DialogScripts.push_back([](QDialog&) { return true; });
  RunOnWeapon("VEL_BOMB", "DeleteDefinition1");
  const std::string theirs = Replaced(BeamsText, "range=300;", "range=310;");
  fixture_->Archive("beams.ufo", {{BeamsPath, theirs},
                                  {"units\\VELSCOUT.FBI", ScoutText},
                                  {"download\\VELHUT.TDF", MenuText},
                                  {"features\\corpses\\VELDEAD.TDF", CorpsesText}});
  QVERIFY(!Form().Changes().SaveAll());
  QCOMPARE(fixture_->Dialogs.ConflictQuestions.size(), 1);
  QVERIFY(
      fixture_->Dialogs.ConflictQuestions.front().contains("weapons\\VELBEAMS.TDF: another program changed the file"));
  QCOMPARE(ContentOf(EntriesOnDisk(beams_), BeamsPath), theirs);
  QVERIFY(!CellOf("VEL_BOMB", "ID").isValid());
  QVERIFY(Pending().endsWith("changed in 1 archive"));
}

void DefinitionFileChangesTest::deleteDefinitionOfABuildMenuOrACorpse_data() {
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("nameColumn");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("left");  // the file's bytes after the save
  QTest::newRow("build menu") << "DownloadSheet"
                              << "UnitName"
                              << "VELSCOUT"
                              << "download\\VELHUT.TDF"
                              << QString::fromStdString(MenuText.substr(MenuText.find("[MENUENTRY2]")));
  QTest::newRow("corpse") << "CorpseSheet"
                          << "SName"
                          << "VELHUT_DEAD"
                          << "features\\corpses\\VELDEAD.TDF"
                          << QString::fromStdString(CorpsesText.substr(0, CorpsesText.find("[VELHUT_DEAD]")));
}

// Any section of a file of sections is deleted the same way, the rest of its file kept.
void DefinitionFileChangesTest::deleteDefinitionOfABuildMenuOrACorpse() {
  QFETCH(QString, sheet);
  QFETCH(QString, nameColumn);
  QFETCH(QString, name);
  QFETCH(QString, path);
  QFETCH(QString, left);
  auto* page = Form().findChild<QWidget*>(sheet);
  QVERIFY(page != nullptr);
  Controls().MainPanelControl->setCurrentWidget(page);
  auto* view = page->findChild<QTableView*>(sheet.chopped(5) + "View");
  QVERIFY(view != nullptr);
  const QModelIndex cell = FormFixture::CellOf(view, nameColumn, name, nameColumn);
  QVERIFY(cell.isValid());
  view->setCurrentIndex(cell);
  fixture_->Dialogs.DialogScripts.push_back([](QDialog&) { return true; });
  page->findChild<QAction*>("DeleteDefinition1")->trigger();
  QVERIFY(!FormFixture::CellOf(view, nameColumn, name, nameColumn).isValid());
  QCOMPARE(view->model()->rowCount(), 1);

  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  QVERIFY(Form().Changes().SaveAll());
  const std::vector<fixtures::ReadEntry> after = EntriesOnDisk(beams_);
  QCOMPARE(QString::fromStdString(ContentOf(after, path.toStdString())), left);
  QCOMPARE(OthersThan(after, path.toStdString()), OthersThan(before, path.toStdString()));
}

void DefinitionFileChangesTest::RunOnUnit(const QString& name, const char* command) {
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  const QModelIndex cell = UnitCell(name, "UnitName");
  QVERIFY2(cell.isValid(), qPrintable(name));
  Units()->setCurrentIndex(cell);
  Units()->selectRow(cell.row());
  auto* action = Controls().UnitSheet->findChild<QAction*>(command);
  QVERIFY2(action != nullptr, command);
  action->trigger();
}

// UnitNumbers 1, 2 and 4 are taken (two of them in the other archive): the copy gets 3.
// It waits on the Files tab as one file change, the tables unchanged until Save All
// writes it; then the tables list it with its new UnitName, the Name kept, and every
// other entry of both archives lies as it did. Its build-menu entries are not copied.
void DefinitionFileChangesTest::duplicateUnitTakesTheLowestFreeNumberOfEveryArchive() {
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  const std::vector<fixtures::ReadEntry> lancesBefore = EntriesOnDisk(lances_);
  const int menus = Controls().DownloadView->model()->rowCount();
  fixture_->Dialogs.DialogScripts.push_back(Naming("VELSCOUT2"));
  RunOnUnit("VELSCOUT", "DuplicateUnit1");
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"NewNameDialog"});
  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  QVERIFY(Files().AnyPending());
  QCOMPARE(Files().PendingText(), QString("1 file change in 1 archive"));
  QVERIFY(Form().windowTitle().endsWith(" *"));
  QVERIFY(Files().UndoAction()->text().contains("VELSCOUT2"));
  QVERIFY(!UnitCell("VELSCOUT2", "UnitName").isValid());
  QCOMPARE(EntriesOnDisk(beams_), before);  // nothing written yet

  QVERIFY(Form().Changes().SaveAll());
  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  QVERIFY(!Files().AnyPending());
  QCOMPARE(UnitCell("VELSCOUT2", "UnitNumber").data().toString(), QString("3"));
  QCOMPARE(UnitCell("VELSCOUT2", "Name").data().toString(), QString("Vale Scout"));
  QCOMPARE(UnitCell("VELSCOUT", "UnitNumber").data().toString(), QString("1"));
  QCOMPARE(Controls().DownloadView->model()->rowCount(), menus);
  const std::vector<fixtures::ReadEntry> after = EntriesOnDisk(beams_);
  const std::string copyPath = "units\\VELSCOUT2.FBI";
  QCOMPARE(ContentOf(after, copyPath), Replaced(Replaced(ScoutText, "unitname=VELSCOUT;", "unitname=VELSCOUT2;"),
                                                "UnitNumber=1;", "UnitNumber=3;"));
  QCOMPARE(OthersThan(after, copyPath), before);
  QCOMPARE(EntriesOnDisk(lances_), lancesBefore);
  // The check ran over the result: no unit number or name is given twice.
  for (const QString& sentence : ProblemSentences()) QVERIFY2(!sentence.contains("VELSCOUT2"), qPrintable(sentence));
}

void DefinitionFileChangesTest::duplicateUnitRefusesANameInUse_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");
  QTest::newRow("a unit of the other archive, another case")
      << "velwardn"
      << "The unit is not duplicated: a unit named 'velwardn' is defined already in {lances} "
         "(units\\VELWARDN.FBI).";
  QTest::newRow("a name that would end the value")
      << "VEL;SCOUT"
      << "The unit is not duplicated: 'VEL;SCOUT' cannot name a new unit: ";
  QTest::newRow("beyond one byte") << "VEL\u0141UK"
                                   << "The name holds a character that a definition file cannot "
                                      "hold: nothing is duplicated.";
}

// A name that an open archive's unit has, or that a file cannot hold, is refused with
// its reason, and nothing waits.
void DefinitionFileChangesTest::duplicateUnitRefusesANameInUse() {
  QFETCH(QString, name);
  QFETCH(QString, message);
  message.replace("{lances}", lances_);
  fixture_->Dialogs.DialogScripts.push_back(Naming(name));
  RunOnUnit("VELSCOUT", "DuplicateUnit1");
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY2(fixture_->Dialogs.Messages.front().startsWith(message), qPrintable(fixture_->Dialogs.Messages.front()));
  QVERIFY(!Files().AnyPending());
  QCOMPARE(Pending(), QString());
}

// The Files tab's Undo takes the waiting copy back, and Save All then writes nothing.
// While a copy waits, a second one is refused: the tables, which know the saved
// archives only, cannot check its name and number against the first.
void DefinitionFileChangesTest::undoOnTheFilesTabDropsTheUnitCopy() {
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  fixture_->Dialogs.DialogScripts.push_back(Naming("VELSCOUT2"));
  RunOnUnit("VELSCOUT", "DuplicateUnit1");
  QVERIFY(Files().AnyPending());
  RunOnUnit("VELSCOUT", "DuplicateUnit1");
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"NewNameDialog"});  // not asked again
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY(
      fixture_->Dialogs.Messages.front().startsWith("The unit is not duplicated: changes of files in the units "
                                                    "folder wait on the Files tab."));
  Files().UndoAction()->trigger();
  QVERIFY(!Files().AnyPending());
  QVERIFY(!Form().windowTitle().endsWith(" *"));
  QVERIFY(Form().Changes().SaveAll());
  QCOMPARE(EntriesOnDisk(beams_), before);
  QVERIFY(!UnitCell("VELSCOUT2", "UnitName").isValid());
}

// Delete definition on a unit asks first (Cancel keeps it); then its file's removal
// waits on the Files tab, and Save All takes that file alone out of the archive: the
// tables list the unit no more, and the check finds the build menu that names it.
void DefinitionFileChangesTest::deleteUnitRemovesItsFileOnSaveAll() {
  const auto namingScout = [this] {
    QStringList naming;
    for (const QString& sentence : ProblemSentences()) {
      if (sentence.contains("VELSCOUT")) naming.append(sentence);
    }
    return naming;
  };
  QCOMPARE(namingScout(), QStringList());
  RunOnUnit("VELSCOUT", "DeleteDefinition1");  // no script: cancelled
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"DeleteDefinitionDialog"});
  QVERIFY(!Files().AnyPending());

  fixture_->Dialogs.DialogScripts.push_back([](QDialog&) { return true; });
  RunOnUnit("VELSCOUT", "DeleteDefinition1");
  QCOMPARE(Files().PendingText(), QString("1 file change in 1 archive"));
  QVERIFY(UnitCell("VELSCOUT", "UnitName").isValid());  // until Save All
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  QVERIFY(Form().Changes().SaveAll());
  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  const std::vector<fixtures::ReadEntry> after = EntriesOnDisk(beams_);
  QCOMPARE(ContentOf(after, ScoutPath), std::string("(no such file)"));
  QCOMPARE(after, OthersThan(before, ScoutPath));
  QVERIFY(!UnitCell("VELSCOUT", "UnitName").isValid());
  QVERIFY(UnitCell("VELWARDN", "UnitName").isValid());
  QCOMPARE(namingScout().size(), 1);
}

// A unit whose file has value changes waiting is not deleted: Save All would write
// those first, and the file's removal would then be refused.
void DefinitionFileChangesTest::deleteUnitWithChangesWaitingIsRefused() {
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  Units()->setFocus();
  Units()->setCurrentIndex(UnitCell("VELSCOUT", "MaxDamage"));
  QTest::keyClick(Units(), Qt::Key_F2);
  auto* editor = Form().findChild<QLineEdit*>("CellEditor");
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "333");
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(UnitCell("VELSCOUT", "MaxDamage").data().toString(), QString("333"));
  QVERIFY(!Pending().isEmpty());
  RunOnUnit("VELSCOUT", "DeleteDefinition1");
  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList());  // not even asked
  QCOMPARE(fixture_->Dialogs.Messages,
           QStringList{"The unit is not deleted: units\\VELSCOUT.FBI has changes waiting in the tables. Save them "
                       "(Save All) or undo them first."});
  QVERIFY(!Files().AnyPending());
}

// Another program changed the unit's file after it was read: Save All refuses the
// deletion with the Files tab's message, writes nothing, and the deletion still waits.
void DefinitionFileChangesTest::deleteUnitChangedOnDiskMeanwhileIsRefused() {
  fixture_->Dialogs.DialogScripts.push_back([](QDialog&) { return true; });
  RunOnUnit("VELSCOUT", "DeleteDefinition1");
  const std::string theirs = Replaced(ScoutText, "MaxDamage=310;", "MaxDamage=320;");
  fixture_->Archive("beams.ufo", {{BeamsPath, BeamsText},
                                  {ScoutPath, theirs},
                                  {"download\\VELHUT.TDF", MenuText},
                                  {"features\\corpses\\VELDEAD.TDF", CorpsesText}});
  const std::vector<fixtures::ReadEntry> before = EntriesOnDisk(beams_);
  QVERIFY(!Form().Changes().SaveAll());
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY2(fixture_->Dialogs.Messages.front().contains("units\\VELSCOUT.FBI changed on disk since the Files tab "
                                                       "showed it"),
           qPrintable(fixture_->Dialogs.Messages.front()));
  QCOMPARE(EntriesOnDisk(beams_), before);
  QCOMPARE(ContentOf(before, ScoutPath), theirs);
  QVERIFY(Files().AnyPending());
}

QTEST_MAIN(DefinitionFileChangesTest)
#include "definition_file_changes_test.moc"
