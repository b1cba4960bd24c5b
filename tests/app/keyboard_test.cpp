// The window from the keyboard alone: Tab between controls, Return on a row, Esc and
// the find keys on the Edit Page, Ctrl+Tab between tabs, and the status panel that
// follows the current unit row.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "catalogue/edit_session.h"
#include "app/main_form.h"
#include "app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Each entry is an archive path with its text. The tests lean on the details: three units in name
// order for the status panel, one row each for the download and corpse tables, and two weapon
// sections in guns.tdf, so a search for "name" has two places to stop at. Adding a line to
// guns.tdf, or another "name", moves the line numbers in findSelectsEachPlaceInTurn.
std::vector<FixtureEntry> Mod() {
  return {{"units\\A.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}})},
          {"units\\B.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}})},
          {"units\\C.FBI", UnitText({{"UnitNumber", "3"}, {"UnitName", "VELWING"}})},
          {"weapons\\guns.tdf", Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}}) +
                                    Section("VEL_LANCE", {{"ID", "2"}, {"name", "Lance"}})},
          {"download\\menu.tdf", Section("MENUENTRY1", {{"UnitMenu", "VELSCOUT"}, {"Menu", "1"}})},
          {"features\\corpses\\dead.tdf", Section("VELSCOUT_DEAD", {{"world", "all"}})}};
}

// Null when no widget of this application has the focus, so it follows the real focus and not what
// a test last asked for.
QWidget* Focused() { return QApplication::focusWidget(); }

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it,
// so no test sees the tab, text or answers another one left behind. The helpers below are plain
// private methods, which keeps them from being run as tests. Most tests start with FocusView and
// then send keys, and they judge the result by the current tab, the focused widget and the
// questions asked.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs again for each data row of returnOpensTheRow too, so each row opens its file in a fresh
  // window.
  void init();
  void cleanup();

  void tabLeavesATable();
  void returnOpensTheRow_data();
  void returnOpensTheRow();
  void editPageWorksFromTheKeys();
  void escapeOnTheEditPageCancels();
  void escapeAsksAboutAChangedText();
  void ctrlTabStepsThroughTheShownTabs();
  void statusPanelFollowsTheCurrentUnitRow();
  void findSelectsEachPlaceInTurn();
  void escapeInTheFindBarClosesOnlyIt();

 private:
  // Gives view the focus on its own sheet, with its first row current.
  void FocusView(QTableView* view);
  void OpenGunsUnlocked();

  std::unique_ptr<FormFixture> fixture_;
  // Borrowed from fixture_, which owns the form; valid only from init to cleanup.
  TMainForm* form_ = nullptr;
};

void KeyboardTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
  form_ = fixture_->Form.get();
  form_->show();
  form_->activateWindow();
  // Qt gives the keyboard focus only to a widget in the active window, so the checks on Focused()
  // would fail if a test started before this.
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

void KeyboardTest::cleanup() { fixture_.reset(); }

void KeyboardTest::FocusView(QTableView* view) {
  // The tab control takes only its own pages here, and a table sits two levels below its page.
  // Another container put between them would break this step. The page comes first because a
  // widget on a hidden page cannot take the focus.
  form_->MainPanelControl->setCurrentWidget(view->parentWidget()->parentWidget());
  view->setFocus();
  QTRY_COMPARE(Focused(), view);
  // Sets the selection as well as the current cell, so Return has a definite row to open.
  view->selectRow(0);
}

void KeyboardTest::OpenGunsUnlocked() {
  FocusView(form_->WeaponView);
  QTest::keyClick(form_->WeaponView, Qt::Key_Return);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->EditSheet);
  // On a page just opened and still locked, this click unlocks the text rather than saving it;
  // editPageWorksFromTheKeys shows the same button turning to "Save".
  form_->EditSaveClick();
}

void KeyboardTest::tabLeavesATable() {
  FocusView(form_->UnitView);
  const QModelIndex current = form_->UnitView->currentIndex();
  QTest::keyClick(form_->UnitView, Qt::Key_Tab);
  QVERIFY(Focused() != form_->UnitView);
  // A Qt table by default uses Tab to step to the next cell; an unchanged index shows that the key
  // left the table instead.
  QCOMPARE(form_->UnitView->currentIndex(), current);
  // Shift+Tab comes back to it.
  QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(Focused(), form_->UnitView);
}

