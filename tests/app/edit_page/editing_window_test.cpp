// The Edit Page in the window: opening a row, leaving, saving into the archive on disk,
// and the two commands the menu does not show. Runs on the offscreen platform against
// archives written by the test.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTranslator>

#include "app/dialogs/window_dialogs.h"
#include "app/edit_page/editor_text.h"
#include "app/window/main_form.h"
#include "catalogue/changes/edit_page_session.h"
#include "catalogue/listing/workspace.h"
#include "store/tables/errors.h"
#include "tests/app/app_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

using namespace marrowick;
using apptest::ScriptedDialogs;
using apptest::Ui;
using fixtures::Directory;
using fixtures::File;
using fixtures::FixtureEntry;
using fixtures::ReadArchive;
using fixtures::WriteArchive;

namespace {

// Drives the main window as a user would: each test writes an archive to a temporary folder, opens
// it through scripted dialogs, selects a row, opens its file on the Edit Page, and then saves,
// cancels or runs a hidden command. The outcome is checked in up to three places that have to
// agree: the window's controls, the workspace's slots and rows in memory, and the bytes read back
// from the archive. Dialog answers are queued before the call that asks for them, and messages and
// questions are read from the same object afterwards. The constants here are the files' exact
// bytes, so changing one also changes the row captions, line numbers and byte counts that the
// tests expect.
const std::string GhostText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=5;\r\n\tUnitName=ghost;\r\n\tName=Ghost Walker;\r\n"
    "\tDescription=Light scout;\r\n}\r\n";
const std::string OxText =
    "[UNITINFO]\r\n{\r\n\tUnitNumber=7;\r\n\tUnitName=ox;\r\n\tName=Ox Hauler;\r\n"
    "\tDescription=Heavy transport;\r\n}\r\n";
// Ten bytes: 4 + 2 + 4. It has no key that would give it a caption, so opening the archive makes
// no row for it.
const std::string PlainText = "a=1;\r\nb=2;";  // no CR LF after the last line
const std::string GunsText =
    "[VEL_PULSE]\r\n{\r\n\tID=1;\r\n\tname=Pulse;\r\n\trange=400;\r\n}\r\n"
    "[VEL_LANCE]\r\n{\r\n\tID=2;\r\n\tname=Lance;\r\n}\r\n";
// Mixes the three kinds of line end: CR LF, a lone CR after "a" and a lone LF after "b". The
// editor therefore shows seven lines. The byte E9 checks that Latin-1 text survives loading and
// saving.
const std::string OddText = "[ODD]\r\n{\r\n\tID=9;\r\n\tname=a\rb\nc\xE9;\r\n}\r\n";
// UnitMenu and UnitName name different units, so a row captioned "ghost" shows that the caption
// comes from UnitMenu.
const std::string MenuText =
    "[MENUENTRY1]\r\n{\r\n\tUnitMenu=ghost;\r\n\tMenu=1;\r\n\tButton=0;\r\n\tUnitName=ox;\r\n}\r\n";
const std::string BonesText = "[ghost_dead]\r\n{\r\n\tworld=all;\r\n\tdescription=Wreck;\r\n}\r\n";

// The order matters, because tests address entries by index: 3 is plain.fbi and 5 is guns.tdf. A
// new entry placed before these would shift the indexes used with ReadArchive and in the expected
// lists.
std::vector<FixtureEntry> ModEntries() {
  return {Directory("units"),
          File("units\\ghost.fbi", GhostText),
          File("units\\ox.fbi", OxText),
          File("units\\plain.fbi", PlainText),
          Directory("weapons"),
          File("weapons\\guns.tdf", GunsText),
          File("weapons\\odd.tdf", OddText),
          Directory("download"),
          File("download\\menu.tdf", MenuText),
          Directory("features"),
          Directory("features\\corpses"),
          File("features\\corpses\\bones.tdf", BonesText)};
}

// Gives the Edit Page's button captions in another language for as long as it lives.
class CaptionTranslator final : public QTranslator {
 public:
  // Takes effect for texts looked up from now on, so a form has to be built after this object for
  // its captions to be translated.
  CaptionTranslator() { QCoreApplication::installTranslator(this); }
  ~CaptionTranslator() override { QCoreApplication::removeTranslator(this); }
  // A QTranslator without loaded translation data counts as empty. The pairs here are in code, so
  // the class has to say that it has content.
  bool isEmpty() const override { return false; }
  QString translate(const char*, const char* source, const char*, int) const override {
    if (qstrcmp(source, "Edit") == 0) return QStringLiteral("Bearbeiten");
    if (qstrcmp(source, "Save") == 0) return QStringLiteral("Speichern");
    // A null string tells Qt that this translator has no entry, so the source text is used. That
    // leaves every caption but "Edit" and "Save" as it was.
    return {};
  }
};

}  // namespace

// The members are rebuilt for each test and each data row, so no test sees another's archive, rows
// or queued answers. The helpers act on these members and expect init() to have run.
class EditingWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init() before and cleanup() after each test function, once for every row of a
  // data-driven one; cleanup() also runs when a check has failed.
  void init();
  void cleanup();

  void openingShowsTheFileLockedWithItsLabel();
  void doubleClickSetsTableAndMode_data();
  void doubleClickSetsTableAndMode();
  void doubleClickWithoutSelectionOpensNothing();
  void openingStopsWholeOnALineTooLong();
  void cancelGoesBackToTheReturnPage();
  void editThenSaveWithoutChangeStoresNothing();
  void translatedCaptionsOnlyShowTheState();
  void changedFirstLineGivesTwelveBytes();
  void deletingAllTextSavesAnEmptyFile();
  void savedRowCanBeOpenedAndSavedAgain();
  void undoneChangeGivesTheFileBackByteForByte();
  void fileKeepsItsLineEndsThroughAnEdit_data();
  void fileKeepsItsLineEndsThroughAnEdit();
  void typedTabAndLongLineAreSavedAsTyped();
  void characterWithoutAByteIsRefused();
  void archiveLeftAsItWasIsReported();
  void lineTooLongForTheTablesIsSavedAndNamed();
  void weightListFollowsTheUnitsViewOrder();
  void weightListWithoutUnitsShowsAnEmptyEnabledEditor();
  void weightListReplacesALockedFileAndIsNeverSaved();
  void weightListThenDoubleClickAppendsTheFile();
  void extractTakesOnlyTheFirstChosenArchive();
  void roundTripThroughTheWindowAndTheArchive();

  void cancelAsksBeforeDroppingAChangedText_data();
  void cancelAsksBeforeDroppingAChangedText();
  void ctrlSSavesAnUnlockedEditAsSaveDoes();
  void failedWriteIsMarkedAndSaveWritesAgain();
  void editedRowIsChosenAgainAfterLeaving_data();
  void editedRowIsChosenAgainAfterLeaving();
  void openingPutsTheCursorOnTheDefinition_data();
  void openingPutsTheCursorOnTheDefinition();

 private:
  void OpenMod();
  // Opens a second archive "long.ufo" whose weapon file holds sections VEL_W1 to
  // VEL_W60 (IDs 1 to 60), more than the editor and the view show at once.
  void OpenLongMod();
  // Makes sheet the current page and gives the window its design size, so that tests about
  // scrolling have a known, limited area.
  void ShowAt(QWidget* sheet);
  QTableView* ViewOf(const QString& tab) { return ui_->ViewOnTab(tab); }
  // Returns the first row with exactly this caption, or -1 when there is none. Rows move and are
  // rebuilt on sorting and saving, so look the row up again rather than keep the number.
  int RowWithCaption(QTableView* view, const std::string& caption);
  void SelectRow(QTableView* view, const std::string& caption);
  // Returns the slot itself, not a copy, so tests can compare its address with the session's entry
  // and see later changes through it.
  UnPacked& Slot(AllUnpacked& table, const std::string& path);
  // The editor's text as lines of bytes.
  LineList EditorText();
  // Replaces the first occurrence of from with to, as typing would.
  void ReplaceInEditor(const QString& from, const QString& to);
  bool TabShown(QWidget* sheet) const;
  // True when all four list tabs are in the given state. ListTabsShown(false) is therefore not the
  // opposite of ListTabsShown(true): with some tabs shown and some hidden, both are false.
  bool ListTabsShown(bool shown) const;
  // Checks the state shared by every way of leaving the page. The page shown afterwards differs
  // from test to test, so callers check it themselves.
  void VerifyPageClosed();

  // Declared in the order of dependence: the form is built on references to the workspace and the
  // dialogs, and ui_ on the form. Members are destroyed in reverse, so the form goes before what
  // it refers to.
  std::optional<fixtures::TempFolder> folder_;
  std::string archive_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<TMainForm> form_;
  std::optional<Ui> ui_;  // form_'s controls
};

