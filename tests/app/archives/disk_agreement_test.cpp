// The window and the disk agree: a save never overwrites a change made elsewhere unasked,
// a change on disk is noticed and can be read again, archives close, and the small
// things that a user met along the way.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/archives/disk_change_bar.h"
#include "app/edit_page/differences_dialog.h"
#include "app/tables/shown_table.h"
#include "archive/write/archive_lock.h"
#include "catalogue/changes/edit_page_session.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Drives the main form against small archives in a fixture folder and compares what the window
// shows with the bytes on disk. Before each test a fresh fixture writes mod.ufo; writing the same
// name again through the fixture plays the other program. The fixture's dialogs take answers that
// a test queues before the click and note the questions asked, so nothing waits for a user. Tests
// that need an unsaved change start from EditPulse, which leaves ID=7 typed on the page but not on
// disk.
const std::string GunsPath = "weapons\\VELGUNS.TDF";
const std::string GunsText = Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}, {"range", "400"}}) +
                             Section("VEL_LANCE", {{"ID", "2"}, {"name", "Lance"}, {"range", "1150"}});

// The weapon file has to stay the last entry, because the tests read it back as
// ReadArchive(...).back(). Each unit names a weapon defined here, so with the default guns the mod
// has no problems of its own.
std::vector<FixtureEntry> Mod(const std::string& guns = GunsText) {
  return {{"units\\VELSCOUT.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}, {"Weapon1", "VEL_PULSE"}})},
          {"units\\VELTANK.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}, {"Weapon1", "VEL_LANCE"}})},
          {GunsPath, guns}};
}

// Gives the row's place in the report, or -1 if no row has the caption. In the weapon table the
// caption is the ID, so "2" finds VEL_LANCE. Tests pass the result to selectRow, which fits only
// while the view shows the report's rows in the same order, none filtered out.
int RowWithCaption(const ReportView& report, const std::string& caption) {
  for (int i = 0; i < report.RowCount(); ++i) {
    if (report.Row(i).Caption == caption) return i;
  }
  return -1;
}

// The texts of view's column as shown (after its filter), top to bottom.
QStringList Shown(const QTableView* view, int column) { return FormFixture::ColumnTexts(view, column); }

}  // namespace

// Qt Test runs init and cleanup around each test and around each row of a _data slot, so no test
// sees an archive or a window that another has changed.
class DiskAgreementTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void changeElsewhereIsAskedAbout_data();
  void changeElsewhereIsAskedAbout();
  void showDifferencesShowsTheDisksTextBesideTheUsers();
  void changeOnDiskShowsTheBarAndReloadKeepsSelectionAndFilter();
  void ownSaveIsNoChangeOnDisk();
  void pickingAChangedArchiveAgainReadsItAgain();
  void close_data();
  void close();
  void closeAllThenOpenAgain();
  void saveWaitsForAnotherWriter();
  void everyMenuItemHasItsOwnAccessKey();
  void copyLeavesHiddenColumnsOut();
  void openRecentKeepsOnlyWhatOpened();
  void problemCellsTellTheSentence();

 private:
  // Opens the mod and the Edit Page on VEL_PULSE, unlocked, with ID changed to 7.
  void EditPulse();
  TMainForm& Form() { return *fixture_->Form; }
  const Ui& Controls() const { return fixture_->Controls; }

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
};

void DiskAgreementTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", Mod());
}

// Without this, init would build the next fixture while the old one still lived, since the
// assignment destroys the old one only afterwards.
void DiskAgreementTest::cleanup() { fixture_.reset(); }

void DiskAgreementTest::EditPulse() {
  fixture_->PickAndOpen({archive_});
  Controls().MainPanelControl->setCurrentWidget(Controls().WeaponSheet);
  Controls().WeaponView->selectRow(RowWithCaption(fixture_->Work.WeaponView, "1"));
  Form().WeaponViewDblClick();
  Form().EditSaveClick();  // "Edit"
  // The cursor from find has the match selected, so insertText replaces it. The search starts at
  // the top, where VEL_PULSE is the first section, and the semicolon keeps ID=1 from matching a
  // longer number such as ID=10.
  QTextCursor found = Controls().EditMemo->document()->find("ID=1;");
  QVERIFY(!found.isNull());
  found.insertText("ID=7;");
}

