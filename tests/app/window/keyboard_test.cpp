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

#include "app/window/main_form.h"
#include "catalogue/changes/edit_page_session.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

std::vector<FixtureEntry> Mod() {
  return {{"units\\A.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}})},
          {"units\\B.FBI", UnitText({{"UnitNumber", "2"}, {"UnitName", "VELTANK"}})},
          {"units\\C.FBI", UnitText({{"UnitNumber", "3"}, {"UnitName", "VELWING"}})},
          {"weapons\\guns.tdf", Section("VEL_PULSE", {{"ID", "1"}, {"name", "Pulse"}}) +
                                    Section("VEL_LANCE", {{"ID", "2"}, {"name", "Lance"}})},
          {"download\\menu.tdf", Section("MENUENTRY1", {{"UnitMenu", "VELSCOUT"}, {"Menu", "1"}})},
          {"features\\corpses\\dead.tdf", Section("VELSCOUT_DEAD", {{"world", "all"}})}};
}

// Null when no widget of the application has the keyboard focus, for instance while its window is
// not active.
QWidget* Focused() { return QApplication::focusWidget(); }

}  // namespace

// Qt Test runs init before and cleanup after each test function, and again for each data row, so
// each case starts with a new window and an archive just opened.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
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
  // Leaves weapons\guns.tdf open on the Edit Page and unlocked, so that typed keys change its
  // text.
  void OpenGunsUnlocked();

  // Owns the window and its controls; form_ and ui_ only point into it.
  std::unique_ptr<FormFixture> fixture_;
  TMainForm* form_ = nullptr;
  const Ui* ui_ = nullptr;  // form_'s controls
};