// Writes the archive but does not open it; a test calls OpenMod() for that. Some tests need the
// window with an empty workspace.
void EditingWindowTest::init() {
  folder_.emplace();
  archive_ = (*folder_ / "mod.ufo").string();
  WriteArchive(archive_, ModEntries());
  workspace_ = std::make_unique<Workspace>();
  dialogs_ = std::make_unique<ScriptedDialogs>();
  form_ = std::make_unique<TMainForm>(*workspace_, *dialogs_);
  ui_.emplace(*form_);
  form_->show();
  form_->activateWindow();
  // Shortcuts such as Ctrl+S work in the active window, so a test that sends keys needs the window
  // active first.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Takes everything down in the reverse order of init(): the controls' pointers, the form, what the
// form refers to, and the folder last. The test object lives through the whole run, so its own
// destructor would come too late for this.
void EditingWindowTest::cleanup() {
  ui_.reset();
  form_.reset();
  dialogs_.reset();
  workspace_.reset();
  folder_.reset();
}

// Opens mod.ufo the way the menu does. The pick has to be queued first, because Open1Click() takes
// its file names from the scripted dialog during the call.
void EditingWindowTest::OpenMod() {
  dialogs_->Picks.push_back(QStringList{QString::fromStdString(archive_)});
  form_->Open1Click();
  // Counts files, not rows: guns.tdf and odd.tdf are two slots but give three weapon rows, with
  // the captions 1, 2 and 9.
  QCOMPARE(workspace_->WeaponFiles.Count, 2);
}

// Expects OpenMod() to have run, since the row count at its end includes that archive's rows.
void EditingWindowTest::OpenLongMod() {
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    const std::string number = std::to_string(i);
    text += "[VEL_W" + number + "]\r\n{\r\n\tID=" + number + ";\r\n\tname=Beam " + number + ";\r\n}\r\n";
  }
  const std::string path = (*folder_ / "long.ufo").string();
  WriteArchive(path, {Directory("weapons"), File("weapons\\beams.tdf", text)});
  dialogs_->Picks.push_back(QStringList{QString::fromStdString(path)});
  form_->Open1Click();
  // The three weapon rows of mod.ufo and the sixty of this archive: the second one is added to the
  // first, not opened in its place.
  QCOMPARE(workspace_->WeaponView.RowCount(), 63);
}