void DiskAgreementTest::changeElsewhereIsAskedAbout_data() {
  QTest::addColumn<ChangedOnDiskAnswer>("answer");
  QTest::newRow("overwrite") << ChangedOnDiskAnswer::Overwrite;
  QTest::newRow("reload") << ChangedOnDiskAnswer::Reload;
  QTest::newRow("cancel") << ChangedOnDiskAnswer::Cancel;
}

// A second writer changes the entry between the load and the save: the save asks, and
// writes nothing until answered.
void DiskAgreementTest::changeElsewhereIsAskedAbout() {
  QFETCH(ChangedOnDiskAnswer, answer);
  EditPulse();
  // ID 99 is neither the 1 that was opened nor the 7 that was typed, so the ID alone tells whose
  // text is on disk, on the page or on the clipboard.
  const std::string theirs =
      Section("VEL_PULSE", {{"ID", "99"}, {"name", "Pulse"}}) + Section("VEL_LANCE", {{"ID", "2"}});
  fixture_->Archive("mod.ufo", Mod(theirs));
  // Queued first, because the save asks its question and acts on the answer within the click.
  fixture_->Dialogs.ChangedOnDiskAnswers.push_back(answer);
  Form().EditSaveClick();  // "Save"

  QCOMPARE(fixture_->Dialogs.ChangedOnDiskQuestions,
           QStringList{"weapons\\VELGUNS.TDF in mod.ufo was changed on disk after it was opened."});
  const std::string onDisk = fixtures::ReadArchive(archive_.toStdString()).back().Bytes;
  switch (answer) {
    // The page's text replaces the whole entry and is not merged with theirs, so their 99 is gone.
    case ChangedOnDiskAnswer::Overwrite:
      QVERIFY(onDisk.find("ID=7;") != std::string::npos);
      QVERIFY(onDisk.find("ID=99;") == std::string::npos);
      QVERIFY(Controls().MainPanelControl->currentWidget() != Controls().EditSheet);
      QVERIFY(Form().Edit().NotOnDisk().empty());
      break;
    // Nothing is written here. The reload takes the user's text off the page, so the clipboard is
    // where ID=7 survives, and the weapon table must follow the disk too.
    case ChangedOnDiskAnswer::Reload:
      QCOMPARE(onDisk, theirs);
      // The page shows the disk's text, locked; the typed text waits on the clipboard.
      QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
      QVERIFY(Controls().EditMemo->isReadOnly());
      QVERIFY(Controls().EditMemo->toPlainText().contains("ID=99;"));
      QVERIFY(QApplication::clipboard()->text().contains("ID=7;"));
      QVERIFY(Form().Edit().NotOnDisk().empty());
      QVERIFY(RowWithCaption(fixture_->Work.WeaponView, "99") >= 0);
      break;
    case ChangedOnDiskAnswer::Cancel:
      QCOMPARE(onDisk, theirs);
      // The text stays open to change, and the window says it is not on disk.
      QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
      QVERIFY(!Controls().EditMemo->isReadOnly());
      QVERIFY(Controls().EditMemo->toPlainText().contains("ID=7;"));
      QVERIFY(Form().windowTitle().endsWith(QString::fromUtf16(u"\u2014 not saved to disk")));
      break;
  }
}