void KeyboardTest::returnOpensTheRow_data() {
  // Holds an object name, which returnOpensTheRow looks up with findChild, so it must match the
  // name set on the table.
  QTest::addColumn<QString>("view");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("path");
  QTest::newRow("units, Return") << "UnitView" << int(Qt::Key_Return) << "units\\A.FBI";
  QTest::newRow("weapons, Enter") << "WeaponView" << int(Qt::Key_Enter) << "weapons\\guns.tdf";
  QTest::newRow("download, Return") << "DownloadView" << int(Qt::Key_Return) << "download\\menu.tdf";
  QTest::newRow("corpses, Return") << "CorpseView" << int(Qt::Key_Return)
                                   << "features\\corpses\\dead.tdf";
}

void KeyboardTest::returnOpensTheRow() {
  QFETCH(QString, view);
  QFETCH(int, key);
  QFETCH(QString, path);
  auto* table = form_->findChild<QTableView*>(view);
  FocusView(table);
  // Key_Enter is the Enter of the number pad, so it is sent with the keypad modifier as a real
  // keyboard would.
  QTest::keyClick(table, static_cast<Qt::Key>(key),
                  key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->EditSheet);
  QCOMPARE(QString::fromStdString(form_->Edit().EditEntry()->UnpackedFile), path);
  // The edit session also remembers which table the row was opened from, not just the file.
  QCOMPARE(form_->Edit().EditView(), form_->ReportOf(table));
  // The keys go on in the editor.
  QCOMPARE(Focused(), form_->EditMemo);
}

void KeyboardTest::editPageWorksFromTheKeys() {
  FocusView(form_->WeaponView);
  QTest::keyClick(form_->WeaponView, Qt::Key_Return);
  // Locked, Tab goes on to the page's button; Space unlocks, and the keys type.
  QTest::keyClick(form_->EditMemo, Qt::Key_Tab);
  QCOMPARE(Focused(), form_->EditSave);
  QTest::keyClick(form_->EditSave, Qt::Key_Space);
  QCOMPARE(form_->EditSave->text(), QString("Save"));
  QCOMPARE(Focused(), form_->EditMemo);
  QTest::keyClick(form_->EditMemo, Qt::Key_Tab);
  QTest::keyClicks(form_->EditMemo, "// typed");
  // Once unlocked, Tab types a tab character instead of moving the focus. The cursor stands at the
  // start of the text, so the tab and "// typed" land in front of the first section's header.
  QCOMPARE(form_->EditMemo->textCursor().block().text(), QString("\t// typed[VEL_PULSE]"));
}

void KeyboardTest::escapeOnTheEditPageCancels() {
  FocusView(form_->WeaponView);
  QTest::keyClick(form_->WeaponView, Qt::Key_Return);
  QTest::keyClick(form_->EditMemo, Qt::Key_Escape);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->WeaponSheet);
  QVERIFY(form_->Edit().EditEntry() == nullptr);
  // Back on the row it came from.
  QCOMPARE(Focused(), form_->WeaponView);
  QCOMPARE(form_->WeaponView->selectionModel()->selectedRows().size(), 1);
  // Nothing was changed, so Esc leaves without a question.
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

void KeyboardTest::escapeAsksAboutAChangedText() {
  OpenGunsUnlocked();
  QTest::keyClicks(form_->EditMemo, "// typed");
  QTest::keyClick(form_->EditMemo, Qt::Key_Escape);  // no answer queued: Cancel
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->EditSheet);

  fixture_->Dialogs.Answers.push_back(SaveAnswer::Discard);
  QTest::keyClick(form_->EditMemo, Qt::Key_Escape);
  // The list of questions grows over the whole test: one from the cancelled Esc and one from this
  // one.
  QCOMPARE(fixture_->Dialogs.Questions.size(), 2);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->WeaponSheet);
}