void EditingWindowTest::ShowAt(QWidget* sheet) {
  ui_->MainPanelControl->setCurrentWidget(sheet);
  // The menu bar takes its height from the window, so it is added to leave the design height for
  // the rest.
  form_->resize(TMainForm::DesignClientWidth, TMainForm::DesignClientHeight + form_->menuBar()->height());
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

int EditingWindowTest::RowWithCaption(QTableView* view, const std::string& caption) {
  // ReportOf() returns a pointer that is used unchecked here, so view has to be one of the form's
  // own lists. The report's row number is used as the view's row number as well.
  const ReportView& report = *form_->ReportOf(view);
  for (int i = 0; i < report.RowCount(); ++i)
    if (report.Row(i).Caption == caption) return i;
  return -1;
}

void EditingWindowTest::SelectRow(QTableView* view, const std::string& caption) {
  // Looked up at the moment of use, because a save replaces the rows of the edited file and a
  // click on a column header reorders them.
  const int row = RowWithCaption(view, caption);
  QVERIFY2(row >= 0, caption.c_str());
  view->selectRow(row);
}

UnPacked& EditingWindowTest::Slot(AllUnpacked& table, const std::string& path) {
  for (int i = 0; i < table.Count; ++i)
    if (SlotAt(table, i).UnpackedFile == path) return SlotAt(table, i);
  // Throws instead of using QVERIFY, because that macro returns without a value and cannot be used
  // in a function that returns a reference.
  throw std::runtime_error("no slot " + path);
}

// Goes through the program's own conversion, so the expected lines hold Latin-1 bytes such as E9
// and no line ends. An empty document gives an empty list, not one empty line.
LineList EditingWindowTest::EditorText() { return EditorLines(*ui_->EditMemo->document()).Lines; }

// Edits through a cursor on the document, which Qt does not stop when the editor is read-only. A
// test that means to imitate a user has to unlock the page first. The replacement is one undo
// step.
void EditingWindowTest::ReplaceInEditor(const QString& from, const QString& to) {
  QTextCursor found = ui_->EditMemo->document()->find(from, 0, QTextDocument::FindCaseSensitively);
  QVERIFY2(!found.isNull(), qPrintable(from));
  found.insertText(to);
}

bool EditingWindowTest::TabShown(QWidget* sheet) const {
  // Asks whether the tab can be seen, not whether its page is the current one. The weight list
  // tests need that difference: there the edit tab is visible while another page stays in front.
  return ui_->MainPanelControl->isTabVisible(ui_->MainPanelControl->indexOf(sheet));
}

bool EditingWindowTest::ListTabsShown(bool shown) const {
  for (QWidget* sheet : {ui_->UnitSheet, ui_->WeaponSheet, ui_->CorpseSheet, ui_->DownloadSheet})
    if (TabShown(sheet) != shown) return false;
  return true;
}

void EditingWindowTest::VerifyPageClosed() {
  // Compares with the English caption, so a test under a translator has to make its own checks.
  QCOMPARE(ui_->EditSave->text(), QString("Edit"));
  QVERIFY(ui_->EditMemo->isReadOnly());
  // The text has to be gone as well as locked: whatever was left in the editor would stand in
  // front of the next file opened.
  QVERIFY(ui_->EditMemo->document()->isEmpty());
  QVERIFY(!TabShown(ui_->EditSheet));
  QVERIFY(ListTabsShown(true));
}

// ---- Opening and leaving ------------------------------------------------------------

void EditingWindowTest::openingShowsTheFileLockedWithItsLabel() {
  OpenMod();
  ui_->MainPanelControl->setCurrentWidget(ui_->WeaponSheet);
  // Row 2 is the second section of guns.tdf. The check below expects all eleven lines, since a row
  // opens its whole file and not just its section.
  SelectRow(ui_->WeaponView, "2");
  form_->WeaponViewDblClick();

  UnPacked& guns = Slot(workspace_->WeaponFiles, "weapons\\guns.tdf");
  QCOMPARE(guns.ParentFile, archive_);
  QCOMPARE(ui_->EditSheetLabel->text(), QString::fromStdString("FileName : weapons\\guns.tdf in " + archive_));
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  QVERIFY(TabShown(ui_->EditSheet));
  QVERIFY(ListTabsShown(false));
  QVERIFY(ui_->EditMemo->isReadOnly());
  QCOMPARE(ui_->EditSave->text(), QString("Edit"));
  QCOMPARE(EditorText(), (LineList{"[VEL_PULSE]", "{", "\tID=1;", "\tname=Pulse;", "\trange=400;", "}", "[VEL_LANCE]",
                                   "{", "\tID=2;", "\tname=Lance;", "}"}));

  const EditSession& edit = form_->Edit();
  // Compares addresses: the session works on the workspace's slot itself, so a save through it
  // changes the data that the rows point to.
  QCOMPARE(edit.EditEntry(), &guns);
  QCOMPARE(form_->ReturnPage(), ui_->WeaponSheet);
  QCOMPARE(edit.EditView(), &workspace_->WeaponView);
  QCOMPARE(edit.EditTable(), &workspace_->WeaponFiles);
  QCOMPARE(edit.EditMode(), true);
}

// One row for each list. The mode is false for units and true for the other three, whose files may
// hold several sections.
void EditingWindowTest::doubleClickSetsTableAndMode_data() {
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("mode");
  QTest::newRow("units") << QString("Units") << QString("7") << QString("units\\ox.fbi") << false;
  QTest::newRow("weapons") << QString("Weapons") << QString("9") << QString("weapons\\odd.tdf") << true;
  QTest::newRow("download") << QString("Download") << QString("ghost") << QString("download\\menu.tdf") << true;
  QTest::newRow("corpses") << QString("Corpses") << QString("ghost_dead") << QString("features\\corpses\\bones.tdf")
                           << true;
}

void EditingWindowTest::doubleClickSetsTableAndMode() {
  QFETCH(QString, view);
  QFETCH(QString, caption);
  QFETCH(QString, path);
  QFETCH(bool, mode);
  OpenMod();
  // A row is selected in every view; each handler opens its own view's row.
  SelectRow(ui_->UnitView, "5");
  SelectRow(ui_->WeaponView, "1");
  SelectRow(ui_->DownloadView, "ghost");
  SelectRow(ui_->CorpseView, "ghost_dead");
  // Selected last, so it replaces the row chosen above in the same view. For the weapons case the
  // choice moves from 1, in guns.tdf, to 9, in odd.tdf, which is the path expected.
  SelectRow(ViewOf(view), caption.toStdString());

  QTableView* table = ViewOf(view);
  if (table == ui_->UnitView) form_->UnitViewDblClick();
  if (table == ui_->WeaponView) form_->WeaponViewDblClick();
  if (table == ui_->DownloadView) form_->DownloadViewDblClick();
  if (table == ui_->CorpseView) form_->CorpseViewDblClick();

  const EditSession& edit = form_->Edit();
  QVERIFY(edit.EditEntry() != nullptr);
  QCOMPARE(QString::fromStdString(edit.EditEntry()->UnpackedFile), path);
  QCOMPARE(edit.EditView(), form_->ReportOf(table));
  QCOMPARE(edit.EditMode(), mode);
  AllUnpacked* expected = table == ui_->UnitView       ? &workspace_->UnitFiles
                          : table == ui_->WeaponView   ? &workspace_->WeaponFiles
                          : table == ui_->DownloadView ? &workspace_->DownloadFiles
                                                       : &workspace_->CorpseFiles;
  QCOMPARE(edit.EditTable(), expected);
}

// With no row chosen, the handler still records the table and the mode, but leaves the entry, the
// return page and the view null. Code that asks whether a file is open should look at the entry,
// not at the table.
void EditingWindowTest::doubleClickWithoutSelectionOpensNothing() {
  OpenMod();
  ui_->CorpseView->clearSelection();
  form_->CorpseViewDblClick();
  const EditSession& edit = form_->Edit();
  QVERIFY(edit.EditEntry() == nullptr);
  QVERIFY(form_->ReturnPage() == nullptr);
  QVERIFY(edit.EditView() == nullptr);
  QCOMPARE(edit.EditTable(), &workspace_->CorpseFiles);
  QCOMPARE(edit.EditMode(), true);
  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
}

void EditingWindowTest::openingStopsWholeOnALineTooLong() {
  OpenMod();
  // An entry whose one line is too long to split: it has no row of its own, so the
  // test gives it one.
  UnPacked& huge = SlotAt(workspace_->UnitFiles, workspace_->UnitFiles.Count);
  // Fills the first free slot, the one at index Count, and the counter goes up only afterwards.
  // The line of 70,000 characters is over the limit of 65,535 that the program's own message
  // names.
  huge = UnPacked{"units\\huge.fbi", 70000, std::string(70000, 'x'), 0, archive_, 0};
  IncrementCounter(workspace_->UnitFiles.Count);
  ReportRow& row = workspace_->UnitView.AppendRow();
  row.Caption = "99";
  // The row points at the slot, so the slot has to stay where it is for as long as the row exists.
  row.Data = &huge;
  workspace_->UnitView.RowTextsChanged(row);

  ui_->MainPanelControl->setCurrentWidget(ui_->UnitSheet);
  SelectRow(ui_->UnitView, "99");
  const QString labelBefore = ui_->EditSheetLabel->text();
  // Called directly, without Guarded(), so the exception itself reaches the test instead of
  // turning into a message.
  QVERIFY_THROWS_EXCEPTION(RangeError, form_->UnitViewDblClick());

  const EditSession& edit = form_->Edit();
  QVERIFY(edit.EditEntry() == nullptr);
  QVERIFY(form_->ReturnPage() == nullptr);
  QVERIFY(edit.EditView() == nullptr);
  // Even the table is null here, while opening without a selection does set it. A file that cannot
  // be split into lines leaves no part of the session behind.
  QVERIFY(edit.EditTable() == nullptr);
  QCOMPARE(ui_->EditSheetLabel->text(), labelBefore);
  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->UnitSheet);
}

void EditingWindowTest::cancelGoesBackToTheReturnPage() {
  OpenMod();
  ui_->MainPanelControl->setCurrentWidget(ui_->CorpseSheet);
  SelectRow(ui_->CorpseView, "ghost_dead");
  form_->CorpseViewDblClick();
  const QString label = ui_->EditSheetLabel->text();
  form_->EditSaveClick();  // "Edit"
  ReplaceInEditor("Wreck", "Ruin");
  // Queued before the click, because EditCancelClick() asks its question and uses the answer
  // within the same call.
  dialogs_->Answers.push_back(SaveAnswer::Discard);
  form_->EditCancelClick();

  QCOMPARE(dialogs_->Questions.size(), 1);
  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->CorpseSheet);
  QVERIFY(form_->Edit().EditEntry() == nullptr);
  // The entry is cleared on leaving, but the return page and the label keep their last values.
  // Neither can be used as a sign that a file is open.
  QCOMPARE(form_->ReturnPage(), ui_->CorpseSheet);
  QCOMPARE(ui_->EditSheetLabel->text(), label);
  QCOMPARE(Slot(workspace_->CorpseFiles, "features\\corpses\\bones.tdf").Data, BonesText);
  QVERIFY(dialogs_->Messages.isEmpty());
}

