// Changes made in the tables wait until File > Save All writes them, one rewrite per
// archive; ending the program, closing and reloading ask about them; a save keeps what
// another program changed meanwhile, asks only where it changed the same value, and
// shows the other files it changed; one that fails keeps the changes; Undo last save
// writes back what a save replaced, and only that; and they follow their files when
// another archive closes.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/archives/disk_change_bar.h"
#include "app/changes/change_commands.h"
#include "tests/app/app_test_support.h"
#include "tests/support/rename_watch.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

const std::string ScoutText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n\tBuildCostMetal=44;  \r\n"
    "\tMaxDamage=310; // pass 3\r\n}\r\n";
const std::string HutText = "[UNITINFO]\r\n{\r\n\tUnitNumber=4;\r\n\tUnitName=VELHUT;\r\n\tMaxDamage=900;\r\n}\r\n";
const std::string WingText = "[UNITINFO]\r\n{\r\n\tUnitNumber=7;\r\n\tUnitName=ARMWING;\r\n\tMaxDamage=120;\r\n}\r\n";

std::vector<FixtureEntry> Mod(const std::string& scout = ScoutText, const std::string& hut = HutText) {
  return {{"units\\VELSCOUT.FBI", scout}, {"units\\VELHUT.FBI", hut}};
}

// The text of one file of an archive on disk.
std::string FileOnDisk(const QString& archive, const std::string& path) {
  for (const FixtureEntry& entry : fixtures::ReadArchive(archive.toStdString())) {
    if (entry.Path == path) return entry.Bytes;
  }
  return "(no such file)";
}

}  // namespace

class PendingSaveTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void pendingChangesAreAskedAbout_data();
  void pendingChangesAreAskedAbout();
  void reloadAsksAboutPendingChanges_data();
  void reloadAsksAboutPendingChanges();
  void sameValueChangedElsewhereIsAskedAbout_data();
  void sameValueChangedElsewhereIsAskedAbout();
  void saveAllShowsWhatAnotherProgramChangedInOtherFiles();
  void undoLastSaveKeepsAnotherProgramsChange();
  void saveThatFailsKeepsTheChanges();
  void saveAllRewritesEachArchiveOnceAndUndoLastSaveWritesItBack();
  void undoLastSaveWaitsForLaterChanges();
  void changesFollowTheirFilesWhenAnotherArchiveCloses();
  void editPageSaveWritesTheChangesOfItsFile();

 private:
  TMainForm& Form() const { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }
  QTableView* Units() const { return Controls().UnitView; }
  // The units view's index of the row of the unit named name, in the column of key.
  QModelIndex CellOf(const QString& name, const QString& key) const {
    return FormFixture::CellOf(Units(), "UnitName", name, key);
  }
  // Types value into the cell and confirms it with Return.
  void Edit(const QString& name, const QString& key, const QString& value);
  QString Pending() const { return Form().Changes().PendingText(); }

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
};

void PendingSaveTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", Mod());
  fixture_->PickAndOpen({archive_});
  Form().show();
  Form().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&Form()));
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
}

void PendingSaveTest::cleanup() { fixture_.reset(); }

void PendingSaveTest::Edit(const QString& name, const QString& key, const QString& value) {
  Units()->setFocus();
  Units()->setCurrentIndex(CellOf(name, key));
  QTest::keyClick(Units(), Qt::Key_F2);
  auto* editor = Form().findChild<QLineEdit*>("CellEditor");
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, value);
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(CellOf(name, key).data().toString(), value);
}

void PendingSaveTest::pendingChangesAreAskedAbout_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<SaveAnswer>("answer");
  for (const char* how : {"exit", "close window", "close archive", "close all"}) {
    QTest::addRow("%s, save", how) << QString(how) << SaveAnswer::Save;
    QTest::addRow("%s, discard", how) << QString(how) << SaveAnswer::Discard;
    QTest::addRow("%s, cancel", how) << QString(how) << SaveAnswer::Cancel;
  }
}

