// Ending the program with work that is not on disk: File > Exit, Ctrl+Q and the
// window's close button ask first, and do what the answer says.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "app/window/main_form.h"
#include "catalogue/changes/edit_page_session.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Tests open a one-weapon archive in a fresh main form, bring it to some state through OpenGuns or
// the form's own clicks, and then end the window. What they check is whether the window went, how
// many questions were asked and which range the archive file holds. Answers are queued in the
// fixture's dialogs before the window is ended, because the question comes up during that call.
// Tests of a failing save overwrite the archive with plain text and may put the good bytes back
// later.
const std::string GunsText = Section("VEL_PULSE", {{"ID", "1"}, {"range", "400"}});

}  // namespace

class ClosingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void changedTextIsAskedAbout_data();
  void changedTextIsAskedAbout();
  void nothingChangedEndsWithoutAQuestion_data();
  void nothingChangedEndsWithoutAQuestion();
  void saveThatFailsKeepsTheWindow();
  void entriesNotOnDiskAreAskedAbout_data();
  void entriesNotOnDiskAreAskedAbout();
  void exitAsksOnceAndEndsTheLoop();

 private:
  // Opens the weapon row and unlocks it; with a change, types one.
  void OpenGuns(bool change);
  // Ends the window the given way ("exit", "ctrl+q", "close"); true when it went.
  bool End(const QString& how);
  // Reads the archive file again on each call, so it shows what was written and not what the form
  // holds in memory. The index fits the single path that init puts in the archive.
  std::string OnDisk() { return fixtures::ReadArchive(archive_.toStdString())[1].Bytes; }

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
};

// Qt Test runs this before every data row too, so queued answers, questions and messages start
// empty each time.
void ClosingWindowTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", {{"weapons\\guns.tdf", GunsText}});
  fixture_->PickAndOpen({archive_});
  fixture_->Form->show();
  fixture_->Form->activateWindow();
  // Ctrl+Q is sent as a key press, and a shortcut is matched only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(fixture_->Form.get()));
}

void ClosingWindowTest::cleanup() { fixture_.reset(); }

// Leaves the weapon's page open and unlocked: the first EditSaveClick unlocks, and a second one
// would save.
void ClosingWindowTest::OpenGuns(bool change) {
  TMainForm& form = *fixture_->Form;
  const Ui& ui = fixture_->Controls;
  ui.WeaponView->selectRow(0);
  form.WeaponViewDblClick();
  form.EditSaveClick();
  if (!change) return;
  QTextCursor found = ui.EditMemo->document()->find("range=400;");
  QVERIFY(!found.isNull());
  // The found text is the cursor's selection, so inserting replaces it and the entry's range goes
  // from 400 to 650.
  found.insertText("range=650;");
}

bool ClosingWindowTest::End(const QString& how) {
  TMainForm& form = *fixture_->Form;
  const Ui& ui = fixture_->Controls;
  if (how == "close") return form.close();
  if (how == "exit") return Quits([&] { ui.Exit1->trigger(); });
  // The key goes to the editor, so the shortcut has to work while the user is typing there.
  return Quits([&] { QTest::keyClick(ui.EditMemo, Qt::Key_Q, Qt::ControlModifier); });
}

void ClosingWindowTest::changedTextIsAskedAbout_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<SaveAnswer>("answer");
  QTest::addColumn<bool>("goes");
  QTest::addColumn<std::string>("range");  // in the archive afterwards
  // Three ways times three answers give nine rows. Only "save" puts 650 in the archive, and only
  // "cancel" keeps the window.
  for (const char* how : {"exit", "ctrl+q", "close"}) {
    QTest::addRow("%s, save", how) << QString(how) << SaveAnswer::Save << true << std::string("650");
    QTest::addRow("%s, discard", how) << QString(how) << SaveAnswer::Discard << true << std::string("400");
    QTest::addRow("%s, cancel", how) << QString(how) << SaveAnswer::Cancel << false << std::string("400");
  }
}

void ClosingWindowTest::changedTextIsAskedAbout() {
  QFETCH(QString, how);
  QFETCH(SaveAnswer, answer);
  QFETCH(bool, goes);
  QFETCH(std::string, range);
  OpenGuns(true);
  fixture_->Dialogs.Answers.push_back(answer);

  QCOMPARE(End(how), goes);
  // Exactly one question: a way out that asked twice would count 2 here even if the result were
  // right.
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY2(fixture_->Dialogs.Questions[0].contains("weapons\\guns.tdf") &&
               fixture_->Dialogs.Questions[0].contains(archive_),
           qPrintable(fixture_->Dialogs.Questions[0]));
  QVERIFY(OnDisk().find("range=" + range + ";") != std::string::npos);
  if (!goes) {
    // Nothing was dropped: the page is still open on the typed text.
    const Ui& ui = fixture_->Controls;
    QCOMPARE(ui.MainPanelControl->currentWidget(), ui.EditSheet);
    QVERIFY(!ui.EditMemo->document()->find("range=650;").isNull());
  }
  QVERIFY(fixture_->Dialogs.Messages.isEmpty());
}