// ---- Saving -------------------------------------------------------------------------

void EditingWindowTest::editThenSaveWithoutChangeStoresNothing() {
  OpenMod();
  // Takes the archive's raw bytes, not its entries, so even a rewrite with the same contents but
  // another layout would show up.
  const std::string archiveBefore = fixtures::ReadBytes(archive_);
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  QCOMPARE(ui_->EditSave->text(), QString("Save"));
  QVERIFY(!ui_->EditMemo->isReadOnly());
  // Unlocking alone must not count as a change, or every "Edit" followed by "Save" would go on to
  // store the file.
  QVERIFY(!form_->Edit().MemoChanged());
  form_->EditSaveClick();

  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
  const UnPacked& guns = Slot(workspace_->WeaponFiles, "weapons\\guns.tdf");
  QCOMPARE(guns.Data, GunsText);
  QCOMPARE(guns.Changed, 0);
  QCOMPARE(fixtures::ReadBytes(archive_), archiveBefore);
  QCOMPARE(workspace_->WeaponView.RowCount(), 3);
}

// The button does what the page's state says, whatever its caption reads.
void EditingWindowTest::translatedCaptionsOnlyShowTheState() {
  CaptionTranslator translator;
  // Captions are set when the form is built, so the form is made anew with the translator in
  // place. The controls' pointers go first, as they belong to the old form; the workspace and the
  // dialogs are used again.
  ui_.reset();
  form_.reset();
  form_ = std::make_unique<TMainForm>(*workspace_, *dialogs_);
  ui_.emplace(*form_);
  QCOMPARE(ui_->EditSave->text(), QString("Bearbeiten"));
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  QVERIFY(ui_->EditMemo->isReadOnly());

  form_->EditSaveClick();
  QCOMPARE(ui_->EditSave->text(), QString("Speichern"));
  QVERIFY(!ui_->EditMemo->isReadOnly());
  ReplaceInEditor("ID=1;", "ID=3;");
  form_->EditSaveClick();

  QCOMPARE(ui_->EditSave->text(), QString("Bearbeiten"));
  QVERIFY(ui_->EditMemo->isReadOnly());
  QVERIFY(!TabShown(ui_->EditSheet));
  // VerifyPageClosed() expects the caption "Edit" and cannot be used here, so the test checks the
  // lock, the tab and the stored bytes itself.
  QVERIFY(ReadArchive(archive_)[5].Bytes.find("ID=3;") != std::string::npos);
  QVERIFY(dialogs_->Messages.isEmpty());
}

void EditingWindowTest::changedFirstLineGivesTwelveBytes() {
  OpenMod();
  // The file has no caption key, so it has no row; the test gives it one.
  UnPacked& plain = Slot(workspace_->UnitFiles, "units\\plain.fbi");
  // A row made by hand needs its caption, its pointer to the slot and the notice to the view, in
  // this order, before SelectRow() can find it and the handler can open its file.
  ReportRow& row = workspace_->UnitView.AppendRow();
  row.Caption = "plain";
  row.Data = &plain;
  workspace_->UnitView.RowTextsChanged(row);
  SelectRow(ui_->UnitView, "plain");
  form_->UnitViewDblClick();
  QCOMPARE(EditorText(), (LineList{"a=1;", "b=2;"}));

  form_->EditSaveClick();
  ReplaceInEditor("a=1;", "a=3;");
  form_->EditSaveClick();

  // Each line is written with a line end, the last one too, which the file lacked: 4 + 2 + 4 + 2 =
  // 12 bytes, two more than before.
  QCOMPARE(plain.Data, std::string("a=3;\r\nb=2;\r\n"));
  QCOMPARE(plain.PFileSize, 12);
  QCOMPARE(plain.Changed, 1);
  std::vector<FixtureEntry> expected = ModEntries();
  // The whole archive is compared with one entry replaced, so a save that damaged or reordered
  // another entry would fail here.
  expected[3].Bytes = plain.Data;
  QVERIFY(ReadArchive(archive_) == expected);
  // A unit row rebuilt from the new text stays, even without a caption.
  QVERIFY(RowWithCaption(ui_->UnitView, "plain") < 0);
  QCOMPARE(workspace_->UnitView.RowCount(), 3);
  VerifyPageClosed();
}

// An empty text is a valid file: the slot and the archive entry stay, with size 0, while the rows
// made from its sections go.
void EditingWindowTest::deletingAllTextSavesAnEmptyFile() {
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ui_->EditMemo->selectAll();
  ui_->EditMemo->textCursor().removeSelectedText();
  form_->EditSaveClick();

  const UnPacked& guns = Slot(workspace_->WeaponFiles, "weapons\\guns.tdf");
  QCOMPARE(guns.PFileSize, 0);
  QVERIFY(guns.Data.empty());
  QCOMPARE(workspace_->WeaponView.RowCount(), 1);  // only odd.tdf's row is left
  std::vector<FixtureEntry> expected = ModEntries();
  expected[5].Bytes.clear();
  QVERIFY(ReadArchive(archive_) == expected);
}

// A save replaces the file's rows, so the second round checks that the new rows still lead to the
// same slot. Rows that pointed elsewhere would open old text or lose the first change.
void EditingWindowTest::savedRowCanBeOpenedAndSavedAgain() {
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("ID=1;", "ID=11;");
  form_->EditSaveClick();
  QVERIFY(RowWithCaption(ui_->WeaponView, "1") < 0);

  SelectRow(ui_->WeaponView, "11");
  form_->WeaponViewDblClick();
  QCOMPARE(form_->Edit().EditEntry(), &Slot(workspace_->WeaponFiles, "weapons\\guns.tdf"));
  form_->EditSaveClick();
  ReplaceInEditor("ID=2;", "ID=22;");
  form_->EditSaveClick();

  QVERIFY(RowWithCaption(ui_->WeaponView, "11") >= 0);
  QVERIFY(RowWithCaption(ui_->WeaponView, "22") >= 0);
  // The row of odd.tdf shows that a save rebuilds only the rows of the edited file. The total
  // stays at three: 11, 22 and 9.
  QVERIFY(RowWithCaption(ui_->WeaponView, "9") >= 0);
  QCOMPARE(workspace_->WeaponView.RowCount(), 3);
  const std::vector<FixtureEntry> onDisk = ReadArchive(archive_);
  QCOMPARE(onDisk[5].Bytes, Slot(workspace_->WeaponFiles, "weapons\\guns.tdf").Data);
  QVERIFY(onDisk[5].Bytes.find("ID=11;") != std::string::npos);
  QVERIFY(onDisk[5].Bytes.find("ID=22;") != std::string::npos);
}

