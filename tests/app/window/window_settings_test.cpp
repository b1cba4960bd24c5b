// What the window remembers between runs, kept in a settings file of the test's own:
// a new window takes back the last one's size and place, column widths, sort column,
// open folder and recent archives, and checks what it reads.
#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Gives the contents of an archive holding a single unit: OneUnit("A", "1") yields the one entry
// units\A.FBI, whose text carries UnitNumber 1 and UnitName A.
std::vector<FixtureEntry> OneUnit(const std::string& name, const std::string& number) {
  return {{"units\\" + name + ".FBI", UnitText({{"UnitNumber", number}, {"UnitName", name}})}};
}

}  // namespace

// Tests put state into the settings file, through one SettingsRun or by writing keys directly,
// then build another SettingsRun on the same path. The writer sits in its own scope so that it is
// destroyed first, and what the later window knows can only have come through the file.
class WindowSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void stateComesBackInANewWindow();
  void recentArchivesKeepTheLastTenFirstToLast();
  void recentArchiveThatIsGoneIsGreyed();
  void unreasonableSettingsAreLeftOut();

 private:
  QString Archive(const QString& name, const std::vector<FixtureEntry>& entries) {
    const QString path = folder_->filePath(name);
    fixtures::WriteArchive(path.toStdString(), entries);
    return path;
  }
  QString SettingsFile() const { return folder_->filePath("settings.ini"); }

  // Archive and SettingsFile both dereference this, so neither works before init has run.
  std::unique_ptr<QTemporaryDir> folder_;
};

// Qt Test calls this before every test function. Replacing the pointer deletes the previous folder
// with its contents, so each test starts without a settings file.
void WindowSettingsTest::init() { folder_ = std::make_unique<QTemporaryDir>(); }

void WindowSettingsTest::stateComesBackInANewWindow() {
  const QString archive = Archive("mod.ufo", OneUnit("VELSCOUT", "2"));
  QSize size;
  QPoint place;
  {
    SettingsRun first(SettingsFile());
    first.Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first.Form));
    first.Form.resize(700, 500);
    first.Form.move(150, 120);
    // A window system may apply a resize late, so this polls until the size arrives. Size and
    // place are then read back rather than assumed, since the place granted may differ from 150,
    // 120.
    QTRY_COMPARE(first.Form.size(), QSize(700, 500));
    size = first.Form.size();
    place = first.Form.pos();
    first.Dialogs.Picks.push_back(QStringList{archive});
    first.Form.Open1Click();
    // Section 2 is the "Name" column: widths are kept by column name, not by index.
    first.Controls.UnitView->horizontalHeader()->resizeSection(2, 123);  // as dragging its edge does
    first.Form.UnitViewColumnClick(1);
    first.Controls.ListUnnumbered1->trigger();
  }

  // Only what the user set is kept as a width; the fitted ones are fitted anew.
  QCOMPARE(WindowSettings(SettingsFile()).ColumnWidths("UnitView"), (QMap<QString, int>{{"Name", 123}}));

  SettingsRun second(SettingsFile());
  second.Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second.Form));
  QCOMPARE(second.Form.size(), size);
  QCOMPARE(second.Form.pos(), place);
  QCOMPARE(second.Work.UnitSortColumn, std::uint16_t{1});
  QCOMPARE(second.Controls.OpenDialog1->directory().absolutePath(), folder_->path());
  QCOMPARE(second.Form.RecentArchives(), QStringList{archive});
  QVERIFY(second.Controls.ListUnnumbered1->isChecked());
  QVERIFY(second.Work.ListUnnumbered());
  // The width set by hand stands over the fit of a new load; the others are fitted.
  second.Form.OpenPicked({archive});
  QCOMPARE(second.Controls.UnitView->columnWidth(2), 123);
  QCOMPARE(second.Controls.UnitView->columnWidth(0), second.Work.UnitView.ColumnWidth(0));
}

void WindowSettingsTest::recentArchivesKeepTheLastTenFirstToLast() {
  QStringList archives;
  {
    SettingsRun run(SettingsFile());
    for (int i = 0; i < 12; ++i) {
      archives.append(Archive(QStringLiteral("mod%1.ufo").arg(i), OneUnit("U" + std::to_string(i), "1")));
      run.Form.OpenPicked({archives.last()});
    }
    run.Form.OpenPicked({archives[5]});  // opened before: it moves up
  }
  SettingsRun run(SettingsFile());
  // After twelve opens the list runs from mod11 down to mod2, with mod0 and mod1 pushed out.
  // Reopening mod5 takes it from the middle to the front, so the count stays ten and nothing more
  // drops off.
  QStringList expected{archives[5], archives[11], archives[10], archives[9], archives[8],
                       archives[7], archives[6],  archives[4],  archives[3], archives[2]};
  QCOMPARE(run.Form.RecentArchives(), expected);
  const QList<QAction*> actions = run.Controls.OpenRecent1->actions();
  QCOMPARE(actions.size(), 10);
  QCOMPARE(actions[0]->text(), "&1 " + archives[5]);
  // The tenth entry's mnemonic is the 0, because 1 already belongs to the first entry.
  QCOMPARE(actions[9]->text(), "1&0 " + archives[2]);

  // Chosen, an entry opens its archive as the open dialog would.
  actions[1]->trigger();
  QCOMPARE(*run.Work.OpenedArchives, LineList{archives[11].toStdString()});
  QCOMPARE(run.Form.RecentArchives().first(), archives[11]);
}