// Ending the program or closing the archive asks about the changes: Save writes them
// and goes on, Discard goes on without them, Cancel keeps everything as it was.
void PendingSaveTest::pendingChangesAreAskedAbout() {
  QFETCH(QString, how);
  QFETCH(SaveAnswer, answer);
  Edit("VELSCOUT", "MaxDamage", "333");
  fixture_->Dialogs.Answers.push_back(answer);

  bool went = false;
  if (how == "exit") {
    went = Quits([&] { Controls().Exit1->trigger(); });
  } else if (how == "close window") {
    went = Form().close();
  } else {
    Units()->selectRow(CellOf("VELHUT", "UnitName").row());
    (how == "close archive" ? Controls().Close1 : Controls().CloseAll1)->trigger();
    went = !fixture_->Work.OpenedSpellingOf(archive_.toStdString());
  }

  const bool wholeWindow = how == "exit" || how == "close window";
  const QString question = wholeWindow ? "Save the changes to 1 definition in 1 archive?"
                                       : "Save the changes to 1 definition in \"" + archive_ + "\"?";
  QCOMPARE(fixture_->Dialogs.Questions, QStringList{question + "\n\nIf you do not save them, the changes are lost."});
  QCOMPARE(went, answer != SaveAnswer::Cancel);
  const std::string onDisk = FileOnDisk(archive_, "units\\VELSCOUT.FBI");
  QCOMPARE(onDisk, answer == SaveAnswer::Save ? Replaced(ScoutText, "=310;", "=333;") : ScoutText);
  if (answer == SaveAnswer::Cancel) {
    QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
    QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("333"));
  } else {
    QCOMPARE(Pending(), QString());
  }
}

void PendingSaveTest::reloadAsksAboutPendingChanges_data() {
  QTest::addColumn<QString>("how");  // File > Reload, or the archive opened again
  QTest::addColumn<SaveAnswer>("answer");
  for (const char* how : {"reload", "open again"}) {
    QTest::addRow("%s, save", how) << QString(how) << SaveAnswer::Save;
    QTest::addRow("%s, discard", how) << QString(how) << SaveAnswer::Discard;
    QTest::addRow("%s, cancel", how) << QString(how) << SaveAnswer::Cancel;
  }
}

// Another program changes another file of the archive; Reload asks about the changes
// first. Saved, they join the other program's change; given up, the tables show the
// disk; kept, nothing is read.
void PendingSaveTest::reloadAsksAboutPendingChanges() {
  QFETCH(QString, how);
  QFETCH(SaveAnswer, answer);
  Edit("VELSCOUT", "MaxDamage", "333");
  const std::string theirHut = Replaced(HutText, "=900;", "=950;");
  fixture_->Archive("mod.ufo", Mod(ScoutText, theirHut));
  QTRY_VERIFY_WITH_TIMEOUT(!Controls().ChangedOnDisk->isHidden(), 5000);
  fixture_->Dialogs.Answers.push_back(answer);
  if (how == "reload") {
    Controls().Reload1->trigger();
  } else {
    fixture_->PickAndOpen({archive_});
  }

  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY(fixture_->Dialogs.ChangedOnDiskQuestions.isEmpty());  // another file: no conflict
  QCOMPARE(FileOnDisk(archive_, "units\\VELHUT.FBI"), theirHut);
  const std::string ours = Replaced(ScoutText, "=310;", "=333;");
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), answer == SaveAnswer::Save ? ours : ScoutText);
  QCOMPARE(CellOf("VELHUT", "MaxDamage").data().toString(), answer == SaveAnswer::Cancel ? "900" : "950");
  QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), answer == SaveAnswer::Discard ? "310" : "333");
  QCOMPARE(Pending(), answer == SaveAnswer::Cancel ? QString("1 definition changed in 1 archive") : QString());
  QCOMPARE(Controls().ChangedOnDisk->isHidden(), answer != SaveAnswer::Cancel);
}

void PendingSaveTest::sameValueChangedElsewhereIsAskedAbout_data() {
  QTest::addColumn<ConflictAnswer>("answer");
  QTest::newRow("overwrite") << ConflictAnswer::Overwrite;
  QTest::newRow("keep theirs") << ConflictAnswer::KeepTheirs;
  QTest::newRow("cancel") << ConflictAnswer::Cancel;
}