void EditingWindowTest::undoneChangeGivesTheFileBackByteForByte() {
  OpenMod();
  SelectRow(ui_->WeaponView, "9");
  form_->WeaponViewDblClick();
  // The lone CR and LF inside the name line end lines as CR LF does.
  QCOMPARE(EditorText(), (LineList{"[ODD]", "{", "\tID=9;", "\tname=a", "b", "c\xE9;", "}"}));
  form_->EditSaveClick();
  ReplaceInEditor("ID=9;", "ID=8;");
  ui_->EditMemo->undo();
  // The session still reports a change after the undo, so it remembers that the text was touched,
  // not that it differs. The save below therefore has to compare the lines themselves before it
  // decides to store anything.
  QVERIFY(form_->Edit().MemoChanged());
  form_->EditSaveClick();

  // The text reads as the file's lines again: the file keeps its bytes, the three kinds
  // of line end it mixes included, and nothing is written.
  VerifyPageClosed();
  const UnPacked& odd = Slot(workspace_->WeaponFiles, "weapons\\odd.tdf");
  QCOMPARE(odd.Data, OddText);
  QCOMPARE(odd.Changed, 0);
  QVERIFY(ReadArchive(archive_) == ModEntries());
}

// Each row gives a file before and after 400 becomes 440 on one line. The first three use a single
// kind of line end and must come back with only that digit changed.
void EditingWindowTest::fileKeepsItsLineEndsThroughAnEdit_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("saved");
  QTest::newRow("LF") << QByteArray("[VEL_ENDS]\n{\n\tID=71;\n\trange=400;\n}\n")
                      << QByteArray("[VEL_ENDS]\n{\n\tID=71;\n\trange=440;\n}\n");
  QTest::newRow("CR") << QByteArray("[VEL_ENDS]\r{\r\tID=71;\r\trange=400;\r}\r")
                      << QByteArray("[VEL_ENDS]\r{\r\tID=71;\r\trange=440;\r}\r");
  QTest::newRow("CR LF") << QByteArray("[VEL_ENDS]\r\n{\r\n\tID=71;\r\n\trange=400;\r\n}\r\n")
                         << QByteArray("[VEL_ENDS]\r\n{\r\n\tID=71;\r\n\trange=440;\r\n}\r\n");
  // Mixed: every line gets the first line end, the last line too.
  QTest::newRow("LF first, then CR LF and CR") << QByteArray("[VEL_ENDS]\n{\r\n\tID=71;\r\n\trange=400;\r}")
                                               << QByteArray("[VEL_ENDS]\n{\n\tID=71;\n\trange=440;\n}\n");
}

// Works with its own archive of a single weapon file and does not call OpenMod(), so the expected
// archive is just a folder and that file.
void EditingWindowTest::fileKeepsItsLineEndsThroughAnEdit() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, saved);
  const std::string path = (*folder_ / "ends.ufo").string();
  WriteArchive(path, {Directory("weapons"), File("weapons\\ends.tdf", text.toStdString())});
  dialogs_->Picks.push_back(QStringList{QString::fromStdString(path)});
  form_->Open1Click();

  SelectRow(ui_->WeaponView, "71");
  form_->WeaponViewDblClick();
  // The same five lines for every row: the kind of line end is not visible in the editor, so it
  // has to be kept elsewhere for the save.
  QCOMPARE(EditorText(), (LineList{"[VEL_ENDS]", "{", "\tID=71;", "\trange=400;", "}"}));
  form_->EditSaveClick();
  ReplaceInEditor("range=400;", "range=440;");
  form_->EditSaveClick();

  VerifyPageClosed();
  QCOMPARE(Slot(workspace_->WeaponFiles, "weapons\\ends.tdf").Data, saved.toStdString());
  QVERIFY(ReadArchive(path) ==
          (std::vector<FixtureEntry>{Directory("weapons"), File("weapons\\ends.tdf", saved.toStdString())}));
  // The table reads the saved text: the row and its new value.
  const int row = RowWithCaption(ui_->WeaponView, "71");
  QVERIFY(row >= 0);
  // The column is found by its caption, and the optional is checked before it is used, since a
  // table without such a column gives no value.
  const std::optional<int> range = ColumnCaptioned(workspace_->WeaponView, "Range");
  QVERIFY(range.has_value());
  QCOMPARE(workspace_->WeaponView.Row(row).Text(*range), std::string("440"));
}

void EditingWindowTest::typedTabAndLongLineAreSavedAsTyped() {
  OpenMod();
  SelectRow(ui_->WeaponView, "9");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ui_->EditMemo->setFocus();
  // The file ends with a line end, so the document has an empty block after "}". The tab and the
  // long line go there, and the saved text shows them on a line of their own.
  ui_->EditMemo->moveCursor(QTextCursor::End);
  // Has to insert a tab character. If Tab moved the focus instead, the text typed next would go to
  // another control.
  QTest::keyClick(ui_->EditMemo, Qt::Key_Tab);
  const QString longLine = "comment=" + QString(3000, 'w') + ";";
  QTest::keyClicks(ui_->EditMemo, longLine);
  // The line of 3,009 characters after the tab stays a single block. Lines wrapped on screen must
  // not turn into line ends in the file.
  QCOMPARE(ui_->EditMemo->document()->lastBlock().text(), "\t" + longLine);
  form_->EditSaveClick();

  // A file that mixes line ends gets its first one, CR LF, after every line.
  QCOMPARE(Slot(workspace_->WeaponFiles, "weapons\\odd.tdf").Data,
           "[ODD]\r\n{\r\n\tID=9;\r\n\tname=a\r\nb\r\nc\xE9;\r\n}\r\n\t" + longLine.toStdString() + "\r\n");
}

// The files are stored in Latin-1, one byte a character, so U+4E2D cannot be written. The save has
// to stop before it touches the slot or the archive, rather than put a substitute in its place.
void EditingWindowTest::characterWithoutAByteIsRefused() {
  OpenMod();
  const std::string archiveBefore = fixtures::ReadBytes(archive_);
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("Lance", QString::fromUtf16(u"Lance \u4E2D"));
  form_->EditSaveClick();

  QCOMPARE(dialogs_->Messages.size(), 1);
  QVERIFY2(dialogs_->Messages[0].contains("U+4E2D"), qPrintable(dialogs_->Messages[0]));
  QVERIFY2(dialogs_->Messages[0].contains("Line 10"), qPrintable(dialogs_->Messages[0]));
  QCOMPARE(Slot(workspace_->WeaponFiles, "weapons\\guns.tdf").Data, GunsText);
  QCOMPARE(fixtures::ReadBytes(archive_), archiveBefore);
  // Still open for editing, with the text as typed.
  QCOMPARE(ui_->EditSave->text(), QString("Save"));
  QVERIFY(!ui_->EditMemo->isReadOnly());
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);
  QVERIFY(!ui_->EditMemo->document()->find(QString::fromUtf16(u"\u4E2D")).isNull());
}

