// What the window tells a user who has not read the README: how to open an archive,
// commands off while they have nothing to act on, Close naming its archive, what a save,
// an export and an undo of the last save did, every key under Help (the README's list),
// About, and the unit named in the status panel only while the tables hold it. Runs on the offscreen platform against
// archives written by the test; commands are found by their captions.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "app/changes/change_commands.h"
#include "app/dialogs/shortcut_table.h"
#include "app/tables/shown_table.h"
#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// A caption as the menu shows it: without the "&" that marks its access key.
QString Shown(QString caption) { return caption.remove(QRegularExpression("&(?!&)")); }

// The window's command captioned caption (as shown); nullptr for none.
QAction* Command(const TMainForm& form, const QString& caption) {
  for (QAction* action : form.findChildren<QAction*>()) {
    if (!action->menu() && Shown(action->text()) == caption) return action;
  }
  return nullptr;
}

QAction* NeededCommand(const TMainForm& form, const QString& caption) {
  QAction* action = Command(form, caption);
  if (action == nullptr) qFatal("no command \"%s\"", qPrintable(caption));
  return action;
}

std::vector<FixtureEntry> Units(const std::string& name, int number) {
  return {{"units\\" + name + ".FBI", UnitText({{"UnitNumber", std::to_string(number)}, {"UnitName", name}})}};
}

// The table's row whose UnitName is name.
int RowNamed(const QTableView* view, const QString& name) { return FormFixture::ColumnTexts(view, 1).indexOf(name); }

// The rows of the README's list of keys: key, where, what.
QList<QStringList> ReadmeKeys() {
  QFile readme(QStringLiteral(MARROWICK_README));
  if (!readme.open(QIODevice::ReadOnly)) qFatal("no README at %s", MARROWICK_README);
  const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
  QList<QStringList> rows;
  const qsizetype start = lines.indexOf(QStringLiteral("### Keys"));
  for (qsizetype i = start + 4; start >= 0 && i < lines.size() && lines[i].startsWith(u'|'); ++i) {
    QStringList cells = lines[i].split(u'|');
    cells = cells.mid(1, cells.size() - 2);
    for (QString& cell : cells) cell = cell.trimmed();
    rows.append(cells);
  }
  return rows;
}

// The menu an action is an item of, by its caption; empty for one in no menu.
QString MenuOf(const TMainForm& form, const QAction* action) {
  for (const QMenu* menu : form.findChildren<QMenu*>()) {
    if (menu->actions().contains(action)) return Shown(menu->title());
  }
  return {};
}

const QString OpenHint = QStringLiteral("Open an archive with Ctrl+O, or drop one here");

// The hint painted over view, when it shows.
QWidget* ShownHint(const QTableView* view) {
  for (QWidget* child : view->findChildren<QWidget*>()) {
    if (child->accessibleName() == OpenHint && child->isVisible()) return child;
  }
  return nullptr;
}

// Whether picture holds more than one colour: text was drawn on it.
bool HasDrawing(const QImage& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.pixel(x, y) != picture.pixel(0, 0)) return true;
    }
  }
  return false;
}

std::vector<FixtureEntry> UnitsAndWeapon() {
  std::vector<FixtureEntry> entries = Units("VELSCOUT", 1);
  entries.push_back({"units\\VELTANK.FBI",
                     UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}, {"MaxDamage", "900"}})});
  entries.push_back({"weapons\\VELGUNS.TDF", Section("VEL_PULSE", {{"ID", "1"}, {"range", "400"}})});
  return entries;
}

}  // namespace

class GuidanceTest : public QObject {
  Q_OBJECT

 private slots:
  void emptyTablesSayHowToOpenAnArchive();
  void commandsWithNothingToActOnAreOff_data();
  void commandsWithNothingToActOnAreOff();
  void closeNamesItsArchive();
  void statusBarSaysWhatWasDone();
  void keyboardShortcutsListEveryKeyAsTheReadmeDoes();
  void aboutNamesVersionLicenceAndReadme();
  void unitNameGoesWithItsArchive_data();
  void unitNameGoesWithItsArchive();
};