// The question about a change on disk offers the two texts side by side: the disk's
// on the left, the page's on the right, each line that differs marked.
void DiskAgreementTest::showDifferencesShowsTheDisksTextBesideTheUsers() {
  EditPulse();
  const std::string theirs =
      Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}, {"range", "450"}}) + Section("VEL_LANCE", {{"ID", "2"}});
  fixture_->Archive("mod.ufo", Mod(theirs));
  fixture_->Dialogs.ShowDifferences = true;
  // Filled by the script below and checked after the click: the dialog exists only while it runs,
  // and QCOMPARE cannot stand in a lambda that returns bool, as it leaves with a plain return.
  QStringList disk;
  QStringList yours;
  QList<int> diskMarks;
  QList<int> yourMarks;
  fixture_->Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    const auto* left = dialog.findChild<QPlainTextEdit*>("DiskText");
    const auto* right = dialog.findChild<QPlainTextEdit*>("YourText");
    // With a text box missing the lists stay empty, and the comparisons below fail in place of a
    // crash here.
    if (left == nullptr || right == nullptr) return false;
    disk = left->toPlainText().split('\n');
    yours = right->toPlainText().split('\n');
    diskMarks = DifferencesDialog::MarkedLines(*left);
    yourMarks = DifferencesDialog::MarkedLines(*right);
    return false;
  });
  fixture_->Dialogs.ChangedOnDiskAnswers.push_back(ChangedOnDiskAnswer::Cancel);
  Form().EditSaveClick();  // "Save"

  QCOMPARE(fixture_->Dialogs.DialogsRun, QStringList{"DifferencesDialog"});
  QCOMPARE(fixture_->Dialogs.ChangedOnDiskQuestions,
           QStringList{"weapons\\VELGUNS.TDF in mod.ufo was changed on disk after it was opened."});
  // The disk: VEL_PULSE with range 450 and a lance of one key; the page: ID 7, range
  // 400, the lance as it was read.
  QCOMPARE(disk.mid(0, 6), (QStringList{"[VEL_PULSE]", "{", "\tID=1;", "\tname=Pulse;", "\trange=450;", "}"}));
  QCOMPARE(yours.mid(0, 6), (QStringList{"[VEL_PULSE]", "{", "\tID=7;", "\tname=Pulse;", "\trange=400;", "}"}));
  // Lines count from 0: on the disk's side 2 is the ID and 4 the range.
  QCOMPARE(diskMarks, (QList<int>{2, 4}));
  QCOMPARE(yourMarks, (QList<int>{2, 4, 9, 10}));
  QCOMPARE(fixtures::ReadArchive(archive_.toStdString()).back().Bytes, theirs);
}

// Another program changes an open archive: a bar says so, File > Reload reads it
// again, and the table keeps its chosen row, its filter and its sort.
void DiskAgreementTest::changeOnDiskShowsTheBarAndReloadKeepsSelectionAndFilter() {
  fixture_->PickAndOpen({archive_});
  Form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&Form()));
  Controls().MainPanelControl->setCurrentWidget(Controls().UnitSheet);
  // Sort and filter come before the selection: selectRow counts the rows as shown, so VELTANK's
  // place is known only after both.
  Form().UnitViewColumnClick(1);  // by UnitName
  // Each unit has a Weapon1 that begins with VEL, the VELWING added below included, so all three
  // must pass the filter after the reload.
  Controls().UnitFilter->setText("Weapon1~VEL");
  Controls().UnitView->selectRow(Shown(Controls().UnitView, 1).indexOf("VELTANK"));
  QVERIFY(Controls().ChangedOnDisk->isHidden());
  QVERIFY(!Controls().Reload1->isEnabled());

  std::vector<FixtureEntry> changed = Mod();
  // VELTANK gains a key, so the row that stays chosen must show newly read data and not the old
  // row kept in place.
  changed[1].Bytes =
      UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}, {"Weapon1", "VEL_LANCE"}, {"Side", "VEL"}});
  changed.push_back({"units\\VELWING.FBI",
                     UnitText({{"UnitNumber", "3"}, {"UnitName", "VELWING"}, {"Weapon1", "VEL_X"}})});
  fixture_->Archive("mod.ufo", changed);

  // The notice comes through the event loop some time after the write, so this polls for up to
  // five seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!Controls().ChangedOnDisk->isHidden(), 5000);
  QCOMPARE(Controls().ChangedOnDisk->Text()->text(), QString("mod.ufo changed on disk"));
  QVERIFY(Controls().Reload1->isEnabled());

  Controls().Reload1->trigger();
  QVERIFY(Controls().ChangedOnDisk->isHidden());
  QCOMPARE(Shown(Controls().UnitView, 1), QStringList({"VELSCOUT", "VELTANK", "VELWING"}));
  QCOMPARE(Controls().UnitFilter->text(), QString("Weapon1~VEL"));
  QCOMPARE(fixture_->Work.UnitSortColumn, std::uint16_t{1});
  // Checked by name and not by row number, as it is the unit that must stay chosen, wherever the
  // reload puts it.
  const QModelIndexList chosen = Controls().UnitView->selectionModel()->selectedRows();
  QCOMPARE(chosen.size(), 1);
  QCOMPARE(chosen.front().siblingAtColumn(1).data().toString(), QString("VELTANK"));
  const int side = FormFixture::ColumnNamed(Controls().UnitView, "Side");
  QCOMPARE(chosen.front().siblingAtColumn(side).data().toString(), QString("VEL"));
  QVERIFY2(Controls().Panel2->text().contains("3 units"), qPrintable(Controls().Panel2->text()));
}