void EditingWindowTest::archiveLeftAsItWasIsReported() {
  OpenMod();
  // The archive changed on disk after it was opened: the guns file is gone from it.
  std::vector<FixtureEntry> changed = ModEntries();
  // Index 5 is guns.tdf. Its folder and odd.tdf stay, so the archive is still readable and only
  // the target of the save is missing.
  changed.erase(changed.begin() + 5);
  WriteArchive(archive_, changed);

  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("ID=1;", "ID=11;");
  // Asked first whether to overwrite the change made elsewhere; yes, but the file is gone.
  dialogs_->ChangedOnDiskAnswers.push_back(ChangedOnDiskAnswer::Overwrite);
  form_->EditSaveClick();

  QCOMPARE(dialogs_->ChangedOnDiskQuestions,
           QStringList{"weapons\\guns.tdf in mod.ufo was changed on disk after it was opened."});
  // Overwriting replaces an entry that exists and does not add a missing one, so the archive has
  // to be exactly as the other change left it.
  QVERIFY(ReadArchive(archive_) == changed);
  QCOMPARE(dialogs_->Messages.size(), 1);
  QVERIFY2(dialogs_->Messages.last().contains("holds no entry of that name"), qPrintable(dialogs_->Messages.last()));
  QVERIFY2(dialogs_->Messages.last().contains("still holds the old text"), qPrintable(dialogs_->Messages.last()));
  // The change lives on in memory and in the rows; the page was left as usual.
  QVERIFY(RowWithCaption(ui_->WeaponView, "11") >= 0);
  VerifyPageClosed();
}

// A text with a line too long for the tables is still the user's work: it is saved into
// the archive, and one message says why its file is not listed any more.
void EditingWindowTest::lineTooLongForTheTablesIsSavedAndNamed() {
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("name=Pulse;", "name=" + QString(70000, 'L') + ";");
  // Saving this text raises a range error. Guarded() catches it and shows it as a message, as the
  // window does for its own events; called directly, the exception would end the test.
  form_->Guarded([this] { form_->EditSaveClick(); });

  QCOMPARE(dialogs_->Messages.size(), 1);
  QVERIFY2(dialogs_->Messages[0].startsWith("Range check error: a line longer than 65,535 characters in "
                                            "weapons\\guns.tdf"),
           qPrintable(dialogs_->Messages[0]));
  QVERIFY2(dialogs_->Messages[0].contains("do not list it"), qPrintable(dialogs_->Messages[0]));
  VerifyPageClosed();
  // The title carries no mark for an unsaved change, which shows that the archive was written even
  // though the tables could not take the text.
  QCOMPARE(form_->windowTitle(), QString("Veldrane Unit"));
  QVERIFY(ReadArchive(archive_)[5].Bytes.find(std::string(70000, 'L')) != std::string::npos);
  QCOMPARE(RowWithCaption(ui_->WeaponView, "1"), -1);
}

// ---- The hidden commands ------------------------------------------------------------

void EditingWindowTest::weightListFollowsTheUnitsViewOrder() {
  OpenMod();
  // Sorts the units by their first column. The list is built from the rows as the view shows them,
  // so the sorting decides its order.
  form_->UnitViewColumnClick(0);  // UnitNumber: 5 before 7
  // No file is open for editing here, so Ctrl+S makes the weight list. With an unlocked file the
  // same keys save it, as ctrlSSavesAnUnlockedEditAsSaveDoes() checks.
  QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
  const LineList byNumber{"Weight ghost // Ghost Walker = Light scout", "Weight ox // Ox Hauler = Heavy transport"};
  QCOMPARE(EditorText(), byNumber);
  QVERIFY(TabShown(ui_->EditSheet));
  // The list is only put into the editor: its tab appears beside the list tabs, and the page in
  // front does not change. Opening a file, by contrast, hides the list tabs.
  QVERIFY(ListTabsShown(true));
  QVERIFY(!ui_->EditMemo->isReadOnly());
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);

  // Column 3 sorts by text, so ox with "Heavy transport" comes before ghost with "Light scout",
  // the reverse of the order by number.
  form_->UnitViewColumnClick(3);  // Description: "Heavy..." before "Light..."
  ui_->Save1->trigger();
  ui_->Save1->trigger();  // twice: the list once
  QCOMPARE(EditorText(), (LineList{byNumber[1], byNumber[0]}));
}

void EditingWindowTest::weightListWithoutUnitsShowsAnEmptyEnabledEditor() {
  form_->Save1Click();
  QVERIFY(EditorText().empty());
  QVERIFY(TabShown(ui_->EditSheet));
  QVERIFY(!ui_->EditMemo->isReadOnly());

  // Reached this way before any row was opened, "Save" has nothing to store into, and
  // "Cancel" closes the page again.
  ui_->MainPanelControl->setCurrentWidget(ui_->EditSheet);
  // The editor is already unlocked, but the button still stands at "Edit". This first click only
  // moves it to "Save"; the second one tries to store and gives the single message.
  form_->EditSaveClick();
  QTest::keyClicks(ui_->EditMemo, "typed");
  form_->EditSaveClick();
  QCOMPARE(dialogs_->Messages.size(), 1);
  form_->EditCancelClick();
  VerifyPageClosed();
}

void EditingWindowTest::weightListReplacesALockedFileAndIsNeverSaved() {
  OpenMod();
  const std::string archiveBefore = fixtures::ReadBytes(archive_);
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  // A list made over a locked file takes the place of its text. In the other order, list first and
  // file second, the file is added below the list, as the next test shows.
  form_->Save1Click();

  QCOMPARE(EditorText().size(), std::size_t{2});
  QCOMPARE(EditorText()[0].rfind("Weight ", 0), std::size_t{0});
  QCOMPARE(ui_->EditSave->text(), QString("Edit"));
  UnPacked& guns = Slot(workspace_->WeaponFiles, "weapons\\guns.tdf");
  // The session still points at guns.tdf while the editor holds the list. Saving has to know that
  // the text is not the file's, or the list would be written into the weapon file.
  QCOMPARE(form_->Edit().EditEntry(), &guns);
  QVERIFY(ListTabsShown(false));

  // The list must not become the weapon file.
  form_->EditSaveClick();  // "Edit"
  ReplaceInEditor("Weight", "Weigh");
  form_->EditSaveClick();
  // The refusal leaves the page open, so the user can still copy the list or leave with "Cancel".
  QCOMPARE(dialogs_->Messages.size(), 1);
  QVERIFY2(dialogs_->Messages[0].contains("weight list"), qPrintable(dialogs_->Messages[0]));
  QCOMPARE(guns.Data, GunsText);
  QCOMPARE(fixtures::ReadBytes(archive_), archiveBefore);
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);

  // Nothing of a file is at stake: no question.
  form_->EditCancelClick();
  QVERIFY(dialogs_->Questions.isEmpty());
  VerifyPageClosed();
  // Once the list is gone, the file opens and saves as usual.
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("ID=1;", "ID=3;");
  form_->EditSaveClick();
  // Still the one message from the refused save above: this save worked without a word.
  QCOMPARE(dialogs_->Messages.size(), 1);
  QVERIFY(guns.Data.find("ID=3;") != std::string::npos);
}