void GuidanceTest::unitNameGoesWithItsArchive_data() {
  QTest::addColumn<bool>("closed");        // Close runs on the scout's row
  QTest::addColumn<QString>("rewritten");  // this archive is rewritten and reloaded
  QTest::addColumn<QString>("rewrittenUnit");
  QTest::addColumn<QString>("panel");
  QTest::newRow("its archive closes") << true << ""
                                      << ""
                                      << "";
  QTest::newRow("its archive reloads without it") << false << "scout.ufo"
                                                  << "VELWING"
                                                  << "";
  QTest::newRow("its archive reloads with it") << false << "scout.ufo"
                                               << "VELSCOUT"
                                               << "VELSCOUT";
  QTest::newRow("another archive reloads") << false << "tank.ufo"
                                           << "VELWING"
                                           << "VELSCOUT";
}

void GuidanceTest::unitNameGoesWithItsArchive() {
  QFETCH(bool, closed);
  QFETCH(QString, rewritten);
  QFETCH(QString, rewrittenUnit);
  QFETCH(QString, panel);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("scout.ufo", Units("VELSCOUT", 1)),
                       fixture.Archive("tank.ufo", Units("VELTANK", 2))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ui.UnitView->setFocus();
  ui.UnitView->selectRow(RowNamed(ui.UnitView, "VELSCOUT"));
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  if (closed) NeededCommand(form, "Close scout.ufo")->trigger();
  if (!rewritten.isEmpty()) {
    fixture.Archive(rewritten, Units(rewrittenUnit.toStdString(), 3));
    QTRY_VERIFY_WITH_TIMEOUT(NeededCommand(form, "Reload")->isEnabled(), 5000);
    NeededCommand(form, "Reload")->trigger();
    QVERIFY(RowNamed(ui.UnitView, rewrittenUnit) >= 0);
  }
  QCOMPARE(ui.Panel1->text(), panel);
}

void GuidanceTest::emptyTablesSayHowToOpenAnArchive() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const std::pair<QWidget*, QTableView*> tabs[] = {{ui.UnitSheet, ui.UnitView},
                                                   {ui.WeaponSheet, ui.WeaponView},
                                                   {ui.CorpseSheet, ui.CorpseView},
                                                   {ui.DownloadSheet, ui.DownloadView},
                                                   {ui.ProblemSheet, ui.ProblemView}};
  for (const auto& [sheet, view] : tabs) {
    ui.MainPanelControl->setCurrentWidget(sheet);
    QTRY_VERIFY2(ShownHint(view) != nullptr, qPrintable(sheet->objectName()));
    QVERIFY(HasDrawing(ShownHint(view)->grab().toImage()));
    QVERIFY(view->viewport()->geometry().contains(ShownHint(view)->geometry().center()));
  }
  // Once an archive is open, a table with rows and one without both leave it out.
  fixture.PickAndOpen({fixture.Archive("mod.ufo", UnitsAndWeapon())});
  for (const auto& [sheet, view] : tabs) {
    ui.MainPanelControl->setCurrentWidget(sheet);
    QTRY_VERIFY2(ShownHint(view) == nullptr, qPrintable(sheet->objectName()));
  }
  // Closed again, the tables say it again.
  NeededCommand(form, "Close All")->trigger();
  QTRY_VERIFY(ShownHint(ui.ProblemView) != nullptr);
}

void GuidanceTest::commandsWithNothingToActOnAreOff_data() {
  QTest::addColumn<bool>("opened");
  QTest::addColumn<QString>("tab");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("on");
  QTest::addColumn<QStringList>("off");
  const QStringList rowCommands{"Change values...", "Export table..."};
  const QStringList saveCommands{"Save All", "Undo last save"};
  QTest::newRow("first start") << false << "Units"
                               << "" << QStringList() << rowCommands + saveCommands + QStringList{"Close", "Close All"};
  QTest::newRow("rows shown") << true << "Units"
                              << "" << rowCommands + QStringList{"Close mod.ufo", "Close All"} << saveCommands;
  QTest::newRow("table without rows") << true << "Corpses"
                                      << "" << QStringList{"Close mod.ufo"} << rowCommands + saveCommands;
  QTest::newRow("filter hides every row") << true << "Units"
                                          << "VELNONE" << QStringList{"Close mod.ufo"} << rowCommands + saveCommands;
}

