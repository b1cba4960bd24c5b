// Archives that reach the window without the open dialog (named on the command line,
// dropped on the window) and the progress dialog of a long load.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/archives/given_paths.h"
#include "app/archives/load_progress.h"
#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Hands paths to the form by direct calls or by drag and drop events sent to it, and reads the
// result from its tables, its list of opened archives and the messages it raised. Paths given to
// OpenPicked open within the call, while dropped ones, and ones given while a load runs, open
// later from the event loop, so the tests poll for those. Each test that needs the form builds its
// own FormFixture and shares nothing with the others; the last two drive LoadProgress alone under
// a bare widget.
std::vector<FixtureEntry> OneUnit(const std::string& name) {
  return {{"units\\" + name + ".FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", name}})}};
}

// Notes what a table shows when it first paints.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QTableView& painted, std::function<void()> note) : note_(std::move(note)) {
    // Watches the viewport and not the table, because an item view paints on its viewport and the
    // paint events go there.
    painted.viewport()->installEventFilter(this);
  }
  bool Painted() const { return painted_; }

 protected:
  // Runs before the viewport handles the event, so note_ sees the table's state just as the first
  // paint will draw it. painted_ is set before the call, so a paint that note_ itself sets off
  // cannot call it twice. The event is then passed on, and the table paints as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      note_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> note_;
  bool painted_ = false;
};

// The caller owns the result. A drag or drop event keeps only the pointer, so the data must
// outlive the events made with it.
QMimeData* UrlsOf(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

}  // namespace

class GivenArchivesTest : public QObject {
  Q_OBJECT

 private slots:
  void relativePathsOpenAsFullPaths();
  void missingFilesAreReportedAndTheRestOpens();
  void givenPathsFollowTheDuplicateRule();
  void droppedFilesOpen();
  void dropOfNonLocalUrlsIsRefused();
  void pathsThatAreNotUtf8Open_data();
  void pathsThatAreNotUtf8Open();
  void archivesGivenDuringALoadWaitForIt();
  void theTabInFrontShowsBeforeTheOthersAreListed();
  void progressShowsForLargeArchiveAtOnce();
  void progressWaitsHalfASecondForSmallArchives();
};

void GivenArchivesTest::relativePathsOpenAsFullPaths() {
  FormFixture fixture;
  const QString archive = fixture.Archive("mod.ufo", OneUnit("AAA"));
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(fixture.Folder.path()));
  fixture.Form->OpenPicked({"./mod.ufo"});
  // Set back before the checks, since a failed one returns from the test at once and would leave
  // later tests in a folder that is deleted.
  QDir::setCurrent(previous);
  QCOMPARE(*fixture.Work.OpenedArchives, LineList{QFile::encodeName(archive).toStdString()});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"AAA"});
}

void GivenArchivesTest::missingFilesAreReportedAndTheRestOpens() {
  FormFixture fixture;
  const QString archive = fixture.Archive("mod.ufo", OneUnit("AAA"));
  const QString missing = fixture.PathOf("missing.ufo");
  // The missing file before the archive and the folder after it share one message, and neither
  // keeps the archive from opening.
  fixture.Form->OpenPicked({missing, archive, fixture.Folder.path()});
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QVERIFY(fixture.Dialogs.Messages[0].contains(missing));
  QVERIFY(fixture.Dialogs.Messages[0].contains(fixture.Folder.path()));  // a folder is no archive
  QCOMPARE(*fixture.Work.OpenedArchives, LineList{archive.toStdString()});

  // Nothing that exists: nothing is opened, not even the list of opened archives.
  FormFixture empty;
  empty.Form->OpenPicked({missing});
  // The optional has no value at all, which is not the same as an empty list.
  QVERIFY(!empty.Work.OpenedArchives.has_value());
}

void GivenArchivesTest::givenPathsFollowTheDuplicateRule() {
  FormFixture fixture;
  const QString archive = fixture.Archive("mod.ufo", OneUnit("AAA"));
  fixture.PickAndOpen({archive});
  fixture.Form->OpenPicked({archive});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"AAA"});
  QVERIFY(fixture.Dialogs.Messages.isEmpty());
}