void EditingWindowTest::weightListThenDoubleClickAppendsTheFile() {
  OpenMod();
  form_->Save1Click();
  SelectRow(ui_->CorpseView, "ghost_dead");
  // Opening a file does not clear a weight list that is already in the editor, nor does it lock
  // the text, so the editor ends up with 2 + 5 lines.
  form_->CorpseViewDblClick();

  QCOMPARE(EditorText(),
           (LineList{"Weight ghost // Ghost Walker = Light scout", "Weight ox // Ox Hauler = Heavy transport",
                     "[ghost_dead]", "{", "\tworld=all;", "\tdescription=Wreck;", "}"}));
  QVERIFY(!ui_->EditMemo->isReadOnly());
  QCOMPARE(ui_->EditSave->text(), QString("Edit"));

  // List and file together are not the file either.
  form_->EditSaveClick();
  ReplaceInEditor("Wreck", "Ruin");
  form_->EditSaveClick();
  // The refusal covers any text that holds the list, even when a whole file stands below it.
  // Saving it would put the two "Weight" lines into bones.tdf.
  QCOMPARE(dialogs_->Messages.size(), 1);
  QCOMPARE(Slot(workspace_->CorpseFiles, "features\\corpses\\bones.tdf").Data, BonesText);
}

void EditingWindowTest::extractTakesOnlyTheFirstChosenArchive() {
  const std::string second = (*folder_ / "second.ufo").string();
  WriteArchive(second, {Directory("other"), File("other\\x.txt", "x")});
  // Extraction writes to c:/temp/3 below the current directory, so the test makes its own
  // temporary folder the current one and remembers the old one to put it back.
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->Path().string())));
  std::filesystem::create_directories(*folder_ / "c:" / "temp" / "3");

  dialogs_->Picks.push_back(QStringList{QString::fromStdString(archive_), QString::fromStdString(second)});
  form_->Extract1Click();
  form_->Extract1Click();  // cancelled: nothing happens
  // Put back before the checks, because a failed check returns at once and would leave later tests
  // running in a folder that cleanup() deletes.
  QDir::setCurrent(previous);

  const std::filesystem::path out = *folder_ / "c:" / "temp" / "3";
  QCOMPARE(fixtures::ReadBytes((out / "weapons" / "guns.tdf").string()), GunsText);
  QCOMPARE(fixtures::ReadBytes((out / "features" / "corpses" / "bones.tdf").string()), BonesText);
  QVERIFY(!std::filesystem::exists(out / "other"));
  // Extracting only copies files out. It does not open the archive in the window, so the tables
  // stay empty.
  QVERIFY(workspace_->WeaponView.RowCount() == 0);
}

// ---- The whole road of one edit -----------------------------------------------------

void EditingWindowTest::roundTripThroughTheWindowAndTheArchive() {
  // The one test here that opens, edits and saves with real mouse and key events, so it also
  // covers the connections between the widgets and the handlers that other tests call directly.
  OpenMod();
  ui_->MainPanelControl->setCurrentWidget(ui_->WeaponSheet);
  const int row = RowWithCaption(ui_->WeaponView, "1");
  QVERIFY(row >= 0);
  // The rectangle is in the viewport's coordinates, so the mouse events below go to the viewport
  // and not to the table itself.
  const QRect cell = ui_->WeaponView->visualRect(ui_->WeaponView->model()->index(row, 0));
  QTest::mouseClick(ui_->WeaponView->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(ui_->WeaponView->viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->EditSheet);

  QTest::mouseClick(ui_->EditSave, Qt::LeftButton);
  QCOMPARE(ui_->EditSave->text(), QString("Save"));
  QTextCursor cursor = ui_->EditMemo->document()->find("range=400;");
  // The cursor comes with the found text selected, so once it is set on the editor, the first
  // typed key replaces "range=400;".
  ui_->EditMemo->setTextCursor(cursor);
  QTest::keyClicks(ui_->EditMemo, "range=650;");
  QTest::mouseClick(ui_->EditSave, Qt::LeftButton);

  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
  QVERIFY(dialogs_->Messages.isEmpty());
  // The table shows the new value...
  const ReportView& weapons = workspace_->WeaponView;
  int rangeColumn = -1;
  for (int c = 0; c < weapons.ColumnCount(); ++c)
    if (weapons.Column(c).Caption == "Range") rangeColumn = c;
  QCOMPARE(weapons.Row(RowWithCaption(ui_->WeaponView, "1")).Text(rangeColumn), std::string("650"));
  // ...and the archive on disk holds the new bytes, with every other entry unchanged.
  std::string newGuns = GunsText;
  // Ten is the length of "range=400;", so the text around it stays as it was.
  newGuns.replace(newGuns.find("range=400;"), 10, "range=650;");
  std::vector<FixtureEntry> expected = ModEntries();
  expected[5].Bytes = newGuns;
  QVERIFY(ReadArchive(archive_) == expected);
}

// ---- Work that is never dropped without a word -------------------------------------

void EditingWindowTest::cancelAsksBeforeDroppingAChangedText_data() {
  QTest::addColumn<QString>("from");  // what the test replaces; empty: no change
  QTest::addColumn<QString>("to");
  QTest::addColumn<int>("answer");  // a SaveAnswer, or -1 for no question expected
  QTest::addColumn<bool>("pageOpen");
  QTest::addColumn<QString>("onDisk");  // the file's "range" value in the archive
  QTest::newRow("save") << "range=400;"
                        << "range=650;" << int(SaveAnswer::Save) << false << "650";
  QTest::newRow("discard") << "range=400;"
                           << "range=650;" << int(SaveAnswer::Discard) << false << "400";
  QTest::newRow("cancel") << "range=400;"
                          << "range=650;" << int(SaveAnswer::Cancel) << true << "400";
  QTest::newRow("unchanged") << ""
                             << "" << -1 << false << "400";
  // Replaces the text with itself, so the document was touched but reads the same. Whether to ask
  // must depend on the text and not on the mere fact of an edit.
  QTest::newRow("changed back") << "range=400;"
                                << "range=400;" << -1 << false << "400";
}

void EditingWindowTest::cancelAsksBeforeDroppingAChangedText() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(int, answer);
  QFETCH(bool, pageOpen);
  QFETCH(QString, onDisk);
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  if (!from.isEmpty()) ReplaceInEditor(from, to);
  // Queued only where a question is expected; for the other rows the test checks that no question
  // was asked.
  if (answer >= 0) dialogs_->Answers.push_back(static_cast<SaveAnswer>(answer));
  form_->EditCancelClick();

  if (answer < 0) {
    QVERIFY(dialogs_->Questions.isEmpty());
  } else {
    QCOMPARE(dialogs_->Questions.size(), 1);
    const QString question = dialogs_->Questions[0];
    QVERIFY2(question.contains("weapons\\guns.tdf") && question.contains(QString::fromStdString(archive_)),
             qPrintable(question));
  }
  QCOMPARE(ui_->MainPanelControl->currentWidget() == ui_->EditSheet, pageOpen);
  if (pageOpen) {
    // Back to the page as it was: unlocked, with the typed text.
    QCOMPARE(ui_->EditSave->text(), QString("Save"));
    QVERIFY(!ui_->EditMemo->document()->find(to).isNull());
  } else {
    VerifyPageClosed();
  }
  const std::string bytes = ReadArchive(archive_)[5].Bytes;
  // Read from the archive on disk, not from memory, so "save" has to have written already and
  // "discard" and "cancel" must have left the old value there.
  QVERIFY2(bytes.find("range=" + onDisk.toStdString() + ";") != std::string::npos, bytes.c_str());
  QVERIFY(dialogs_->Messages.isEmpty());
}