void ClosingWindowTest::nothingChangedEndsWithoutAQuestion_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("page");
  for (const char* how : {"exit", "close"}) {
    QTest::addRow("%s, closed page", how) << QString(how) << "closed";
    QTest::addRow("%s, locked page", how) << QString(how) << "locked";
    QTest::addRow("%s, unlocked, unchanged", how) << QString(how) << "unlocked";
    // Here text is typed as well, but on the weight list page, where it must not raise a question.
    QTest::addRow("%s, weight list", how) << QString(how) << "weight list";
  }
}

void ClosingWindowTest::nothingChangedEndsWithoutAQuestion() {
  QFETCH(QString, how);
  QFETCH(QString, page);
  TMainForm& form = *fixture_->Form;
  const Ui& ui = fixture_->Controls;
  if (page == "locked") {
    ui.WeaponView->selectRow(0);
    form.WeaponViewDblClick();
  } else if (page == "unlocked") {
    OpenGuns(false);
  } else if (page == "weight list") {
    form.Save1Click();
    form.EditSaveClick();
    ui.EditMemo->appendPlainText("typed");
  }
  QVERIFY(End(how));
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

void ClosingWindowTest::saveThatFailsKeepsTheWindow() {
  OpenGuns(true);
  // Taken before the overwrite, so that the same archive can be put back further down.
  const std::string good = fixtures::ReadBytes(archive_.toStdString());
  fixtures::WriteBytes(archive_.toStdString(), "not an archive any more");
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Save);
  QVERIFY(!End("close"));
  // The change is kept in memory and said to be missing on disk.
  QVERIFY(fixture_->Dialogs.Messages.last().contains("still holds the old text"));
  // The typed text has left the page's unsaved state and now counts as one entry waiting for the
  // disk.
  QCOMPARE(fixture_->Form->Edit().NotOnDisk().size(), std::size_t{1});

  // Asked again, now about the entry; once the archive is back, "Save" writes it.
  fixtures::WriteBytes(archive_.toStdString(), good);
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Save);
  QVERIFY(End("close"));
  // One question for the page's text and one for the waiting entry.
  QCOMPARE(fixture_->Dialogs.Questions.size(), 2);
  QVERIFY(OnDisk().find("range=650;") != std::string::npos);
}

void ClosingWindowTest::entriesNotOnDiskAreAskedAbout_data() {
  QTest::addColumn<SaveAnswer>("answer");
  QTest::addColumn<bool>("archiveBack");  // the archive can be written again
  QTest::addColumn<bool>("goes");
  QTest::addColumn<bool>("written");
  QTest::newRow("save") << SaveAnswer::Save << true << true << true;
  QTest::newRow("save, still failing") << SaveAnswer::Save << false << false << false;
  // Discard lets the window go but writes nothing, so the archive keeps 400 and the entry stays
  // listed as not on disk.
  QTest::newRow("discard") << SaveAnswer::Discard << true << true << false;
  QTest::newRow("cancel") << SaveAnswer::Cancel << true << false << false;
}

void ClosingWindowTest::entriesNotOnDiskAreAskedAbout() {
  QFETCH(SaveAnswer, answer);
  QFETCH(bool, archiveBack);
  QFETCH(bool, goes);
  QFETCH(bool, written);
  const std::string good = fixtures::ReadBytes(archive_.toStdString());
  // Overwritten before the weapon is opened, so OpenGuns has to find range=400 in what the form
  // already loaded.
  fixtures::WriteBytes(archive_.toStdString(), "not an archive any more");
  OpenGuns(true);
  fixture_->Form->EditSaveClick();  // fails to reach the disk; the page is left
  if (archiveBack) fixtures::WriteBytes(archive_.toStdString(), good);
  fixture_->Dialogs.Answers.push_back(answer);

  QCOMPARE(End("exit"), goes);
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY2(fixture_->Dialogs.Questions[0].contains("still holds the old text"),
           qPrintable(fixture_->Dialogs.Questions[0]));
  // Without the good bytes the file is no archive to read, so that row is judged by NotOnDisk
  // alone.
  if (archiveBack) QCOMPARE(OnDisk().find("range=650;") != std::string::npos, written);
  QCOMPARE(fixture_->Form->Edit().NotOnDisk().empty(), written);
}

// Ending the loop closes every window: the question answered for Exit is not asked
// again by the window's own close.
void ClosingWindowTest::exitAsksOnceAndEndsTheLoop() {
  OpenGuns(true);
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Discard);
  // Queued with no delay, so Exit is triggered once exec is running and there is a loop to end.
  QTimer::singleShot(0, fixture_->Controls.Exit1, &QAction::trigger);
  QTimer failed;  // ends the loop only if Exit did not
  failed.setSingleShot(true);
  connect(&failed, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  failed.start(5000);
  // Exit gives 0, while the five-second fallback gives 1 and fails the comparison instead of
  // hanging the test.
  QCOMPARE(QCoreApplication::exec(), 0);
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY(!fixture_->Form->isVisible());
}

QTEST_MAIN(ClosingWindowTest)
#include "closing_window_test.moc"