void WindowSettingsTest::recentArchiveThatIsGoneIsGreyed() {
  const QString kept = Archive("kept.ufo", OneUnit("A", "1"));
  const QString gone = Archive("gone & lost.ufo", OneUnit("B", "2"));
  SettingsRun run(SettingsFile());
  // The archive opened last leads the list, so gone becomes entry 0 and kept entry 1.
  run.Form.OpenPicked({kept, gone});
  QVERIFY(run.Controls.OpenRecent1->isEnabled());
  QVERIFY(QFile::remove(gone));
  // Stands in for the user opening the menu; the file vanished after the list was made, so its
  // state has to be looked up at this point.
  emit run.Controls.OpenRecent1->aboutToShow();

  const QList<QAction*> actions = run.Controls.OpenRecent1->actions();
  QCOMPARE(actions.size(), 2);
  // A single ampersand in an action's text marks a mnemonic, so one in a file name must be doubled
  // to show.
  QCOMPARE(actions[0]->text(), "&1 " + folder_->filePath("gone && lost.ufo"));
  QVERIFY(!actions[0]->isEnabled());
  QVERIFY(actions[1]->isEnabled());
}

void WindowSettingsTest::unreasonableSettingsAreLeftOut() {
  {
    // QSettings writes pending changes when destroyed, so the scope must close before the window
    // reads the file.
    QSettings file(SettingsFile(), QSettings::IniFormat);
    file.setValue("window/geometry", QByteArray("not a geometry"));
    file.setValue("views/UnitView/sortColumn", "NoSuchColumn");
    file.setValue("views/WeaponView/sortColumn", "Name");
    // Each width is judged alone: negative, huge and non-numeric ones are dropped, while 77
    // survives beside them.
    file.setValue("views/UnitView/columnWidths",
                  QVariantMap{{"UnitName", -5}, {"Name", 999999}, {"Side", "wide"}, {"Description", 77}});
    file.setValue("open/folder", folder_->filePath("no such folder"));
    // Eighteen entries: one empty, a.ufo twice and m0 to m14. Without the empty one and the repeat
    // sixteen remain, cut to ten with a.ufo still first. None of these files exists, which does
    // not keep them off the list.
    QStringList recent{"", folder_->filePath("a.ufo"), folder_->filePath("a.ufo")};
    for (int i = 0; i < 15; ++i) recent.append(folder_->filePath(QStringLiteral("m%1.ufo").arg(i)));
    file.setValue("open/recent", recent);
  }
  SettingsRun run(SettingsFile());
  // With unusable geometry the window takes its design size, plus the menu bar's height, which the
  // design height leaves out.
  QCOMPARE(run.Form.size(), QSize(TMainForm::DesignClientWidth,
                                  TMainForm::DesignClientHeight + run.Form.menuBar()->sizeHint().height()));
  QCOMPARE(run.Work.UnitSortColumn, std::uint16_t{0});
  QCOMPARE(run.Work.WeaponSortColumn, std::uint16_t{2});  // "Name" is a column of weapons
  QVERIFY(run.Controls.OpenDialog1->directory().absolutePath() != folder_->filePath("no such folder"));
  QCOMPARE(run.Form.RecentArchives().size(), 10);
  QCOMPARE(run.Form.RecentArchives().first(), folder_->filePath("a.ufo"));

  // Column widths are compared only after a load, since that is when columns are fitted and kept
  // widths laid over the fit.
  run.Form.OpenPicked({Archive("mod.ufo", OneUnit("VELSCOUT", "1"))});
  QTableView* units = run.Controls.UnitView;
  const auto column = [units](const QString& caption) { return FormFixture::ColumnNamed(units, caption); };
  QCOMPARE(units->columnWidth(column("Description")), 77);
  for (const char* fitted : {"UnitName", "Name", "Side"}) {
    QCOMPARE(units->columnWidth(column(fitted)), run.Work.UnitView.ColumnWidth(column(fitted)));
  }
}

// The moc include below is needed because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowSettingsTest)
#include "window_settings_test.moc"