// Another program changes the same value, and another one too, between the change and
// Save All: the save asks about that value alone, naming it, and writes nothing until
// answered; whatever the answer, the other program's change to the other value stays.
void PendingSaveTest::sameValueChangedElsewhereIsAskedAbout() {
  QFETCH(ConflictAnswer, answer);
  Edit("VELSCOUT", "MaxDamage", "333");
  const std::string theirs = Replaced(Replaced(ScoutText, "=310;", "=299;"), "UnitNumber=1;", "UnitNumber=11;");
  fixture_->Archive("mod.ufo", Mod(theirs));
  fixture_->Dialogs.ConflictAnswers.push_back(answer);
  QTest::keyClick(Units(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);

  QCOMPARE(fixture_->Dialogs.ConflictQuestions,
           QStringList{"Another program changed this value in mod.ufo since it was read, and so did you:\n\n"
                       "VELSCOUT MaxDamage: on disk now 299, yours 333, as read 310\n\n"
                       "Overwrite saves your values over theirs. Keep theirs keeps the values on disk and gives up "
                       "your changes to them. Cancel saves nothing; your changes stay, unsaved."});
  QVERIFY(fixture_->Dialogs.ChangedOnDiskQuestions.isEmpty());
  const std::string onDisk = FileOnDisk(archive_, "units\\VELSCOUT.FBI");
  switch (answer) {
    case ConflictAnswer::Overwrite:
      QCOMPARE(onDisk, Replaced(theirs, "=299;", "=333;"));
      QCOMPARE(Pending(), QString());
      QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("11"));
      QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("333"));
      QVERIFY(fixture_->Dialogs.Messages.isEmpty());
      break;
    case ConflictAnswer::KeepTheirs:
      QCOMPARE(onDisk, theirs);
      QCOMPARE(Pending(), QString());
      QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("299"));
      break;
    case ConflictAnswer::Cancel:
      QCOMPARE(onDisk, theirs);
      QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
      QVERIFY(Controls().SaveAll1->isEnabled());
      QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("333"));
      break;
  }
}

// Another program changes another unit meanwhile; the bar says so. Save All of a change
// to this unit reads the other one again: its row shows the disk's value, the table
// keeps its filter, sort and chosen row, and the bar goes.
void PendingSaveTest::saveAllShowsWhatAnotherProgramChangedInOtherFiles() {
  Form().UnitViewColumnClick(1);  // by UnitName
  Controls().UnitFilter->setText("MaxDamage>100");
  Edit("VELSCOUT", "MaxDamage", "333");
  Units()->selectRow(CellOf("VELHUT", "UnitName").row());
  const std::string theirHut = Replaced(HutText, "=900;", "=950;");
  fixture_->Archive("mod.ufo", Mod(ScoutText, theirHut));
  QTRY_VERIFY_WITH_TIMEOUT(!Controls().ChangedOnDisk->isHidden(), 5000);

  Controls().SaveAll1->trigger();
  QVERIFY(fixture_->Dialogs.ConflictQuestions.isEmpty());
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(ScoutText, "=310;", "=333;"));
  QCOMPARE(FileOnDisk(archive_, "units\\VELHUT.FBI"), theirHut);
  QCOMPARE(CellOf("VELHUT", "MaxDamage").data().toString(), QString("950"));
  QVERIFY(Controls().ChangedOnDisk->isHidden());
  QVERIFY(!Controls().Reload1->isEnabled());
  QCOMPARE(Controls().UnitFilter->text(), QString("MaxDamage>100"));
  QCOMPARE(fixture_->Work.UnitSortColumn, std::uint16_t{1});
  const QModelIndexList chosen = Units()->selectionModel()->selectedRows();
  QCOMPARE(chosen.size(), 1);
  QCOMPARE(chosen.front().siblingAtColumn(1).data().toString(), QString("VELHUT"));
  // The window's own save is no change on disk, once things settle.
  QTest::qWait(600);
  QVERIFY(Controls().ChangedOnDisk->isHidden());
}