void KeyboardTest::init() {
  fixture_ = std::make_unique<FormFixture>();
  fixture_->PickAndOpen({fixture_->Archive("mod.ufo", Mod())});
  form_ = fixture_->Form.get();
  ui_ = &fixture_->Controls;
  form_->show();
  form_->activateWindow();
  // focusWidget() reports a widget only in the active window, so no check of the focus can hold
  // before this.
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

// Destroys the window. form_ and ui_ then point at nothing until the next init sets them again.
void KeyboardTest::cleanup() { fixture_.reset(); }

void KeyboardTest::FocusView(QTableView* view) {
  // The tab page is the view's grandparent. It has to be in front first, since a widget on a
  // hidden page cannot take the focus.
  ui_->MainPanelControl->setCurrentWidget(view->parentWidget()->parentWidget());
  view->setFocus();
  QTRY_COMPARE(Focused(), view);
  view->selectRow(0);
}

void KeyboardTest::OpenGunsUnlocked() {
  FocusView(ui_->WeaponView);
  QTest::keyClick(ui_->WeaponView, Qt::Key_Return);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  // On a locked page this handler unlocks the text. Once unlocked, the same button reads "Save".
  form_->EditSaveClick();
}

// A table view by default uses Tab to step from cell to cell. The test therefore checks both that
// the focus left and that the current cell stayed.
void KeyboardTest::tabLeavesATable() {
  FocusView(ui_->UnitView);
  const QModelIndex current = ui_->UnitView->currentIndex();
  QTest::keyClick(ui_->UnitView, Qt::Key_Tab);
  QVERIFY(Focused() != ui_->UnitView);
  QCOMPARE(ui_->UnitView->currentIndex(), current);
  // Shift+Tab comes back to it.
  QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(Focused(), ui_->UnitView);
}

// Each row names a tab, a key and the archive path the first table row must open. Return and the
// keypad's Enter are different key codes, so both are covered.
void KeyboardTest::returnOpensTheRow_data() {
  QTest::addColumn<QString>("tab");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("path");
  QTest::newRow("units, Return") << "Units" << int(Qt::Key_Return) << "units\\A.FBI";
  QTest::newRow("weapons, Enter") << "Weapons" << int(Qt::Key_Enter) << "weapons\\guns.tdf";
  QTest::newRow("download, Return") << "Download" << int(Qt::Key_Return) << "download\\menu.tdf";
  QTest::newRow("corpses, Return") << "Corpses" << int(Qt::Key_Return) << "features\\corpses\\dead.tdf";
}

void KeyboardTest::returnOpensTheRow() {
  QFETCH(QString, tab);
  QFETCH(int, key);
  QFETCH(QString, path);
  QTableView* table = ui_->ViewOnTab(tab);
  FocusView(table);
  // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
  QTest::keyClick(table, static_cast<Qt::Key>(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  QCOMPARE(QString::fromStdString(form_->Edit().EditEntry()->UnpackedFile), path);
  // The Edit Page also remembers which table the row came from.
  QCOMPARE(form_->Edit().EditView(), form_->ReportOf(table));
  // The keys go on in the editor.
  QCOMPARE(Focused(), ui_->EditMemo);
}

void KeyboardTest::editPageWorksFromTheKeys() {
  FocusView(ui_->WeaponView);
  QTest::keyClick(ui_->WeaponView, Qt::Key_Return);
  // Locked, Tab goes on to the page's button; Space unlocks, and the keys type.
  QTest::keyClick(ui_->EditMemo, Qt::Key_Tab);
  QCOMPARE(Focused(), ui_->EditSave);
  QTest::keyClick(ui_->EditSave, Qt::Key_Space);
  QCOMPARE(ui_->EditSave->text(), QString("Save"));
  QCOMPARE(Focused(), ui_->EditMemo);
  // Unlocked, Tab types a character instead of moving the focus. The cursor is still at the start,
  // so the first line becomes a tab, then "// typed", then the old "[VEL_PULSE]".
  QTest::keyClick(ui_->EditMemo, Qt::Key_Tab);
  QTest::keyClicks(ui_->EditMemo, "// typed");
  QCOMPARE(ui_->EditMemo->textCursor().block().text(), QString("\t// typed[VEL_PULSE]"));
}

void KeyboardTest::escapeOnTheEditPageCancels() {
  FocusView(ui_->WeaponView);
  QTest::keyClick(ui_->WeaponView, Qt::Key_Return);
  QTest::keyClick(ui_->EditMemo, Qt::Key_Escape);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
  QVERIFY(form_->Edit().EditEntry() == nullptr);
  // Back on the row it came from.
  QCOMPARE(Focused(), ui_->WeaponView);
  QCOMPARE(ui_->WeaponView->selectionModel()->selectedRows().size(), 1);
  // The text was never unlocked or changed, so Esc leaves without asking.
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

void KeyboardTest::escapeAsksAboutAChangedText() {
  OpenGunsUnlocked();
  QTest::keyClicks(ui_->EditMemo, "// typed");
  QTest::keyClick(ui_->EditMemo, Qt::Key_Escape);  // no answer queued: Cancel
  QCOMPARE(fixture_->Dialogs.Questions.size(), 1);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);

  // Questions keeps growing over the test: the cancelled Esc made it 1, and this answered one
  // makes it 2. Discard lets the page close without a save.
  fixture_->Dialogs.Answers.push_back(SaveAnswer::Discard);
  QTest::keyClick(ui_->EditMemo, Qt::Key_Escape);
  QCOMPARE(fixture_->Dialogs.Questions.size(), 2);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
}

void KeyboardTest::ctrlTabStepsThroughTheShownTabs() {
  FocusView(ui_->WeaponView);
  // Sends the key to whatever has the focus at that moment, so each step starts where the last one
  // ended, and returns the page then in front.
  const auto tab = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(Focused(), key, modifiers);
    return ui_->MainPanelControl->currentWidget();
  };
  // The hidden Sounds and Edit Page tabs are stepped over, and the row goes round.
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), ui_->CorpseSheet);
  QCOMPARE(Focused(), ui_->CorpseView);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), ui_->DownloadSheet);
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), ui_->ProblemSheet);
  QCOMPARE(Focused(), ui_->ProblemView);
  QWidget* files = form_->findChild<QWidget*>("FilesSheet");
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), files);
  QCOMPARE(Focused(), form_->findChild<QWidget*>("FilesView"));
  // Files is the last shown tab, so the next step goes round to Units, the first; the Backtab
  // after it goes round the other way.
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), ui_->UnitSheet);
  QCOMPARE(tab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), files);
  QCOMPARE(tab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), ui_->ProblemSheet);
  QCOMPARE(tab(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), ui_->DownloadSheet);

  // Return opens the row that has the focus, chosen or not; with a row open, the
  // Edit Page is the only tab and the keys stay on it.
  QVERIFY(ui_->DownloadView->selectionModel()->selectedRows().isEmpty());
  QTest::keyClick(ui_->DownloadView, Qt::Key_Return);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  // With a single tab shown, stepping round ends on the same page.
  QCOMPARE(tab(Qt::Key_Tab, Qt::ControlModifier), ui_->EditSheet);
}