// The save replaces the very file that is watched. The form must tell its own write from another
// program's, and must go on watching the new file afterwards.
void DiskAgreementTest::ownSaveIsNoChangeOnDisk() {
  EditPulse();
  Form().show();
  Form().EditSaveClick();  // "Save"
  QVERIFY(fixtures::ReadArchive(archive_.toStdString()).back().Bytes.find("ID=7;") != std::string::npos);
  // A fixed wait, as there is nothing to poll for when the point is that no bar appears.
  QTest::qWait(600);  // the watcher hears of the replaced file and settles
  QVERIFY(Controls().ChangedOnDisk->isHidden());
  QVERIFY(!Controls().Reload1->isEnabled());
  // And it still watches: a change made elsewhere afterwards is noticed.
  std::vector<FixtureEntry> changed = Mod();
  changed[0].Bytes = UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT2"}});
  fixture_->Archive("mod.ufo", changed);
  QTRY_VERIFY_WITH_TIMEOUT(!Controls().ChangedOnDisk->isHidden(), 5000);
}

void DiskAgreementTest::pickingAChangedArchiveAgainReadsItAgain() {
  fixture_->PickAndOpen({archive_});
  fixture_->PickAndOpen({archive_});  // unchanged: nothing happens
  QCOMPARE(fixture_->Work.UnitView.RowCount(), 2);
  std::vector<FixtureEntry> changed = Mod();
  changed.push_back({"units\\VELWING.FBI", UnitText({{"UnitNumber", "3"}, {"UnitName", "VELWING"}})});
  fixture_->Archive("mod.ufo", changed);
  fixture_->PickAndOpen({archive_});
  QCOMPARE(fixture_->Work.UnitView.RowCount(), 3);
  // Read again in its place, not loaded a second time.
  QCOMPARE(fixture_->Work.UnitFiles.Count, 3);
}

void DiskAgreementTest::close_data() {
  QTest::addColumn<bool>("changedText");
  QTest::addColumn<SaveAnswer>("answer");
  QTest::addColumn<bool>("closed");
  // Cancel is the telling answer for an unchanged text: were the question asked after all, the
  // archive would stay open and this row would fail.
  QTest::newRow("nothing changed") << false << SaveAnswer::Cancel << true;
  QTest::newRow("changed, discarded") << true << SaveAnswer::Discard << true;
  QTest::newRow("changed, saved") << true << SaveAnswer::Save << true;
  QTest::newRow("changed, cancelled") << true << SaveAnswer::Cancel << false;
}