// F2 on the scout's BuildCostMetal; another program changes its MaxDamage; Save All
// keeps both without a question; Undo last save puts back only the cost, and the disk
// keeps the other program's 4343.
void PendingSaveTest::undoLastSaveKeepsAnotherProgramsChange() {
  Edit("VELSCOUT", "BuildCostMetal", "1111");
  const std::string theirs = Replaced(ScoutText, "=310;", "=4343;");
  fixture_->Archive("mod.ufo", Mod(theirs));
  Controls().SaveAll1->trigger();
  QVERIFY(fixture_->Dialogs.ConflictQuestions.isEmpty());
  QVERIFY(fixture_->Dialogs.ChangedOnDiskQuestions.isEmpty());
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(theirs, "=44;", "=1111;"));
  QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("4343"));

  Controls().UndoLastSave1->trigger();
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QVERIFY(fixture_->Dialogs.ConflictQuestions.isEmpty());
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), theirs);
  QCOMPARE(CellOf("VELSCOUT", "BuildCostMetal").data().toString(), QString("44"));
  QCOMPARE(Pending(), QString());
  // The undone save is a step of its own: Ctrl+Z takes it back, and the cost waits again.
  Controls().Undo1->trigger();
  QCOMPARE(CellOf("VELSCOUT", "BuildCostMetal").data().toString(), QString("1111"));
  QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
}

// An archive that cannot be rewritten (here: no longer an archive at all) is named in
// one message; the changes stay, marked, and a later Save All writes them.
void PendingSaveTest::saveThatFailsKeepsTheChanges() {
  Edit("VELSCOUT", "MaxDamage", "333");
  const std::string archiveBytes = fixtures::ReadBytes(archive_.toStdString());
  fixtures::WriteBytes(archive_.toStdString(), "not an archive");
  Controls().SaveAll1->trigger();
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY2(fixture_->Dialogs.Messages.front().endsWith(
               "The changes stay in Marrowick, marked in the tables, until they are saved."),
           qPrintable(fixture_->Dialogs.Messages.front()));
  QCOMPARE(fixtures::ReadBytes(archive_.toStdString()), std::string("not an archive"));
  QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("* 1"));
  QVERIFY(Form().windowTitle().startsWith("Veldrane Unit *"));

  fixtures::WriteBytes(archive_.toStdString(), archiveBytes);
  Controls().SaveAll1->trigger();
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(ScoutText, "=310;", "=333;"));
  QCOMPARE(Pending(), QString());
}

// Changes in two archives: Save All rewrites each once and every other file keeps its
// bytes; Undo last save gives both back what they held, one rewrite each again.
void PendingSaveTest::saveAllRewritesEachArchiveOnceAndUndoLastSaveWritesItBack() {
  const QString patch = fixture_->Archive("patch.ufo", {{"units\\ARMWING.FBI", WingText}});
  fixture_->PickAndOpen({patch});
  const std::vector<FixtureEntry> modBefore = fixtures::ReadArchive(archive_.toStdString());
  const std::vector<FixtureEntry> patchBefore = fixtures::ReadArchive(patch.toStdString());
  const std::vector<fixtures::StoredFile> storedBefore = fixtures::StoredFiles(archive_.toStdString());
  Edit("VELSCOUT", "MaxDamage", "333");
  Edit("ARMWING", "MaxDamage", "140");
  QCOMPARE(Pending(), QString("2 definitions changed in 2 archives"));

  fixtures::RenameWatch watch(fixture_->Folder.path().toStdString());
  Controls().SaveAll1->trigger();
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(watch.RenamesOnto(), (std::map<std::string, int>{{"mod.ufo", 1}, {"patch.ufo", 1}}));
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(ScoutText, "=310;", "=333;"));
  QCOMPARE(FileOnDisk(patch, "units\\ARMWING.FBI"), Replaced(WingText, "=120;", "=140;"));
  const std::vector<fixtures::StoredFile> storedAfter = fixtures::StoredFiles(archive_.toStdString());
  for (std::size_t i = 0; i < storedAfter.size(); ++i) {
    if (storedAfter[i].Path.find("VELSCOUT") == std::string::npos) QVERIFY(storedAfter[i] == storedBefore[i]);
  }
  QCOMPARE(Pending(), QString());
  QVERIFY(Controls().UndoLastSave1->isEnabled());
  // The window's own save is no change on disk.
  QTest::qWait(600);
  QVERIFY(Controls().ChangedOnDisk->isHidden());

  Controls().UndoLastSave1->trigger();
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(watch.RenamesOnto(), (std::map<std::string, int>{{"mod.ufo", 2}, {"patch.ufo", 2}}));
  QCOMPARE(fixtures::ReadArchive(archive_.toStdString()), modBefore);
  QCOMPARE(fixtures::ReadArchive(patch.toStdString()), patchBefore);
  QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("310"));
  QCOMPARE(Pending(), QString());
  QCOMPARE(Form().windowTitle(), QString("Veldrane Unit"));
}

