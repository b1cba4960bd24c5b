// The Files tab in the window: its changes wait with the tables' ones (title, status
// bar, Save All), Save All writes both and the tables then list what the files brought,
// closing an archive asks about them, and a drop from a file manager on the tree adds
// files rather than opening them.
#include <fstream>
#include <iterator>

#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTest>

#include "app/archives/disk_change_bar.h"
#include "app/files/file_tree_model.h"
#include "app/files/file_tree_view.h"
#include "app/files/files_tab.h"
#include "tests/app/app_test_support.h"
#include "tests/app/files/file_drop.h"
#include "tests/support/independent_reader.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

const std::string ScoutText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=1;\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=310; // pass 3\r\n}\r\n";
const std::string HutText = "[UNITINFO]\r\n{\r\n\tUnitNumber=4;\r\n\tUnitName=VELHUT;\r\n\tMaxDamage=900;\r\n}\r\n";
const std::string GuardText = "[UNITINFO]\n{\n\tUnitNumber=9;\n\tUnitName=VELGUARD;\n}\n";

std::string FileBytes(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, fixtures::ReadEntry> StoredEntries(const QString& archive) {
  std::map<std::string, fixtures::ReadEntry> entries;
  for (fixtures::ReadEntry& entry : fixtures::ReadIndependently(FileBytes(archive))) {
    entries.emplace(entry.Path, std::move(entry));
  }
  return entries;
}

}  // namespace

class FilesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void saveAllWritesValuesAndFiles();
  void closingAnArchiveAsksAboutItsFileChanges();
  void dropFromAFileManagerAddsFiles();
  void ctrlZOnTheTreeTakesBackTheFileChangeFirst();

 private:
  FilesTab& Tab() const { return *fixture_->Controls.MainPanelControl->findChild<FilesTab*>(); }
  // Edits a unit's cell in place, as F2 and typing do.
  void Edit(const QString& name, const QString& key, const QString& value);

  std::unique_ptr<FormFixture> fixture_;
  QString archive_;
  QTemporaryDir local_;
};

void FilesWindowTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  archive_ = fixture_->Archive("mod.ufo", {{"units\\VELSCOUT.FBI", ScoutText}, {"units\\VELHUT.FBI", HutText}});
  fixture_->PickAndOpen({archive_});
  fixture_->Form->show();
  fixture_->Form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(fixture_->Form.get()));
  std::ofstream(local_.filePath("VELGUARD.FBI").toStdString(), std::ios::binary) << GuardText;
}

void FilesWindowTest::cleanup() { fixture_.reset(); }

void FilesWindowTest::Edit(const QString& name, const QString& key, const QString& value) {
  QTableView* units = fixture_->Controls.UnitView;
  fixture_->Controls.MainPanelControl->setCurrentWidget(fixture_->Controls.UnitSheet);
  units->setFocus();
  units->setCurrentIndex(FormFixture::CellOf(units, "UnitName", name, key));
  QTest::keyClick(units, Qt::Key_F2);
  auto* editor = fixture_->Form->findChild<QLineEdit*>("CellEditor");
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, value);
  QTest::keyClick(editor, Qt::Key_Return);
  QTRY_COMPARE(FormFixture::CellOf(units, "UnitName", name, key).data().toString(), value);
}

