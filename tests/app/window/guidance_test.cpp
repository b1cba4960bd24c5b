// What the window tells a user who has not read the README: every key under Help, the
// same list as the README's, About, and the unit named in the status panel only while
// the tables hold it. Runs on the offscreen platform against
// archives written by the test; commands are found by their captions.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QTableWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/dialogs/shortcut_table.h"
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

}  // namespace

class GuidanceTest : public QObject {
  Q_OBJECT

 private slots:
  void keyboardShortcutsListEveryKeyAsTheReadmeDoes();
  void aboutNamesVersionLicenceAndReadme();
  void unitNameGoesWithItsArchive_data();
  void unitNameGoesWithItsArchive();
};

void GuidanceTest::unitNameGoesWithItsArchive_data() {
  QTest::addColumn<bool>("closed");         // Close runs on the scout's row
  QTest::addColumn<QString>("rewritten");   // this archive is rewritten and reloaded
  QTest::addColumn<QString>("rewrittenUnit");
  QTest::addColumn<QString>("panel");
  QTest::newRow("its archive closes") << true << "" << "" << "";
  QTest::newRow("its archive reloads without it") << false << "scout.ufo" << "VELWING" << "";
  QTest::newRow("its archive reloads with it") << false << "scout.ufo" << "VELSCOUT" << "VELSCOUT";
  QTest::newRow("another archive reloads") << false << "tank.ufo" << "VELWING" << "VELSCOUT";
}

void GuidanceTest::unitNameGoesWithItsArchive() {
  QFETCH(bool, closed);
  QFETCH(QString, rewritten);
  QFETCH(QString, rewrittenUnit);
  QFETCH(QString, panel);
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("scout.ufo", Units("VELSCOUT", 1)), fixture.Archive("tank.ufo", Units("VELTANK", 2))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ui.UnitView->setFocus();
  ui.UnitView->selectRow(RowNamed(ui.UnitView, "VELSCOUT"));
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  if (closed) NeededCommand(form, "Close")->trigger();
  if (!rewritten.isEmpty()) {
    fixture.Archive(rewritten, Units(rewrittenUnit.toStdString(), 3));
    QTRY_VERIFY_WITH_TIMEOUT(NeededCommand(form, "Reload")->isEnabled(), 5000);
    NeededCommand(form, "Reload")->trigger();
    QVERIFY(RowNamed(ui.UnitView, rewrittenUnit) >= 0);
  }
  QCOMPARE(ui.Panel1->text(), panel);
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
    if (key == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)) key = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab);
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