// A file changed again since the save: Undo last save would lose that change, so it
// says so and writes nothing.
void PendingSaveTest::undoLastSaveWaitsForLaterChanges() {
  Edit("VELSCOUT", "MaxDamage", "333");
  Controls().SaveAll1->trigger();
  Edit("VELSCOUT", "MaxDamage", "444");
  Controls().UndoLastSave1->trigger();
  QCOMPARE(fixture_->Dialogs.Messages.size(), 1);
  QVERIFY(fixture_->Dialogs.Messages.front().endsWith("Save or undo those changes first."));
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(ScoutText, "=310;", "=333;"));
  QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("444"));
}

// Closing the archive opened first moves the files of the one opened after it to other
// places in the table: its changes, their undo and their save go with them.
void PendingSaveTest::changesFollowTheirFilesWhenAnotherArchiveCloses() {
  const QString patch = fixture_->Archive("patch.ufo", {{"units\\ARMWING.FBI", WingText}});
  fixture_->PickAndOpen({patch});
  Edit("ARMWING", "MaxDamage", "140");
  Edit("ARMWING", "MaxDamage", "160");
  Units()->selectRow(CellOf("VELSCOUT", "UnitName").row());
  Controls().Close1->trigger();  // mod.ufo, which has no changes: nothing to ask
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
  QVERIFY(!CellOf("VELSCOUT", "UnitName").isValid());
  QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
  QCOMPARE(CellOf("ARMWING", "UnitNumber").data().toString(), QString("* 7"));

  Controls().Undo1->trigger();
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(CellOf("ARMWING", "MaxDamage").data().toString(), QString("140"));
  Controls().SaveAll1->trigger();
  QCOMPARE(FileOnDisk(patch, "units\\ARMWING.FBI"), Replaced(WingText, "=120;", "=140;"));
  QCOMPARE(Pending(), QString());
}

// The Edit Page shows a changed file as it now is, and its save writes all of it: the
// file's changes are then saved.
void PendingSaveTest::editPageSaveWritesTheChangesOfItsFile() {
  Edit("VELSCOUT", "MaxDamage", "333");
  Units()->selectRow(CellOf("VELSCOUT", "UnitName").row());
  Form().UnitViewDblClick();
  QVERIFY(Controls().EditMemo->toPlainText().contains("MaxDamage=333; // pass 3"));
  Form().EditSaveClick();  // "Edit"
  QTextCursor found = Controls().EditMemo->document()->find("UnitNumber=1;");
  QVERIFY(!found.isNull());
  found.insertText("UnitNumber=11;");
  Form().EditSaveClick();  // "Save"
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"),
           Replaced(Replaced(ScoutText, "=310;", "=333;"), "UnitNumber=1;", "UnitNumber=11;"));
  QCOMPARE(Pending(), QString());
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("11"));
  QVERIFY(!Controls().SaveAll1->isEnabled());

  // The cell's change is in what the page wrote: Undo takes that value back there, and
  // it waits to be saved again.
  QVERIFY(Controls().Undo1->isEnabled());
  Controls().Undo1->trigger();
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
  QCOMPARE(CellOf("VELSCOUT", "MaxDamage").data().toString(), QString("310"));
  QCOMPARE(CellOf("VELSCOUT", "UnitNumber").data().toString(), QString("* 11"));
  QCOMPARE(Pending(), QString("1 definition changed in 1 archive"));
  Controls().SaveAll1->trigger();
  QCOMPARE(FileOnDisk(archive_, "units\\VELSCOUT.FBI"), Replaced(ScoutText, "UnitNumber=1;", "UnitNumber=11;"));
}

QTEST_MAIN(PendingSaveTest)
#include "pending_save_test.moc"