void KeyboardTest::ctrlTabStepsThroughTheShownTabs() {
  FocusView(form_->WeaponView);
  // Sends the key to whichever widget has the focus at that moment, since each step moves it to
  // another page, and returns the page then shown.
  const auto tab = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(Focused(), key, modifiers);
    return form_->MainPanelControl->currentWidget();
  };
  // The hidden Sounds and Edit Page tabs are stepped over, and the row goes round.
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), form_->CorpseSheet);
  QCOMPARE(Focused(), form_->CorpseView);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), form_->DownloadSheet);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), form_->ProblemSheet);
  QCOMPARE(Focused(), form_->ProblemView);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), form_->UnitSheet);
  // Qt reports Shift+Tab as Key_Backtab. Going back from the first tab wraps round to the last.
  QCOMPARE(tab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), form_->ProblemSheet);
  QCOMPARE(tab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), form_->DownloadSheet);

  // Return opens the row that has the focus, chosen or not; with a row open, the
  // Edit Page is the only tab and the keys stay on it.
  QVERIFY(form_->DownloadView->selectionModel()->selectedRows().isEmpty());
  QTest::keyClick(form_->DownloadView, Qt::Key_Return);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->EditSheet);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), form_->EditSheet);
}

void KeyboardTest::statusPanelFollowsTheCurrentUnitRow() {
  FocusView(form_->UnitView);
  QCOMPARE(form_->Panel1->text(), QString("VELSCOUT"));
  QTest::keyClick(form_->UnitView, Qt::Key_Down);
  QCOMPARE(form_->Panel1->text(), QString("VELTANK"));
  // Ctrl+End goes to the last row and also the last column; the panel still shows the unit's name,
  // as it follows the row and not the cell.
  QTest::keyClick(form_->UnitView, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(form_->Panel1->text(), QString("VELWING"));
  QTest::keyClick(form_->UnitView, Qt::Key_Up);
  QCOMPARE(form_->Panel1->text(), QString("VELTANK"));
}

void KeyboardTest::findSelectsEachPlaceInTurn() {
  FocusView(form_->WeaponView);
  QTest::keyClick(form_->WeaponView, Qt::Key_Return);
  QVERIFY(!form_->EditFindBar->isVisible());
  QTest::keyClick(form_->EditMemo, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(form_->EditFindBar->isVisible());
  QCOMPARE(Focused(), form_->EditFind);

  const auto selectedLine = [this] {
    const QTextCursor cursor = form_->EditMemo->textCursor();
    // Lines count from 0. Without a selection the result is -1, so a bare cursor that happens to
    // stand on the right line does not pass as a find.
    return cursor.hasSelection() ? cursor.blockNumber() : -1;
  };
  QTest::keyClicks(form_->EditFind, "NAME");  // letter case is ignored
  QTest::keyClick(form_->EditFind, Qt::Key_Return);
  QCOMPARE(selectedLine(), 3);
  QCOMPARE(form_->EditMemo->textCursor().selectedText(), QString("name"));
  QTest::keyClick(form_->EditFind, Qt::Key_F3);
  // Each section of guns.tdf takes five lines, so the second "name" is at 3 + 5 = 8.
  QCOMPARE(selectedLine(), 8);
  QTest::keyClick(form_->EditFind, Qt::Key_F3);  // round to the first again
  QCOMPARE(selectedLine(), 3);
  QTest::keyClick(form_->EditFind, Qt::Key_F3, Qt::ShiftModifier);  // and back
  QCOMPARE(selectedLine(), 8);

  // A text that is nowhere leaves the cursor where it was and tints the field.
  const QColor normal = form_->EditFind->palette().color(QPalette::Base);
  form_->EditFind->setText("VEL_NONE");
  QTest::keyClick(form_->EditFind, Qt::Key_Return);
  QCOMPARE(selectedLine(), 8);
  QVERIFY(form_->EditFind->palette().color(QPalette::Base) != normal);
}

void KeyboardTest::escapeInTheFindBarClosesOnlyIt() {
  OpenGunsUnlocked();
  // The typed letter matters: with a changed text, an Esc that got through to the Edit Page would
  // ask about saving, and the check on Questions would catch it.
  QTest::keyClicks(form_->EditMemo, "x");
  QTest::keyClick(form_->EditMemo, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(form_->EditFind, Qt::Key_Escape);
  QVERIFY(!form_->EditFindBar->isVisible());
  QCOMPARE(Focused(), form_->EditMemo);
  QCOMPARE(form_->MainPanelControl->currentWidget(), form_->EditSheet);
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

// Supplies main with a QApplication. The moc include after it is needed because a class with
// Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