void GivenArchivesTest::droppedFilesOpen() {
  FormFixture fixture;
  const QString first = fixture.Archive("first.ufo", OneUnit("AAA"));
  const QString second = fixture.Archive("second.hpi", OneUnit("BBB"));
  std::unique_ptr<QMimeData> data(UrlsOf({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));

  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(fixture.Form.get(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(fixture.Form.get(), &drop);
  QVERIFY(drop.isAccepted());

  // The load runs once the drop has returned.
  QTRY_COMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList({"AAA", "BBB"}));
  QCOMPARE(*fixture.Work.OpenedArchives, (LineList{first.toStdString(), second.toStdString()}));
}

void GivenArchivesTest::dropOfNonLocalUrlsIsRefused() {
  FormFixture fixture;
  std::unique_ptr<QMimeData> data(UrlsOf({QUrl("https://example.org/mod.ufo")}));
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  // Cleared beforehand, so that only the window's own acceptance could set it.
  enter.ignore();
  QCoreApplication::sendEvent(fixture.Form.get(), &enter);
  QVERIFY(!enter.isAccepted());
}

// An archive whose name holds the byte 0xE9 alone, as a name written in Latin-1 does,
// named on the command line or dropped on the window: a QString cannot hold its name,
// which reaches the core as its bytes.
void GivenArchivesTest::pathsThatAreNotUtf8Open_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("command line") << "command line";
  QTest::newRow("drop") << "drop";
}

void GivenArchivesTest::pathsThatAreNotUtf8Open() {
  QFETCH(QString, how);
  FormFixture fixture;
  const std::string made = QFile::encodeName(fixture.Archive("mod.ufo", OneUnit("VELSCOUT"))).toStdString();
  const std::string folder = QFile::encodeName(fixture.Folder.path()).toStdString();
  // The dot after \xE9 ends the escape, which would take in any hex digit that followed.
  const std::string archive = folder + "/caf\xE9.ufo";
  std::error_code error;
  // The file is made under a plain name and renamed through std::filesystem, because a QString
  // could not spell the new name.
  std::filesystem::rename(made, archive, error);
  if (error) QSKIP("this file system refuses a name that is not UTF-8");

  if (how == "command line") {
    // Qt's text of the argument has lost its byte; the argument itself has it.
    const char* argv[] = {"marrowick", "--", archive.c_str()};
    const QStringList positional{QString::fromLocal8Bit(archive.c_str())};
    // Makes sure that the case is real: going through QString and back must change the name, or
    // the test would prove nothing.
    QVERIFY(QFile::encodeName(positional.front()).toStdString() != archive);
    fixture.Form->OpenGiven(PositionalArgumentBytes(3, argv, positional));
  } else {
    // toPercentEncoding leaves / alone and writes the odd byte as %E9, so the URL ends in
    // caf%E9.ufo and carries the byte whole.
    std::unique_ptr<QMimeData> data(
        UrlsOf({QUrl::fromEncoded("file://" + QByteArray::fromStdString(archive).toPercentEncoding("/"))}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.Form.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.Form.get(), &drop);
    QVERIFY(drop.isAccepted());
  }

  QTRY_COMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"VELSCOUT"});
  QVERIFY2(fixture.Dialogs.Messages.isEmpty(), qPrintable(fixture.Dialogs.Messages.join('\n')));
  QCOMPARE(*fixture.Work.OpenedArchives, LineList{archive});
}

void GivenArchivesTest::archivesGivenDuringALoadWaitForIt() {
  FormFixture fixture;
  // Large enough for the progress dialog, which lets queued events run while it paints.
  const QString large = fixture.PathOf("large.ufo");
  {
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(LoadProgress::LargeArchiveBytes));
  }
  const QString dropped = fixture.Archive("dropped.ufo", OneUnit("AAA"));
  // Both flags start at the value that fails, so the checks pass only if the timer's function has
  // run.
  bool ran = false;
  bool openedInside = true;
  // Queued before the load starts. No events are run between the return of the outer OpenPicked
  // and the check of ran, so this can fire in time only inside the load. The inner OpenPicked must
  // return with its archive put off, not opened.
  QTimer::singleShot(0, fixture.Form.get(), [&] {
    fixture.Form->OpenPicked({dropped});
    ran = true;
    const LineList& opened = *fixture.Work.OpenedArchives;
    openedInside = std::find(opened.begin(), opened.end(), dropped.toStdString()) != opened.end();
  });
  fixture.Form->OpenPicked({large});
  QVERIFY(ran);
  QVERIFY(!openedInside);
  QTRY_COMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"AAA"});
  // The large file is no archive: it did not open, so only the dropped one counts.
  QCOMPARE(*fixture.Work.OpenedArchives, LineList{dropped.toStdString()});
}