void GuidanceTest::commandsWithNothingToActOnAreOff() {
  QFETCH(bool, opened);
  QFETCH(QString, tab);
  QFETCH(QString, filter);
  QFETCH(QStringList, on);
  QFETCH(QStringList, off);
  FormFixture fixture;
  const Ui& ui = fixture.Controls;
  if (opened) fixture.PickAndOpen({fixture.Archive("mod.ufo", UnitsAndWeapon())});
  for (int i = 0; i < ui.MainPanelControl->count(); ++i) {
    if (ui.MainPanelControl->tabText(i) == tab) ui.MainPanelControl->setCurrentIndex(i);
  }
  if (!filter.isEmpty()) ui.UnitFilter->setText(filter);
  emit ui.File1->aboutToShow();  // as the menu opens
  for (const QString& command : on) QVERIFY2(NeededCommand(*fixture.Form, command)->isEnabled(), qPrintable(command));
  for (const QString& command : off) QVERIFY2(!NeededCommand(*fixture.Form, command)->isEnabled(), qPrintable(command));
}

void GuidanceTest::closeNamesItsArchive() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  fixture.PickAndOpen({fixture.Archive("scout.ufo", Units("VELSCOUT", 1)),
                       fixture.Archive("tank.ufo", Units("VELTANK", 2))});
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ui.UnitView->setFocus();
  ui.UnitView->selectRow(RowNamed(ui.UnitView, "VELTANK"));
  QAction* close = NeededCommand(form, "Close tank.ufo");
  QCOMPARE(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  ui.UnitView->selectRow(RowNamed(ui.UnitView, "VELSCOUT"));
  QCOMPARE(Shown(close->text()), QString("Close scout.ufo"));

  QTest::keyClick(ui.UnitView, Qt::Key_W, Qt::ControlModifier);
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList{"VELTANK"});
  // The only archive left is the one Close closes, row or no row.
  ui.UnitView->clearSelection();
  ui.UnitView->setCurrentIndex({});
  emit ui.File1->aboutToShow();
  QCOMPARE(Shown(close->text()), QString("Close tank.ufo"));
  close->trigger();
  QVERIFY(fixture.Work.OpenedArchives->empty());
  QVERIFY(!close->isEnabled());
  QCOMPARE(Shown(close->text()), QString("Close"));
}

void GuidanceTest::statusBarSaysWhatWasDone() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  fixture.PickAndOpen({fixture.Archive("scout.ufo", UnitsAndWeapon()),
                       fixture.Archive("tank.ufo", Units("VELWING", 3))});
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  const int damage = FormFixture::ColumnNamed(ui.UnitView, "MaxDamage");
  QVERIFY(damage > 0);
  for (const char* name : {"VELSCOUT", "VELTANK", "VELWING"}) {
    const ReportRow* row =
        form.TableOf(ui.UnitView)->RowAt(ui.UnitView->model()->index(RowNamed(ui.UnitView, name), 0));
    QVERIFY(row != nullptr);
    form.Changes().EditCell(fixture.Work.UnitView, *row, damage, "1000");
  }
  QVERIFY(ui.Panel2->text().startsWith("3 definitions changed in 2 archives"));

  NeededCommand(form, "Save All")->trigger();
  QVERIFY2(ui.Panel2->text().startsWith("Saved 3 definitions in 2 archives \u00B7 3 units"),
           qPrintable(ui.Panel2->text()));

  NeededCommand(form, "Undo last save")->trigger();
  QVERIFY2(ui.Panel2->text().startsWith("Undo last save put back 3 definitions in 2 archives"),
           qPrintable(ui.Panel2->text()));

  fixture.Dialogs.ExportFiles.push_back(fixture.PathOf("units.csv"));
  NeededCommand(form, "Export table...")->trigger();
  QVERIFY2(ui.Panel2->text().startsWith("Exported 3 rows to units.csv"), qPrintable(ui.Panel2->text()));
  // A failed export says so in a message, and nothing in the status bar.
  fixture.Dialogs.ExportFiles.push_back(fixture.PathOf("no such folder/units.csv"));
  ui.UnitFilter->setText("VELTANK");
  NeededCommand(form, "Export table...")->trigger();
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QVERIFY(ui.Panel2->text().startsWith("Exported 3 rows"));
}