// Close closes the Edit Page's archive (or the current row's), asking first about a
// changed text; its rows, problems and counts go with it.
void DiskAgreementTest::close() {
  QFETCH(bool, changedText);
  QFETCH(SaveAnswer, answer);
  QFETCH(bool, closed);
  // VELOTHER names VEL_GONE, which neither archive defines. That one problem stays when mod.ufo is
  // closed and makes the (1) on the Problems tab.
  const QString other = fixture_->Archive(
      "other.ufo",
      {{"units\\VELOTHER.FBI", UnitText({{"UnitNumber", "9"}, {"UnitName", "VELOTHER"}, {"Weapon1", "VEL_GONE"}})}});
  fixture_->PickAndOpen({other});
  if (changedText) {
    EditPulse();
  } else {
    fixture_->PickAndOpen({archive_});
    // With no Edit Page open, Close goes by the current row. other.ufo has no weapons, so row 0 of
    // this table belongs to mod.ufo, the archive that is to close.
    Controls().MainPanelControl->setCurrentWidget(Controls().WeaponSheet);
    Controls().WeaponView->selectRow(0);
  }
  fixture_->Dialogs.Answers.push_back(answer);
  QVERIFY(Controls().Close1->isEnabled());
  Controls().Close1->trigger();

  QCOMPARE(fixture_->Dialogs.Questions.size(), changedText ? 1 : 0);
  if (!closed) {
    QCOMPARE(Controls().MainPanelControl->currentWidget(), Controls().EditSheet);
    QCOMPARE(fixture_->Work.OpenedArchives->size(), std::size_t{2});
    return;
  }
  QCOMPARE(*fixture_->Work.OpenedArchives, LineList{other.toStdString()});
  QCOMPARE(Shown(Controls().UnitView, 1), QStringList{"VELOTHER"});
  QCOMPARE(fixture_->Work.WeaponView.RowCount(), 0);
  QVERIFY(Controls().MainPanelControl->currentWidget() != Controls().EditSheet);
  QVERIFY2(Controls().Panel2->text().contains("1 unit") && Controls().Panel2->text().contains("1 archive open"),
           qPrintable(Controls().Panel2->text()));
  // The reference to a weapon of the closed archive is broken now.
  QVERIFY(Controls()
              .MainPanelControl->tabText(Controls().MainPanelControl->indexOf(Controls().ProblemSheet))
              .contains("(1)"));
  // The archive is gone from the window, so only the file can show that Save wrote the text before
  // the close.
  if (answer == SaveAnswer::Save) {
    QVERIFY(fixtures::ReadArchive(archive_.toStdString()).back().Bytes.find("ID=7;") != std::string::npos);
  }
}

// Close All leaves nothing open; opening again, over and over, never runs out of slots.
void DiskAgreementTest::closeAllThenOpenAgain() {
  // 1200 small units and the mod's two make 1202 rows a round, so three rounds load 3606 unit
  // files. Slots that Close All did not give back would pile up towards that number.
  std::vector<FixtureEntry> many;
  for (int i = 0; i < 1200; ++i) {
    many.push_back({"units\\U" + std::to_string(i) + ".FBI", "UnitNumber=" + std::to_string(i) + ";"});
  }
  const QString big = fixture_->Archive("big.ufo", many);
  for (int round = 0; round < 3; ++round) {
    fixture_->PickAndOpen({big, archive_});
    QCOMPARE(fixture_->Work.UnitView.RowCount(), 1202);
    Controls().CloseAll1->trigger();
    QCOMPARE(fixture_->Work.UnitView.RowCount(), 0);
    QVERIFY(fixture_->Work.OpenedArchives->empty());
    QVERIFY(!Controls().Close1->isEnabled());
    QVERIFY2(Controls().Panel2->text().contains("0 archives open"), qPrintable(Controls().Panel2->text()));
  }
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
}

// Another program holds the archive: the save waits and says for whom, then writes.
void DiskAgreementTest::saveWaitsForAnotherWriter() {
  EditPulse();
  archive::LockOptions other;
  other.self = {"velpack", "build", 4242};
  auto lock = std::make_unique<archive::ArchiveLock>(archive::ArchiveLock::Take(archive_.toStdString(), other));
  QCOMPARE(lock->state(), archive::ArchiveLock::State::Held);
  QString waitText;
  // Set before the click, since EditSaveClick does not return until the lock is free. The timer
  // fires inside that wait, which must therefore keep events running.
  QTimer::singleShot(400, this, [&] {
    if (auto* dialog = Form().findChild<QProgressDialog*>("SaveWait"); dialog != nullptr && dialog->isVisible()) {
      waitText = dialog->labelText();
    }
    // Outside the if, so the lock is freed and the save can end even when no dialog was found; the
    // empty text then fails the checks below.
    lock.reset();
  });
  Form().EditSaveClick();  // "Save"
  QVERIFY2(waitText.startsWith("Waiting for velpack build (process "), qPrintable(waitText));
  QVERIFY2(waitText.endsWith("to finish writing mod.ufo..."), qPrintable(waitText));
  QVERIFY(fixtures::ReadArchive(archive_.toStdString()).back().Bytes.find("ID=7;") != std::string::npos);
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
}

