// The row menu's Duplicate weapon... and Delete definition: each a pending change of
// its file, shown in the tables, checked against every open archive, undone by Undo and
// written by Save All with every other entry's stored bytes kept.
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
const std::string ScoutText = "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n}\r\n";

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

 private:
  TMainForm& Form() const { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }
  QTableView* Weapons() const { return Controls().WeaponView; }
  QModelIndex CellOf(const QString& name, const QString& key) const {
    return FormFixture::CellOf(Weapons(), "SName", name, key);
  }
  QStringList WeaponNames() const { return FormFixture::ColumnTexts(Weapons(), FormFixture::ColumnNamed(Weapons(), "SName")); }
  // Makes the weapon named name the current row and runs the row menu's command.
  void RunOnWeapon(const QString& name, const char* command);
  QString Pending() const { return Form().Changes().PendingText(); }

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
  lances_ = fixture_->Archive("lances.hpi", {{"weapons\\VELLANCE.TDF", LanceText}});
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
      << "vel_lance" << "The weapon is not duplicated: a weapon named 'vel_lance' is defined already in {lances} (weapons\\VELLANCE.TDF).";
  QTest::newRow("one without an ID") << "VEL_DUST" << "The weapon is not duplicated: a weapon named 'VEL_DUST' is "
                                                      "defined already in {beams} (weapons\\VELBEAMS.TDF).";
  QTest::newRow("empty") << "" << "";
  QTest::newRow("beyond one byte") << "VEL_\u0141UK" << "The name holds a character that a definition file cannot "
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
  QVERIFY(fixture_->Dialogs.ConflictQuestions.front().contains("weapons\\VELBEAMS.TDF: another program changed the file"));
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
  QTest::newRow("build menu") << "DownloadSheet" << "UnitName" << "VELSCOUT" << "download\\VELHUT.TDF"
                              << QString::fromStdString(MenuText.substr(MenuText.find("[MENUENTRY2]")));
  QTest::newRow("corpse") << "CorpseSheet" << "SName" << "VELHUT_DEAD" << "features\\corpses\\VELDEAD.TDF"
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

QTEST_MAIN(DefinitionFileChangesTest)
#include "definition_file_changes_test.moc"