void EditingWindowTest::ctrlSSavesAnUnlockedEditAsSaveDoes() {
  OpenMod();
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("range=400;", "range=650;");
  ui_->EditMemo->setFocus();
  // Sent to the editor with the focus in it, since the key has to reach the command and not be
  // used up by the text field.
  QTest::keyClick(ui_->EditMemo, Qt::Key_S, Qt::ControlModifier);

  VerifyPageClosed();
  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
  std::vector<FixtureEntry> expected = ModEntries();
  expected[5].Bytes.replace(expected[5].Bytes.find("range=400;"), 10, "range=650;");
  QVERIFY(ReadArchive(archive_) == expected);
  QVERIFY(dialogs_->Messages.isEmpty());
}

void EditingWindowTest::failedWriteIsMarkedAndSaveWritesAgain() {
  OpenMod();
  // Kept so that the archive can be repaired halfway through: the first save has to fail, and the
  // second has to find a readable archive that still holds ID=1.
  const std::string good = fixtures::ReadBytes(archive_);
  // The archive can no longer be read, as after a full disk or a broken copy.
  fixtures::WriteBytes(archive_, "not an archive any more");
  SelectRow(ui_->WeaponView, "1");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  ReplaceInEditor("ID=1;", "ID=11;");
  form_->EditSaveClick();

  QVERIFY(dialogs_->Messages.last().contains("still holds the old text"));
  const QString marked = QString::fromUtf16(u"Veldrane Unit \u2014 not saved to disk");
  QCOMPARE(form_->windowTitle(), marked);
  VerifyPageClosed();

  // Opened again, the entry says so; "Save" without a further change writes it.
  fixtures::WriteBytes(archive_, good);
  // The row is captioned 11 although the disk has ID=1: after a failed write, the memory and the
  // tables keep the new text, and the marks in title and label tell of the difference.
  SelectRow(ui_->WeaponView, "11");
  form_->WeaponViewDblClick();
  QCOMPARE(ui_->EditSheetLabel->text(), QString::fromStdString("FileName : weapons\\guns.tdf in " + archive_) +
                                            QString::fromUtf16(u" \u2014 not saved to disk"));
  form_->EditSaveClick();
  // Nothing was typed since "Edit", and normally such a save stores nothing. Here the entry is
  // still marked as not written, so it has to write all the same.
  form_->EditSaveClick();

  VerifyPageClosed();
  QVERIFY(ReadArchive(archive_)[5].Bytes.find("ID=11;") != std::string::npos);
  QCOMPARE(form_->windowTitle(), QString("Veldrane Unit"));
  // Opened once more to see that the successful write also took the mark off the label, not just
  // off the title.
  SelectRow(ui_->WeaponView, "11");
  form_->WeaponViewDblClick();
  QCOMPARE(ui_->EditSheetLabel->text(), QString::fromStdString("FileName : weapons\\guns.tdf in " + archive_));
}

void EditingWindowTest::editedRowIsChosenAgainAfterLeaving_data() {
  QTest::addColumn<bool>("save");
  QTest::newRow("save") << true;
  QTest::newRow("cancel") << false;
}

void EditingWindowTest::editedRowIsChosenAgainAfterLeaving() {
  QFETCH(bool, save);
  OpenMod();
  OpenLongMod();
  ShowAt(ui_->WeaponSheet);
  QTableView* view = ui_->WeaponView;
  // Row 58 of a long list is out of sight when the list stands at its top, so choosing it again
  // also means scrolling to it. A row near the top would pass without that.
  SelectRow(view, "58");
  form_->WeaponViewDblClick();
  form_->EditSaveClick();
  if (save) ReplaceInEditor("name=Beam 58;", "name=Beam 580;");
  dialogs_->Answers.push_back(SaveAnswer::Discard);
  if (save) {
    form_->EditSaveClick();
  } else {
    form_->EditCancelClick();
  }

  QCOMPARE(ui_->MainPanelControl->currentWidget(), ui_->WeaponSheet);
  const QModelIndexList selected = view->selectionModel()->selectedRows();
  QCOMPARE(selected.size(), 1);
  // After a save the row is a new one at a possibly different place, so it is recognised by its
  // caption and section name and not by its old number.
  const ReportRow& row = workspace_->WeaponView.Row(selected[0].row());
  QCOMPARE(row.Caption, std::string("58"));
  QCOMPARE(row.SectionName, std::string("VEL_W58"));
  // The current row has to match the selected one, because the arrow keys move on from the current
  // row.
  QCOMPARE(view->currentIndex().row(), selected[0].row());
  QVERIFY(view->viewport()->rect().intersects(view->visualRect(selected[0])));
  if (save) QVERIFY(row.Data->Data.find("name=Beam 580;") != std::string::npos);
}

void EditingWindowTest::openingPutsTheCursorOnTheDefinition_data() {
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("weightListFirst");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("lineText");
  QTest::newRow("unit: the file's top") << "Units"
                                        << "7" << false << 0 << "[UNITINFO]";
  QTest::newRow("first section") << "Weapons"
                                 << "1" << false << 0 << "[VEL_PULSE]";
  QTest::newRow("second section") << "Weapons"
                                  << "2" << false << 6 << "[VEL_LANCE]";
  // (59 - 1) * 5 = 290, far below what the editor shows at once, so this row also tests the
  // scrolling.
  QTest::newRow("far section") << "Weapons"
                               << "59" << false << 290 << "[VEL_W59]";
  QTest::newRow("build menu") << "Download"
                              << "ghost" << false << 0 << "[MENUENTRY1]";
  QTest::newRow("corpse") << "Corpses"
                          << "ghost_dead" << false << 0 << "[ghost_dead]";
  // After the weight list's two lines.
  QTest::newRow("after the weight list") << "Weapons"
                                         << "2" << true << 8 << "[VEL_LANCE]";
}

void EditingWindowTest::openingPutsTheCursorOnTheDefinition() {
  QFETCH(QString, view);
  QFETCH(QString, caption);
  QFETCH(bool, weightListFirst);
  QFETCH(int, line);
  QFETCH(QString, lineText);
  OpenMod();
  OpenLongMod();
  ShowAt(ui_->WeaponSheet);
  if (weightListFirst) form_->Save1Click();
  QTableView* table = ViewOf(view);
  SelectRow(table, caption.toStdString());
  // The page is two parents above its table. Adding or removing a container between them would
  // break this line.
  ui_->MainPanelControl->setCurrentWidget(table->parentWidget()->parentWidget());
  if (table == ui_->UnitView) form_->UnitViewDblClick();
  if (table == ui_->WeaponView) form_->WeaponViewDblClick();
  if (table == ui_->DownloadView) form_->DownloadViewDblClick();
  if (table == ui_->CorpseView) form_->CorpseViewDblClick();

  const QTextCursor cursor = ui_->EditMemo->textCursor();
  QCOMPARE(cursor.blockNumber(), line);
  QCOMPARE(cursor.positionInBlock(), 0);
  QCOMPARE(cursor.block().text(), lineText);
  // The right line number is not enough: the editor also has to have scrolled so that the cursor
  // can be seen.
  QVERIFY(ui_->EditMemo->viewport()->rect().contains(ui_->EditMemo->cursorRect()));
}

// Supplies main() with a QApplication and runs the private slots as tests. The include below it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(EditingWindowTest)
#include "editing_window_test.moc"