// The window opens on its Weapons tab: an open lists and paints that table with every
// row before it lists the units, and then lists them too.
void GivenArchivesTest::theTabInFrontShowsBeforeTheOthersAreListed() {
  FormFixture fixture;
  std::vector<FixtureEntry> entries = OneUnit("VELSCOUT");
  entries.push_back({"weapons\\VELBEAMS.TDF",
                     Section("VEL_PULSE", {{"ID", "1"}}) + Section("VEL_BEAM", {{"ID", "2"}})});
  const QString archive = fixture.Archive("mod.ufo", entries);
  fixture.Form->show();
  QVERIFY(QTest::qWaitForWindowExposed(fixture.Form.get()));
  QCOMPARE(fixture.Controls.MainPanelControl->currentWidget(), fixture.Controls.WeaponSheet);
  QStringList weaponsShown;
  // -1 is no row count, so the 0 checked below can come only from the note.
  int unitRowsShown = -1;
  // Set up after the window is on screen, to leave out the paint that showed the empty table.
  FirstPaintWatch watch(*fixture.Controls.WeaponView, [&] {
    weaponsShown = FormFixture::ColumnTexts(fixture.Controls.WeaponView, 1);
    unitRowsShown = fixture.Controls.UnitView->model()->rowCount();
  });
  fixture.Form->OpenPicked({archive});
  // No events are run between the open and this check, so the table was painted inside the open.
  QVERIFY(watch.Painted());
  QCOMPARE(weaponsShown, QStringList({"VEL_PULSE", "VEL_BEAM"}));
  QCOMPARE(unitRowsShown, 0);
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"VELSCOUT"});
}

void GivenArchivesTest::progressShowsForLargeArchiveAtOnce() {
  QTemporaryDir folder;
  const QString large = folder.filePath("large.ufo");
  {
    QFile file(large);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(LoadProgress::LargeArchiveBytes));  // sparse: quick to make
  }
  QWidget window;
  {
    // The inner scope ends the progress object while its window lives on, so the check after it
    // shows that the dialog goes with the object.
    LoadProgress progress(&window);
    // Size alone brings up the dialog here, as this is the first call and no waiting has gone
    // before.
    progress.BeforeLoad(large.toStdString());
    QVERIFY(progress.Shown());
    auto* dialog = window.findChild<QProgressDialog*>("LoadProgress");
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->labelText().contains("large.ufo"));
    QVERIFY(dialog->findChildren<QPushButton*>().isEmpty());  // no cancel button
  }
  QVERIFY(window.findChild<QProgressDialog*>("LoadProgress") == nullptr);
}

void GivenArchivesTest::progressWaitsHalfASecondForSmallArchives() {
  QTemporaryDir folder;
  const QString small = folder.filePath("small.ufo");
  fixtures::WriteArchive(small.toStdString(), OneUnit("AAA"));
  QWidget window;
  LoadProgress progress(&window);
  progress.BeforeLoad(small.toStdString());
  QVERIFY(!progress.Shown());
  // The extra 100 ms keep the wait clear of the limit; the second BeforeLoad stands for the next
  // archive of a load that has lasted this long.
  QTest::qWait(LoadProgress::ShowAfterMilliseconds + 100);
  progress.BeforeLoad(small.toStdString());
  QVERIFY(progress.Shown());
}

// The form and the bare QWidget alike need the QApplication that this makes before the first test.
QTEST_MAIN(GivenArchivesTest)
#include "given_archives_test.moc"