void GuidanceTest::keyboardShortcutsListEveryKeyAsTheReadmeDoes() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  QList<QStringList> shown;
  fixture.Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    const auto* table = dialog.findChild<QTableWidget*>();
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
      shown.append({table->item(row, 0)->text(), table->item(row, 1)->text(), table->item(row, 2)->text()});
    }
    return false;
  });
  NeededCommand(form, "Keyboard shortcuts")->trigger();
  QCOMPARE(fixture.Dialogs.DialogsRun.size(), 1);
  QCOMPARE(shown, ReadmeKeys());
  QCOMPARE(shown.size(), static_cast<qsizetype>(Shortcuts().size()));

  // Every key of the window is listed; a menu command's in a row that names its menu.
  const auto listed = [&](QKeySequence key, const QString& menu, const QString& item) {
    // The platform's other keys for a copy (Ctrl+Ins) come with the list's Ctrl+C.
    const QList<QKeySequence> copy = QKeySequence::keyBindings(QKeySequence::Copy);
    if (copy.contains(key)) key = QKeySequence(Qt::CTRL | Qt::Key_C);
    // Shift+Tab arrives as Backtab: the list names the keys pressed.
    if (key == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab))
      key = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
    const QString text = key.toString(QKeySequence::PortableText);
    for (const QStringList& row : shown) {
      if (!row[0].split(QStringLiteral(", ")).contains(text)) continue;
      if (menu.isEmpty() || (row[2].startsWith(menu + " > ") && row[2].contains(item.section(u' ', 0, 0)))) return true;
    }
    qWarning("%s (%s > %s) is not listed", qPrintable(text), qPrintable(menu), qPrintable(item));
    return false;
  };
  int keys = 0;
  // The window's own: not the keys of the open dialog, a dialog of the toolkit's.
  const auto inDialog = [](const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
      if (qobject_cast<const QDialog*>(object) != nullptr) return true;
    }
    return false;
  };
  for (const QAction* action : form.findChildren<QAction*>()) {
    if (inDialog(action)) continue;
    for (const QKeySequence& key : action->shortcuts()) {
      QVERIFY(listed(key, MenuOf(form, action), Shown(action->text())));
      ++keys;
    }
  }
  for (const QShortcut* shortcut : form.findChildren<QShortcut*>()) {
    if (inDialog(shortcut)) continue;
    for (const QKeySequence& key : shortcut->keys()) QVERIFY(listed(key, {}, {}));
  }
  QVERIFY(keys >= 10);  // the menus' keys were found
}

void GuidanceTest::aboutNamesVersionLicenceAndReadme() {
  FormFixture fixture;
  QString text;
  fixture.Dialogs.DialogScripts.push_back([&](QDialog& dialog) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) text += label->text();
    return false;
  });
  NeededCommand(*fixture.Form, "About Marrowick")->trigger();
  QVERIFY2(text.contains(QRegularExpression("^Marrowick \\d+\\.\\d+\\.\\d+")), qPrintable(text));
  QVERIFY2(text.contains(QRegularExpression("Licence: \\S+")), qPrintable(text));
  const QRegularExpressionMatch readme = QRegularExpression("(/\\S*README\\.md)").match(text);
  QVERIFY2(readme.hasMatch() && QFileInfo::exists(readme.captured(1)), qPrintable(text));
}

QTEST_MAIN(GuidanceTest)
#include "guidance_test.moc"