void FilesWindowTest::saveAllWritesValuesAndFiles() {
  const auto before = StoredEntries(archive_);
  Edit("VELSCOUT", "MaxDamage", "333");
  fixture_->Controls.MainPanelControl->setCurrentWidget(&Tab().Sheet());
  QVERIFY(Tab().Choose(archive_.toStdString(), "units"));
  Tab().AddPaths({local_.filePath("VELGUARD.FBI")}, Tab().View().currentIndex());
  QVERIFY(Tab().AnyPending());
  QVERIFY(fixture_->Form->windowTitle().endsWith(" *"));
  QVERIFY(fixture_->Controls.Panel2->text().startsWith("1 file change in 1 archive"));
  QVERIFY(fixture_->Controls.SaveAll1->isEnabled());

  fixture_->Controls.SaveAll1->trigger();
  QCOMPARE(fixture_->Dialogs.Messages, QStringList());
  QVERIFY(!Tab().AnyPending());
  QCOMPARE(fixture_->Form->windowTitle(), QString("Veldrane Unit"));
  const auto after = StoredEntries(archive_);
  QCOMPARE(after.at("units\\VELGUARD.FBI").Content, GuardText);
  QVERIFY(after.at("units\\VELSCOUT.FBI").Content.find("MaxDamage=333; // pass 3") != std::string::npos);
  QVERIFY(after.at("units\\VELHUT.FBI").Stored == before.at("units\\VELHUT.FBI").Stored);
  // The tables read the archive again: the new unit is listed, and no bar tells of a
  // change on disk that the window made itself.
  QVERIFY(FormFixture::CellOf(fixture_->Controls.UnitView, "UnitName", "VELGUARD", "UnitNumber").isValid());
  QVERIFY(!fixture_->Controls.ChangedOnDisk->isVisible());
}

void FilesWindowTest::closingAnArchiveAsksAboutItsFileChanges() {
  fixture_->Controls.MainPanelControl->setCurrentWidget(&Tab().Sheet());
  QVERIFY(Tab().Choose(archive_.toStdString(), "units\\VELHUT.FBI"));
  Tab().DeleteChosen();
  const std::string bytes = FileBytes(archive_);
  // Cancel keeps the archive and its change.
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Cancel);
  fixture_->Controls.CloseAll1->trigger();
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QVERIFY(fixture_->Dialogs.Questions.front().contains("files of"));
  QVERIFY(Tab().AnyPending());
  QCOMPARE(fixture_->Work.LoadedArchives(), 1);
  // Save writes it, and the archive closes.
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Save);
  fixture_->Controls.CloseAll1->trigger();
  QVERIFY(!Tab().AnyPending());
  QCOMPARE(fixture_->Work.LoadedArchives(), 0);
  QVERIFY(FileBytes(archive_) != bytes);
  QVERIFY(!StoredEntries(archive_).contains("units\\VELHUT.FBI"));
  QCOMPARE(Tab().Shown().rowCount(), 0);
}

void FilesWindowTest::dropFromAFileManagerAddsFiles() {
  fixture_->Controls.MainPanelControl->setCurrentWidget(&Tab().Sheet());
  const QModelIndex units = Tab().Shown().mapFromSource(Tab().Model().IndexOf(archive_.toStdString(), "units"));
  DropOnRow(Tab().View(), {local_.filePath("VELGUARD.FBI")}, units);
  QVERIFY(Tab().AnyPending());
  QVERIFY(Tab().Model().Find(archive_.toStdString(), "units\\VELGUARD.FBI") != nullptr);
  QCOMPARE(fixture_->Work.LoadedArchives(), 1);  // a drop on the tree opens no archive
}

void FilesWindowTest::ctrlZOnTheTreeTakesBackTheFileChangeFirst() {
  Edit("VELSCOUT", "MaxDamage", "333");
  fixture_->Controls.MainPanelControl->setCurrentWidget(&Tab().Sheet());
  QVERIFY(Tab().Choose(archive_.toStdString(), "units\\VELHUT.FBI"));
  Tab().DeleteChosen();
  FileTreeView& view = Tab().View();
  view.setFocus();
  QTRY_VERIFY(view.hasFocus());
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!Tab().AnyPending());
  QVERIFY(fixture_->Form->Changes().AnyPending());  // the change in the table waits still
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(Tab().AnyPending());
  // With no file change left to take back, the key is the Edit menu's again.
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!Tab().AnyPending());
  QVERIFY(!fixture_->Form->Changes().AnyPending());
}

QTEST_MAIN(FilesWindowTest)
#include "files_window_test.moc"