// The row is moved by keys alone, without a click: the panel has to follow the current row.
// Ctrl+End jumps from the second row to the third and last.
void KeyboardTest::statusPanelFollowsTheCurrentUnitRow() {
  FocusView(ui_->UnitView);
  QCOMPARE(ui_->Panel1->text(), QString("VELSCOUT"));
  QTest::keyClick(ui_->UnitView, Qt::Key_Down);
  QCOMPARE(ui_->Panel1->text(), QString("VELTANK"));
  QTest::keyClick(ui_->UnitView, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(ui_->Panel1->text(), QString("VELWING"));
  QTest::keyClick(ui_->UnitView, Qt::Key_Up);
  QCOMPARE(ui_->Panel1->text(), QString("VELTANK"));
}

void KeyboardTest::findSelectsEachPlaceInTurn() {
  FocusView(ui_->WeaponView);
  QTest::keyClick(ui_->WeaponView, Qt::Key_Return);
  QVERIFY(!ui_->EditFindBar->isVisible());
  QTest::keyClick(ui_->EditMemo, Qt::Key_F, Qt::ControlModifier);
  QVERIFY(ui_->EditFindBar->isVisible());
  QCOMPARE(Focused(), ui_->EditFind);

  const auto selectedLine = [this] {
    const QTextCursor cursor = ui_->EditMemo->textCursor();
    return cursor.hasSelection() ? cursor.blockNumber() : -1;
  };
  QTest::keyClicks(ui_->EditFind, "NAME");  // letter case is ignored
  QTest::keyClick(ui_->EditFind, Qt::Key_Return);
  QCOMPARE(selectedLine(), 3);
  QCOMPARE(ui_->EditMemo->textCursor().selectedText(), QString("name"));
  QTest::keyClick(ui_->EditFind, Qt::Key_F3);
  QCOMPARE(selectedLine(), 8);
  QTest::keyClick(ui_->EditFind, Qt::Key_F3);  // round to the first again
  QCOMPARE(selectedLine(), 3);
  QTest::keyClick(ui_->EditFind, Qt::Key_F3, Qt::ShiftModifier);  // and back
  QCOMPARE(selectedLine(), 8);

  // A text that is nowhere leaves the cursor where it was and tints the field.
  const QColor normal = ui_->EditFind->palette().color(QPalette::Base);
  // Replaces the whole search text, where keyClicks would have added to "NAME".
  ui_->EditFind->setText("VEL_NONE");
  QTest::keyClick(ui_->EditFind, Qt::Key_Return);
  QCOMPARE(selectedLine(), 8);
  QVERIFY(ui_->EditFind->palette().color(QPalette::Base) != normal);
}

void KeyboardTest::escapeInTheFindBarClosesOnlyIt() {
  OpenGunsUnlocked();
  // A changed text makes Esc on the Edit Page ask a question. If the find bar let its Esc through,
  // Questions would not stay empty.
  QTest::keyClicks(ui_->EditMemo, "x");
  QTest::keyClick(ui_->EditMemo, Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(ui_->EditFind, Qt::Key_Escape);
  QVERIFY(!ui_->EditFindBar->isVisible());
  QCOMPARE(Focused(), ui_->EditMemo);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  QVERIFY(fixture_->Dialogs.Questions.isEmpty());
}

// Makes the main function with a QApplication, which widgets need, and runs the private slots in
// the order they are declared.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