// Within each menu, each item has an access key of its own; Exit keeps E.
void DiskAgreementTest::everyMenuItemHasItsOwnAccessKey() {
  fixture_->PickAndOpen({archive_});  // Open Recent gets its items
  // Gives the letter after a single &, in lower case because access keys ignore case, or an empty
  // string if there is none. && stands for a plain ampersand and is taken out first: "Cu&t &&
  // Paste" gives "t".
  const auto keyOf = [](const QString& text) {
    const QRegularExpressionMatch match = QRegularExpression("&([^&])").match(QString(text).replace("&&", ""));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
  };
  std::vector<QMenu*> menus;
  QStringList barKeys;
  for (QAction* action : Controls().MainMenu->actions()) {
    barKeys.append(keyOf(action->text()));
    if (action->menu() != nullptr) menus.push_back(action->menu());
  }
  QCOMPARE(QSet<QString>(barKeys.begin(), barKeys.end()).size(), barKeys.size());
  // Counts by index because the body appends submenus to menus: each is checked in its turn, and
  // push_back may move the vector's storage, which would break an iterator.
  for (std::size_t i = 0; i < menus.size(); ++i) {
    QStringList keys;
    for (QAction* action : menus[i]->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      if (action->menu() != nullptr) menus.push_back(action->menu());
      const QString key = keyOf(action->text());
      QVERIFY2(!key.isEmpty(), qPrintable(menus[i]->title() + ": " + action->text()));
      QVERIFY2(!keys.contains(key), qPrintable(menus[i]->title() + ": " + action->text()));
      keys.append(key);
    }
  }
  QCOMPARE(keyOf(Controls().Exit1->text()), QString("e"));
}

void DiskAgreementTest::copyLeavesHiddenColumnsOut() {
  fixture_->PickAndOpen({archive_});
  ShownTable* table = Form().TableOf(Controls().WeaponView);
  QVERIFY(table != nullptr);
  QStringList hidden;
  // ID and SName, columns 0 and 1, are left alone, and of the rest only Range stays shown.
  for (int column = 2; column < fixture_->Work.WeaponView.ColumnCount(); ++column) {
    if (fixture_->Work.WeaponView.Column(column).Caption != "Range") {
      hidden.append(QString::fromStdString(fixture_->Work.WeaponView.Column(column).Caption));
    }
  }
  table->SetHiddenColumns(hidden);
  Controls().WeaponView->selectRow(RowWithCaption(fixture_->Work.WeaponView, "2"));
  Form().CopySelectedRows(Controls().WeaponView);
  // A heading line and then the chosen row, with tabs between the cells and a line end after each
  // line, the last included.
  QCOMPARE(QApplication::clipboard()->text(), QString("ID\tSName\tRange\n2\tVEL_LANCE\t1150\n"));
}

void DiskAgreementTest::openRecentKeepsOnlyWhatOpened() {
  const QString missing = fixture_->PathOf("gone.ufo");
  // The missing file comes first, so an open that gave up at the first failure would leave the
  // list empty.
  fixture_->PickAndOpen({missing, archive_});
  QCOMPARE(Form().RecentArchives(), QStringList{archive_});
}

void DiskAgreementTest::problemCellsTellTheSentence() {
  std::vector<FixtureEntry> mod = Mod();
  // VEL_NONE is defined nowhere in bad.ufo and the mod's other references hold, so exactly one
  // problem row is expected.
  mod.push_back({"units\\VELBAD.FBI",
                 UnitText({{"UnitNumber", "5"}, {"UnitName", "VELBAD"}, {"Weapon1", "VEL_NONE"}})});
  fixture_->PickAndOpen({fixture_->Archive("bad.ufo", mod)});
  Controls().MainPanelControl->setCurrentWidget(Controls().ProblemSheet);
  const QAbstractItemModel* model = Controls().ProblemView->model();
  QCOMPARE(model->rowCount(), 1);
  const QString sentence = "Unit \"VELBAD\": Weapon1 names the weapon \"VEL_NONE\", which no opened archive defines.";
  for (int column = 0; column < model->columnCount(); ++column) {
    QCOMPARE(model->index(0, column).data(Qt::ToolTipRole).toString(), sentence);
  }
}

// Makes the QApplication that widgets need and runs the slots above. The moc file is included
// below because the class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(DiskAgreementTest)
#include "disk_agreement_test.moc"
