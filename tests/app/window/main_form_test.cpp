// The main window driven through its handlers, on the offscreen platform: the start
// state, the resize rules, opening archives, sorting and the status panel.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <new>

#include "app/archives/disk_change_bar.h"
#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Reads the captions from the model by column number, so the result does not depend on how the
// header arranges its sections on screen.
QStringList HeaderCaptions(const QTableView* view) {
  QStringList captions;
  for (int column = 0; column < view->model()->columnCount(); ++column) {
    captions.append(view->model()->headerData(column, Qt::Horizontal).toString());
  }
  return captions;
}

// A hidden tab still counts in count() and keeps its index, so each one is asked whether it shows.
QStringList VisibleTabs(const QTabWidget* pages) {
  QStringList tabs;
  for (int i = 0; i < pages->count(); ++i) {
    if (pages->isTabVisible(i)) tabs.append(pages->tabText(i));
  }
  return tabs;
}

// Shows the window and gives it the outer size (client area plus the fixed frame), or
// as much of it as the window's least size allows.
void ShowWithOuterSize(TMainForm& form, int outerWidth, int outerHeight) {
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The frame takes 8 pixels of the width and 46 of the height: an outer size of 560 x 446 asks
  // for a client area of 552 x 400.
  const QSize asked(outerWidth - TMainForm::FrameWidth, outerHeight - TMainForm::FrameHeight);
  // The form's own size includes the menu bar but the client area does not, so the bar's height is
  // added back.
  form.resize(asked.width(), asked.height() + form.menuBar()->height());
  const QSize least(TMainForm::DesignClientWidth, TMainForm::DesignClientHeight);
  // expandedTo takes the larger value of each side separately: asked 492 x 554 against a least
  // size of 552 x 400, the window becomes 552 x 554. The check is repeated for a while because a
  // layout can settle only after events have run.
  QTRY_COMPARE(form.centralWidget()->size(), asked.expandedTo(least));
}

// A table takes mouse clicks on its viewport, and visualRect gives places inside that viewport.
// The row must be scrolled into sight and its tab in front, or the click misses it.
void ClickRow(QTableView* view, int row) {
  const QRect cell = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Each unit gets UnitNumber 1, so a sort by the first column finds them equal and leaves them in
// the order they were loaded. The name is also the file name, so the names must differ within one
// archive.
std::vector<FixtureEntry> UnitsNamed(const QStringList& names) {
  std::vector<FixtureEntry> files;
  for (const QString& name : names) {
    files.push_back(
        {"units\\" + name.toStdString() + ".FBI",
         UnitText({{"UnitNumber", "1"}, {"UnitName", name.toStdString()}, {"Name", "Unit " + name.toStdString()}})});
  }
  return files;
}

}  // namespace

// Each test makes its own FormFixture, so nothing opened, sorted or selected in one is left for
// the next. Tests that only read models or actions do not show the window; those that click,
// measure or press keys do.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void accessKeysDifferWithinEachMenu();
  void shortcutsDifferAcrossTheWindow();
  void startState();
  void menu();
  void listViewColumns_data();
  void listViewColumns();
  void soundViewColumns();
  void firstColumnFitsItsCaptionBeforeAnyArchive();
  void resize_data();
  void resize();

  void openTwoArchivesLoadsInOrderAndListsOnce();
  void openRepeatedPickLoadsOnlyNewArchives();
  void openOtherSpellingOfAnOpenArchiveIsDropped();
  void openFailedArchiveIsTriedAgain();
  void openCancelledChangesNothing();
  void columnsFitTheirCellsAfterOpening();

  void columnsBehindAnotherTabFitTheWidthTheyShowWith();
  void longTableInFrontFitsEveryRowAfterItsFirstPaint();
  void sortBySecondColumn();
  void sortSameHeaderTwiceKeepsAscendingOrder();
  void sortNumbersAsText();
  void sortAgainAfterAnotherOpen();
  void sortViewsAreIndependent();

  void unitViewClickShowsUnitName();
  void statusBarCountsDefinitionsAndArchives();
  void errorInHandlerReachesMessageBox();
  void tablesGrowAsTheArchivesNeed();
  void lineTooLongSkipsOnlyItsFile();
  void ctrlSRunsHiddenSaveCommand();
  void exitEndsEventLoop();
};

void MainFormTest::accessKeysDifferWithinEachMenu() {
  // Alt and a letter chooses the item marked with it: two items of one menu with the
  // same letter would leave the user cycling between them.
  FormFixture fixture;
  const Ui& ui = fixture.Controls;
  // The menu bar is checked as a menu of its own, next to the four menus that hang from it.
  const QWidget* menus[] = {ui.MainMenu, ui.File1, ui.Edit1, ui.View1, ui.Help1};
  for (const QWidget* menu : menus) {
    QStringList keys;
    for (const QAction* action : menu->actions()) {
      // The key comes from the letter after the ampersand: "&File" gives Alt+F. A text without a
      // mark gives an empty sequence and is left out below.
      const QKeySequence key = QKeySequence::mnemonic(action->text());
      // Hidden items are skipped, since nobody can choose them with a key.
      if (action->isVisible() && !key.isEmpty()) keys.append(key.toString());
    }
    QStringList distinct = keys;
    // Removing duplicates changes the list only if a key occurs twice, so equal lists mean that
    // all keys differ.
    distinct.removeDuplicates();
    QCOMPARE(keys, distinct);
  }
}

void MainFormTest::shortcutsDifferAcrossTheWindow() {
  // Two commands with the same key both stop working (the key is ambiguous).
  FormFixture fixture;
  QStringList shortcuts;
  // The search goes through all children at any depth, so it also finds commands that no menu
  // shows.
  for (const QAction* action : fixture.Form->findChildren<QAction*>()) {
    if (!action->shortcut().isEmpty()) shortcuts.append(action->shortcut().toString());
  }
  // Guards the check below: with no shortcuts collected, two empty lists would also have equal
  // sizes.
  QVERIFY(shortcuts.contains("Ctrl+S"));
  QStringList distinct = shortcuts;
  distinct.removeDuplicates();
  QCOMPARE(shortcuts.size(), distinct.size());
}

void MainFormTest::startState() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  QCOMPARE(form.windowTitle(), QString("Veldrane Unit"));
  // This is the design size, the one that the first row of resize_data starts from.
  QCOMPARE(form.centralWidget()->size(), QSize(552, 400));

  QTabWidget* pages = ui.MainPanelControl;
  QStringList allTabs;
  // Hidden tabs are in this list too. Comparing it with the visible ones shows that Sounds and
  // Edit Page exist but stay out of sight until needed.
  for (int i = 0; i < pages->count(); ++i) allTabs.append(pages->tabText(i));
  QCOMPARE(allTabs,
           QStringList({"Units", "Weapons", "Sounds", "Corpses", "Download", "Problems (0)", "Files", "Edit Page"}));
  QCOMPARE(VisibleTabs(pages), QStringList({"Units", "Weapons", "Corpses", "Download", "Problems (0)", "Files"}));
  // The window starts on Weapons although Units is the first tab. Tests that click in the unit
  // table must therefore bring its tab to the front themselves.
  QCOMPARE(pages->currentWidget(), ui.WeaponSheet);

  QCOMPARE(ui.Units->title(), QString("Units"));
  QCOMPARE(ui.Weapons->title(), QString("Weapons"));
  QCOMPARE(ui.Sounds->title(), QString("Sounds"));
  QCOMPARE(ui.Corpses->title(), QString("Corpses"));
  QCOMPARE(ui.Download->title(), QString("BuildMenus"));

  QVERIFY(ui.Panel1->text().isEmpty());
  // The dot between the counts is not an ASCII character; the escape in a UTF-16 literal keeps it
  // independent of the encoding the source is read with.
  QCOMPARE(
      ui.Panel2->text(),
      QString::fromUtf16(u"0 units \u00B7 0 weapons \u00B7 0 build menus \u00B7 0 corpses \u00B7 0 archives open"));
  QVERIFY(ui.EditMemo->isReadOnly());
  QVERIFY(ui.EditMemo->toPlainText().isEmpty());
  QCOMPARE(ui.EditMemo->lineWrapMode(), QPlainTextEdit::NoWrap);
  // Off, so that Tab in the unlocked editor types a tab character instead of leaving it.
  QVERIFY(!ui.EditMemo->tabChangesFocus());
  QCOMPARE(ui.EditSave->text(), QString("Edit"));
  QCOMPARE(ui.EditCancel->text(), QString("Back"));  // locked, it only goes back
  QCOMPARE(ui.EditSheetLabel->text(), QString("FileName : "));

  QCOMPARE(ui.OpenDialog1->fileMode(), QFileDialog::ExistingFiles);
  QCOMPARE(ui.OpenDialog1->nameFilters(), QStringList{"Veldrane Files (*.hpi *.ufo *.gp*)"});

  for (QTableView* view : {ui.UnitView, ui.WeaponView, ui.DownloadView, ui.CorpseView}) {
    QCOMPARE(view->model()->rowCount(), 0);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);  // several rows, for a copy
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->showGrid());
    QVERIFY(view->horizontalHeader()->sectionsClickable());
    // The headers can be clicked to sort, but no arrow shows; the sorted column is kept in the
    // Work members checked below.
    QVERIFY(!view->horizontalHeader()->isSortIndicatorShown());
  }
  for (auto column : {fixture.Work.UnitSortColumn, fixture.Work.WeaponSortColumn, fixture.Work.DownloadSortColumn,
                      fixture.Work.CorpseSortColumn}) {
    // The expected value is written as a 16-bit number because QCOMPARE wants both sides to have
    // the same type.
    QCOMPARE(column, std::uint16_t{0});
  }
  // Before the first open there is no list at all, which is a different state from an empty list.
  QVERIFY(!fixture.Work.OpenedArchives.has_value());
}

void MainFormTest::menu() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;

  // A menu appears in the bar as an action, so the menus are compared through menuAction() while
  // Options1 is compared directly.
  QList<QAction*> bar = ui.MainMenu->actions();
  QCOMPARE(bar.size(), 5);
  QCOMPARE(bar[0], ui.File1->menuAction());
  QCOMPARE(bar[1], ui.Edit1->menuAction());
  QCOMPARE(bar[2], ui.View1->menuAction());
  QCOMPARE(bar[3], ui.Options1);
  QCOMPARE(bar[4], ui.Help1->menuAction());
  QCOMPARE(ui.View1->title(), QString("&View"));
  // Three toggles, then the two docks' commands and the computed columns' two.
  const QList<QAction*> view = ui.View1->actions();
  // The separator counts as an action too: three toggles, one separator and four commands make
  // eight.
  QCOMPARE(view.size(), 8);
  // The extra parentheses keep the commas of the list from splitting the macro's arguments.
  QCOMPARE(view.mid(0, 3), (QList<QAction*>{ui.SortByValue1, ui.ListUnnumbered1, ui.ShowEveryKey1}));
  QVERIFY(view[3]->isSeparator());
  QCOMPARE(view.mid(4, 2), (QList<QAction*>{ui.Compare1, ui.Plot1}));
  QCOMPARE(view[6]->text(), QString("&Build power..."));
  QCOMPARE(view[7]->text(), QString("Comp&uted columns..."));
  QCOMPARE(ui.ShowEveryKey1->text(), QString("Show &every key"));
  for (QAction* toggle : {ui.SortByValue1, ui.ListUnnumbered1, ui.ShowEveryKey1}) {
    QVERIFY(toggle->isCheckable());
    QVERIFY(!toggle->isChecked());
  }
  QCOMPARE(ui.Compare1->text(), QString("&Compare"));
  QCOMPARE(ui.Compare1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  QCOMPARE(ui.Plot1->text(), QString("&Plot"));
  QCOMPARE(ui.Plot1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  QCOMPARE(ui.ListUnnumbered1->text(), QString("&List definitions without a number"));
  QCOMPARE(ui.File1->title(), QString("&File"));
  QCOMPARE(ui.Options1->text(), QString("&Options"));
  QVERIFY(!ui.Options1->isEnabled());
  // Options is a plain, disabled item of the bar without a menu under it.
  QVERIFY(ui.Options1->menu() == nullptr);
  QCOMPARE(ui.Help1->title(), QString("&Help"));
  // Help holds the list of keys and About, each shown in a dialog of its own.
  QVERIFY(ui.Help1->menuAction()->isEnabled());
  QCOMPARE(ui.Help1->actions().size(), 2);
  QCOMPARE(ui.Help1->actions()[0]->text(), QString("&Keyboard shortcuts"));
  QCOMPARE(ui.Help1->actions()[1], ui.About1);
  QCOMPARE(ui.About1->text(), QString("&About Marrowick"));
  QVERIFY(ui.About1->isEnabled());

  // The File menu shows ten items; Extract.. is in it but hidden, Save.. is not in it.
  auto* compareWithArchive = form.findChild<QAction*>("CompareWithArchive1");
  // The order is checked on all actions, hidden ones included. Commands that Ui has no member for
  // are found by their object name.
  QCOMPARE(ui.File1->actions(),
           (QList<QAction*>{form.findChild<QAction*>("NewArchive1"), ui.Open1, ui.OpenRecent1->menuAction(),
                            ui.Extract1, ui.SaveAll1, ui.ExportTable1, ui.ImportChanges1, compareWithArchive,
                            ui.Reload1, ui.Close1, ui.CloseAll1, ui.Exit1}));
  QStringList shown;
  for (QAction* action : ui.File1->actions()) {
    // Only what the user sees is collected here, which is how Extract drops out of the texts
    // below.
    if (action->isVisible()) shown.append(action->text());
  }
  QCOMPARE(shown,
           QStringList({"&New archive...", "&Open...", "Open &Recent", "Save &All", "Expor&t table...",
                        "&Import changes...", "Co&mpare with archive...", "Reloa&d", "&Close", "C&lose All", "&Exit"}));
  QCOMPARE(ui.SaveAll1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  QVERIFY(!ui.SaveAll1->isEnabled());  // nothing changed yet
  // The Edit menu: undo and redo of changes in the tables, the last save undone, and
  // one key of many definitions changed at once; nothing to undo yet.
  QCOMPARE(ui.Edit1->title(), QString("&Edit"));
  QStringList editItems;
  for (QAction* action : ui.Edit1->actions()) {
    // Separators are left out, so this checks the order of the commands and not how they are
    // grouped.
    if (!action->isSeparator()) editItems.append(action->text());
  }
  QCOMPARE(editItems, QStringList({"&Undo", "&Redo", "Undo last sa&ve", "C&hange values..."}));
  QCOMPARE(ui.Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  QCOMPARE(ui.Redo1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  QCOMPARE(ui.ChangeValues1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
  QVERIFY(!ui.Undo1->isEnabled());
  QVERIFY(!ui.Redo1->isEnabled());
  QVERIFY(!ui.UndoLastSave1->isEnabled());
  QCOMPARE(ui.Reload1->shortcut(), QKeySequence(Qt::Key_F5));
  QVERIFY(!ui.Reload1->isEnabled());  // nothing changed on disk
  QCOMPARE(ui.Open1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  QCOMPARE(ui.Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  QVERIFY(!ui.OpenRecent1->isEnabled());  // nothing opened yet
  QVERIFY(ui.Extract1->shortcut().isEmpty());
  QCOMPARE(ui.Extract1->text(), QString("Extract.."));
  QCOMPARE(ui.Save1->text(), QString("&Save.."));
  QCOMPARE(ui.Save1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  // An action's shortcut works only if the action belongs to a widget. Save is in no menu, so it
  // has to be added to the form itself, or Ctrl+S would do nothing.
  QVERIFY(form.actions().contains(ui.Save1));
  // A disabled action ignores its shortcut, so the hidden command has to stay enabled.
  QVERIFY(ui.Save1->isEnabled());
  QVERIFY(!ui.Close1->isEnabled());
  QVERIFY(!ui.CloseAll1->isEnabled());
  QVERIFY(ui.Exit1->isEnabled());
}

// Here count covers a table's own columns with the three file columns at their end, but not the
// computed ones. For units, 53 means columns 0 to 52, and the five computed columns start at 53.
void MainFormTest::listViewColumns_data() {
  QTest::addColumn<QString>("tab");
  QTest::addColumn<int>("count");
  QTest::addColumn<QStringList>("first");
  QTest::addColumn<QString>("lastOwn");
  QTest::addColumn<QStringList>("computed");
  const QStringList extras{"ParentFile", "UnPackedFile", "PFileSize"};
  QTest::newRow("units") << "Units" << 53 << QStringList{"UnitNumber", "UnitName", "Name"} << "ai_limit"
                         << QStringList{"@DPS", "@MaxRange", "@DPSPerMetal", "@HPPerMetal", "@BuildSeconds"};
  QTest::newRow("weapons") << "Weapons" << 14 << QStringList{"ID", "SName", "Name"} << "metalpershot"
                           << QStringList{"@DPS"};
  // The smallest table shows how the checks fit together: of 7 columns, 0 to 2 are the first
  // captions, 3 is the last own one and 4 to 6 are the file columns. With no computed columns,
  // nothing may follow.
  QTest::newRow("download") << "Download" << 7 << QStringList{"UnitMenu", "Menu", "Button"} << "UnitName"
                            << QStringList{};
  QTest::newRow("corpses") << "Corpses" << 19 << QStringList{"SName", "World", "description"} << "seqnamereclamate"
                           << QStringList{};
}

void MainFormTest::listViewColumns() {
  QFETCH(QString, tab);
  QFETCH(int, count);
  QFETCH(QStringList, first);
  QFETCH(QString, lastOwn);
  QFETCH(QStringList, computed);
  FormFixture fixture;
  const QStringList captions = HeaderCaptions(fixture.Controls.ViewOnTab(tab));
  // The computed columns come after the table's own.
  QCOMPARE(captions.mid(count), computed);
  QCOMPARE(captions.mid(0, 3), first);
  // The last three of the count are the file columns, so the table's last own caption is the
  // fourth from the end: for weapons 14 - 4 = 10.
  QCOMPARE(captions[count - 4], lastOwn);
  QCOMPARE(captions.mid(count - 3, 3), QStringList({"ParentFile", "UnPackedFile", "PFileSize"}));
}

// The sound table is set up differently from the other four: its weapon columns come after the
// file columns, and its widths are fixed numbers of pixels instead of being fitted to the text.
void MainFormTest::soundViewColumns() {
  FormFixture fixture;
  QTableView* sounds = fixture.Controls.SoundView;
  QCOMPARE(HeaderCaptions(sounds),
           QStringList({"Id", "UnitName", "Name", "Description", "Side", "Version", "ObjectName", "Designation",
                        "ParentFile", "UnpackedFile", "PFileSize", "Weapon1", "Weapon2", "Weapon3"}));
  const QList<int> widths{40, 80, 80, 80, 40, 50, 80, 80, 116, 80, 80, 50, 50, 50};
  for (int column = 0; column < widths.size(); ++column) {
    QCOMPARE(sounds->columnWidth(column), widths[column]);
  }
  QCOMPARE(sounds->model()->rowCount(), 0);
}

// No archive is opened here, so only the caption can decide the width of the first column.
void MainFormTest::firstColumnFitsItsCaptionBeforeAnyArchive() {
  FormFixture fixture;
  for (QTableView* view : {fixture.Controls.UnitView, fixture.Controls.WeaponView, fixture.Controls.DownloadView,
                           fixture.Controls.CorpseView}) {
    QHeaderView* header = view->horizontalHeader();
    // Exactly what the header text needs: not the stretch it had as the only column.
    QCOMPARE(header->sectionSize(0), header->sectionSizeHint(0));
  }
}

// Each row gives an outer window size and where the controls must then be. For a client area W
// wide and H high, the main panel is W by H - 31 and the editor W - 14 by H - 151. At 552 x 400
// that makes 552 x 369 and 538 x 249.
void MainFormTest::resize_data() {
  QTest::addColumn<QSize>("outer");
  QTest::addColumn<QRect>("mainPanel");
  QTest::addColumn<QSize>("pageControl");
  QTest::addColumn<QRect>("panel1");
  QTest::addColumn<QRect>("panel2");
  QTest::addColumn<QRect>("memo");
  QTest::addColumn<QPoint>("save");
  QTest::addColumn<QPoint>("cancel");

  // The outer size of 560 x 446 less the frame of 8 x 46 leaves the client area of 552 x 400.
  QTest::newRow("design size") << QSize(560, 446) << QRect(0, 2, 552, 369) << QSize(546, 363) << QRect(0, 374, 105, 25)
                               << QRect(106, 374, 443, 25) << QRect(0, 24, 538, 249) << QPoint(184, 292)
                               << QPoint(279, 292);
  // One pixel more than the design width moves several controls by more than one. Save goes from
  // 184 to 180, and Panel1 starts at 1 and is 104 wide instead of 105. The wider rows fit (W -
  // 192) / 2 for Save, rounded down: 553 gives 180 and 792 gives 300.
  QTest::newRow("one pixel wider") << QSize(561, 446) << QRect(0, 2, 553, 369) << QSize(547, 363)
                                   << QRect(1, 374, 104, 25) << QRect(106, 374, 445, 25) << QRect(0, 24, 539, 249)
                                   << QPoint(180, 292) << QPoint(275, 292);
  QTest::newRow("client 792 x 554") << QSize(800, 600) << QRect(0, 2, 792, 523) << QSize(786, 517)
                                    << QRect(1, 528, 104, 25) << QRect(106, 528, 684, 25) << QRect(0, 24, 778, 403)
                                    << QPoint(300, 446) << QPoint(395, 446);
  // Only the width grows here: the places across match the row above, and the heights match the
  // design size.
  QTest::newRow("wide and low") << QSize(800, 446) << QRect(0, 2, 792, 369) << QSize(786, 363) << QRect(1, 374, 104, 25)
                                << QRect(106, 374, 684, 25) << QRect(0, 24, 778, 249) << QPoint(300, 292)
                                << QPoint(395, 292);
  // Narrower or lower than the design size, the window stops at it: nothing is cut off.
  QTest::newRow("narrow and high") << QSize(500, 600) << QRect(0, 2, 552, 523) << QSize(546, 517)
                                   << QRect(0, 528, 105, 25) << QRect(106, 528, 443, 25) << QRect(0, 24, 538, 403)
                                   << QPoint(184, 446) << QPoint(279, 446);
  // Both sides are below the least size, so each expected value equals that of the design size
  // row.
  QTest::newRow("smaller than design") << QSize(300, 200) << QRect(0, 2, 552, 369) << QSize(546, 363)
                                       << QRect(0, 374, 105, 25) << QRect(106, 374, 443, 25) << QRect(0, 24, 538, 249)
                                       << QPoint(184, 292) << QPoint(279, 292);
}

void MainFormTest::resize() {
  QFETCH(QSize, outer);
  QFETCH(QRect, mainPanel);
  QFETCH(QSize, pageControl);
  QFETCH(QRect, panel1);
  QFETCH(QRect, panel2);
  QFETCH(QRect, memo);
  QFETCH(QPoint, save);
  QFETCH(QPoint, cancel);
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  // Start from another layout, so that the rules must put every control back.
  ShowWithOuterSize(form, 900, 700);
  // The second call sets the size under test. Controls that only moved when growing, or kept a
  // place from 900 x 700, would fail here.
  ShowWithOuterSize(form, outer.width(), outer.height());

  QCOMPARE(ui.MainPanel->geometry(), mainPanel);
  QCOMPARE(ui.MainPanelControl->size(), pageControl);
  QCOMPARE(ui.Panel1->geometry(), panel1);
  QCOMPARE(ui.Panel2->geometry(), panel2);
  QCOMPARE(ui.EditMemo->geometry(), memo);
  // The buttons keep their size of 75 x 25 in each layout; only their corner comes from the data
  // row.
  QCOMPARE(ui.EditSave->geometry(), QRect(save, QSize(75, 25)));
  QCOMPARE(ui.EditCancel->geometry(), QRect(cancel, QSize(75, 25)));
  QCOMPARE(ui.EditSheetLabel->pos(), QPoint(4, 4));
  // The find bar keeps to the buttons' row, right of "Cancel", ending with the editor.
  QCOMPARE(ui.EditFindBar->y(), save.y());
  // Both edges are compared with right(), which is one less than x plus width, so the two sides
  // count in the same way.
  QCOMPARE(ui.EditFindBar->geometry().right(), memo.right());
  // Cancel is 75 wide, so this is its right edge, and the bar must not cover it.
  QVERIFY(ui.EditFindBar->x() > cancel.x() + 75);
  // The line on top is 2 pixels high and as wide as the client area, which is why the main panel
  // starts at y = 2.
  QCOMPARE(ui.Bevel1->geometry(), QRect(0, 0, form.centralWidget()->width(), 2));
}

void MainFormTest::openTwoArchivesLoadsInOrderAndListsOnce() {
  FormFixture fixture;
  const QString first = fixture.Archive("first.ufo", UnitsNamed({"BBB", "DDD"}));
  const QString second =
      fixture.Archive("second.hpi", {{"units\\CCC.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "CCC"}})},
                                     {"units\\AAA.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "AAA"}})},
                                     {"weapons\\VELBEAMS.TDF",
                                      Section("VEL_PULSE", {{"ID", "3"}}) + Section("VEL_LANCE", {{"ID", "4"}})}});
  // Checks the model's answers whenever it signals a change, and reports a broken rule as a
  // failure of this test.
  QAbstractItemModelTester tester(fixture.Controls.UnitView->model(),
                                  QAbstractItemModelTester::FailureReportingMode::QtTest);
  // The spies are set before the archives are opened, so that they count the resets of this one
  // pick.
  QSignalSpy unitResets(fixture.Controls.UnitView->model(), &QAbstractItemModel::modelReset);
  QSignalSpy weaponResets(fixture.Controls.WeaponView->model(), &QAbstractItemModel::modelReset);

  fixture.PickAndOpen({first, second});

  // The list keeps the full paths in the order they were picked.
  QCOMPARE(fixture.Work.OpenedArchives, std::optional<LineList>(LineList{first.toStdString(), second.toStdString()}));
  // The first archive's entries come before the second's in the table.
  QCOMPARE(fixture.Work.UnitFiles.Count, 4);
  QCOMPARE(fixture.Work.UnitFiles.Files[0].ParentFile, first.toStdString());
  QCOMPARE(fixture.Work.UnitFiles.Files[1].ParentFile, first.toStdString());
  QCOMPARE(fixture.Work.UnitFiles.Files[2].ParentFile, second.toStdString());
  // The views take in the whole pick at once, sorted by the first column.
  QCOMPARE(unitResets.size(), 1);
  QCOMPARE(weaponResets.size(), 1);
  const int unitName = FormFixture::ColumnNamed(fixture.Controls.UnitView, "UnitName");
  // CCC stays before AAA because the sort does not reorder equal keys: neither the name nor the
  // file path breaks the tie.
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, unitName),
           QStringList({"BBB", "DDD", "CCC", "AAA"}));  // equal UnitNumbers: order kept
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.WeaponView, 1), QStringList({"VEL_PULSE", "VEL_LANCE"}));
  QVERIFY(fixture.Controls.Close1->isEnabled());
  QVERIFY(fixture.Controls.CloseAll1->isEnabled());
  QVERIFY(fixture.Dialogs.Messages.isEmpty());
}

void MainFormTest::openRepeatedPickLoadsOnlyNewArchives() {
  FormFixture fixture;
  const QString a = fixture.Archive("a.ufo", UnitsNamed({"AAA"}));
  const QString b = fixture.Archive("b.ufo", UnitsNamed({"BBB"}));
  const QString c = fixture.Archive("c.ufo", UnitsNamed({"CCC"}));
  fixture.PickAndOpen({a});
  // Set after the first open, so that it counts only what the repeated pick does.
  QSignalSpy resets(fixture.Controls.UnitView->model(), &QAbstractItemModel::modelReset);
  fixture.Controls.UnitView->selectRow(0);

  fixture.PickAndOpen({a});
  QCOMPARE(fixture.Controls.UnitView->model()->rowCount(), 1);
  // A model reset clears the selection, so no reset is what keeps the user's row selected.
  QCOMPARE(resets.size(), 0);  // nothing listed again: the selection stays
  QCOMPARE(fixture.Controls.UnitView->selectionModel()->selectedRows().size(), 1);

  // Two opened before, then a new one: the new one moves up and is kept.
  fixture.PickAndOpen({b});
  fixture.PickAndOpen({a, b, c});
  QCOMPARE(fixture.Controls.UnitView->model()->rowCount(), 3);
  // The two archives opened earlier are dropped from the pick, and c is added behind them.
  QCOMPARE(*fixture.Work.OpenedArchives, (LineList{a.toStdString(), b.toStdString(), c.toStdString()}));
  // One dialog for each pick: a, a again, b, and then the three together. A pick that loads
  // nothing still showed its dialog.
  QCOMPARE(fixture.Dialogs.DialogsShown, 4);
  QVERIFY(fixture.Dialogs.Messages.isEmpty());
}

void MainFormTest::openOtherSpellingOfAnOpenArchiveIsDropped() {
  FormFixture fixture;
  const QString archive = fixture.Archive("Mod.ufo", UnitsNamed({"AAA"}));
  // Another spelling of the same archive, as a name typed in the dialog could give: it
  // is the same file, so its rows are listed once.
  const QString otherCase = fixture.PathOf("MOD.ufo");
  // Makes a link named MOD.ufo that leads to Mod.ufo. The two names can exist side by side only on
  // a disk that tells upper and lower case apart, and link() fails if the name is already taken.
  QVERIFY(QFile::link(archive, otherCase));
  fixture.PickAndOpen({archive});
  fixture.PickAndOpen({otherCase});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList({"AAA"}));
  // The spelling used first is the one that stays in the list.
  QCOMPARE(*fixture.Work.OpenedArchives, LineList{archive.toStdString()});
}

void MainFormTest::openFailedArchiveIsTriedAgain() {
  FormFixture fixture;
  const QString damaged = fixture.PathOf("damaged.ufo");
  {
    // The file object lives only in this block: leaving it closes the file, so the bytes are on
    // disk before the archive is opened.
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not an archive");
  }
  const QString good = fixture.Archive("good.ufo", UnitsNamed({"AAA"}));
  // The damaged archive comes first, so this also shows that its failure does not stop the good
  // one after it.
  fixture.PickAndOpen({damaged, good});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"AAA"});
  QCOMPARE(fixture.Dialogs.Messages, QStringList{"Could not open " + damaged + ": the file is not a Veldrane archive"});

  // Repaired since: an archive that did not open is not counted as opened, so picking it
  // again loads it.
  QFile::remove(damaged);
  fixtures::WriteArchive(damaged.toStdString(), UnitsNamed({"ZZZ"}));
  fixture.PickAndOpen({damaged});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList({"AAA", "ZZZ"}));
  // The list follows the order in which archives were opened with success, so the repaired one
  // comes last although it was picked first.
  QCOMPARE(*fixture.Work.OpenedArchives, (LineList{good.toStdString(), damaged.toStdString()}));
}

// A cancelled dialog must leave the state of a new window: no list of archives and nothing to
// close.
void MainFormTest::openCancelledChangesNothing() {
  FormFixture fixture;
  fixture.Controls.Open1->trigger();  // no pick queued: the dialog is cancelled
  QCOMPARE(fixture.Dialogs.DialogsShown, 1);
  QVERIFY(!fixture.Work.OpenedArchives.has_value());
  QVERIFY(!fixture.Controls.Close1->isEnabled());
}

void MainFormTest::columnsFitTheirCellsAfterOpening() {
  FormFixture fixture;
  std::vector<FixtureEntry> files = UnitsNamed({"A", "A MUCH LONGER UNIT NAME THAN ANY CAPTION"});
  // Widths are measured in pixels and not in characters: the wide letters of the UnitName and the
  // many narrow ones of the Name try both cases.
  files.push_back({"units\\WIDE.FBI",
                   UnitText({{"UnitNumber", "2"}, {"UnitName", "WWWWWWWW"}, {"Name", "iiiiiiiiiiiiiiiiii"}})});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  // The table has to be in front and the window exposed before the open, so that the columns are
  // fitted to a viewport of its real size.
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  fixture.PickAndOpen({fixture.Archive("fit.ufo", files)});

  QTableView* view = ui.UnitView;
  const int columns = view->model()->columnCount();
  // The two columns that stay in sight (number and name) take at most a third of the
  // table; the long name is cut short there, and whole in its tooltip.
  const int frozenWidth = view->columnWidth(0) + view->columnWidth(1);
  // The limit is a third of the viewport or what the two captions need, whichever is more. With a
  // viewport of 540 that is 180, unless the captions together ask for more.
  QVERIFY2(frozenWidth <= std::max(view->viewport()->width() / 3, view->horizontalHeader()->sectionSizeHint(0) +
                                                                      view->horizontalHeader()->sectionSizeHint(1)),
           qPrintable(QString("%1 of %2").arg(frozenWidth).arg(view->viewport()->width())));
  // The row is looked up by its text because the table is sorted, so the order of the files does
  // not give the row number.
  const int longName = FormFixture::ColumnTexts(view, 1).indexOf("A MUCH LONGER UNIT NAME THAN ANY CAPTION");
  QCOMPARE(view->model()->index(longName, 1).data(Qt::ToolTipRole).toString(),
           QString("A MUCH LONGER UNIT NAME THAN ANY CAPTION"));
  // Starts after the two columns that stay in sight and stops before the last, which stretches;
  // neither has an exact width to compare. The cast is needed because sizeHintForColumn is
  // protected in QTableView but public in its base class.
  for (int column = 2; column < columns - 1; ++column) {
    // Exactly the wider of what the header and the widest cell ask, so nothing is cut.
    const int fitted = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                view->horizontalHeader()->sectionSizeHint(column));
    QVERIFY2(view->columnWidth(column) == fitted,
             qPrintable(QString("column %1: %2, not %3").arg(column).arg(view->columnWidth(column)).arg(fitted)));
  }
  // The last column also reaches the right edge of the view.
  QVERIFY(view->columnViewportPosition(columns - 1) + view->columnWidth(columns - 1) >= view->viewport()->width());
  // The report view keeps the same widths that the screen shows.
  for (int column = 0; column < columns; ++column) {
    // Two places hold a width for each column, the view on screen and the report view in Work.
    // They have to agree for each column, the limited and the stretched ones included.
    QCOMPARE(view->columnWidth(column), fixture.Work.UnitView.ColumnWidth(column));
  }
}

// The table in front paints first with columns fitted to a sample of its rows; right
// after, its columns fit every row, the few long values among hundreds included.
void MainFormTest::longTableInFrontFitsEveryRowAfterItsFirstPaint() {
  // The window is shown with the weapon table in front before the archive is opened, because what
  // is tested happens after the table's first paint.
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  std::string text = "// Veldrane beams\r\n";
  for (int id = 1; id <= 2000; ++id) {
    // Long values on one row among thousands, as a sample may skip it.
    const bool longer = id == 1235;
    // Row 1235 has a long model name and the Range 1001235, against "VELBEAM" and "400" in the
    // others. It is the only row that makes these two columns wide, so a width taken from rows
    // without it comes out too small.
    text +=
        Section("VEL_BEAM" + std::to_string(id), {{"ID", std::to_string(id)},
                                                  {"model", longer ? "VELBEAM_MODEL_OF_A_MUCH_LONGER_NAME" : "VELBEAM"},
                                                  {"Range", longer ? std::to_string(1000000 + id) : "400"},
                                                  {"reloadtime", "1.5"}});
  }
  fixture.PickAndOpen({fixture.Archive("beams.ufo", {{"weapons\\VELBEAMS.TDF", text}})});

  QTableView* view = ui.WeaponView;
  // Makes sure that all sections were read. With fewer rows a sample could cover the whole table,
  // and the test would prove nothing.
  QCOMPARE(view->model()->rowCount(), 2000);
  const int columns = view->model()->columnCount();
  for (const char* caption : {"model", "Range"}) {
    const int column = FormFixture::ColumnNamed(view, caption);
    // The exact fit holds only for columns after the first two and before the last, so both
    // captions must lie between them.
    QVERIFY(column >= 2 && column < columns - 1);
    // Exactly the wider of what the header and the widest cell ask, so nothing is cut.
    const int fitted = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column),
                                view->horizontalHeader()->sectionSizeHint(column));
    QVERIFY2(view->columnWidth(column) == fitted,
             qPrintable(QString("%1: %2, not %3").arg(caption).arg(view->columnWidth(column)).arg(fitted)));
  }
  // The widths set after the first paint must also have reached the report view.
  for (int column = 0; column < columns; ++column) {
    QCOMPARE(view->columnWidth(column), fixture.Work.WeaponView.ColumnWidth(column));
  }
}

// A table behind another tab at the open still fits its first columns to the width it
// shows with when its tab comes to the front.
void MainFormTest::columnsBehindAnotherTabFitTheWidthTheyShowWith() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  // The window is made wide enough for both first columns to fit in a third of the table, so that
  // the limit on their width does not come into play.
  form.resize(900, 600);
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  fixture.PickAndOpen({fixture.Archive("behind.ufo", UnitsNamed({"A", "WWWWWWWWWWWW"}))});

  // The table gets its real width only now, after the archive was opened and its columns were
  // first fitted.
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QTableView* view = ui.UnitView;
  const int nameWidth = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(1);
  // Both first columns fit well within a third of this table: nothing is cut.
  QVERIFY(view->horizontalHeader()->sectionSizeHint(0) + nameWidth < view->viewport()->width() / 3);
  // The column may be wider than its widest cell, as the caption can ask for more, but it must not
  // be narrower.
  QVERIFY2(view->columnWidth(1) >= nameWidth, qPrintable(QString("%1 of %2").arg(view->columnWidth(1)).arg(nameWidth)));
}

void MainFormTest::sortBySecondColumn() {
  FormFixture fixture;
  std::vector<FixtureEntry> files;
  // The numbers and the names run in different orders, so the test can tell a sort by one column
  // from a sort by the other.
  for (const auto& [number, name] : {std::pair{"1", "CHARLIE"}, {"2", "alpha"}, {"3", "Bravo"}}) {
    files.push_back({std::string("units\\") + name + ".FBI", UnitText({{"UnitNumber", number}, {"UnitName", name}})});
  }
  fixture.PickAndOpen({fixture.Archive("sort.ufo", files)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  QAbstractItemModelTester tester(ui.UnitView->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Before any click the table is sorted by UnitNumber, which gives 1, 2, 3.
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList({"CHARLIE", "alpha", "Bravo"}));

  ClickHeader(ui.UnitView, 1);
  QCOMPARE(fixture.Work.UnitSortColumn, std::uint16_t{1});
  // Upper and lower case count as equal here. An order by character code would put "alpha" last,
  // behind "Bravo" and "CHARLIE".
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList({"alpha", "Bravo", "CHARLIE"}));
  // Whole rows move with the sorted column: "alpha" came with number 2, "Bravo" with 3 and
  // "CHARLIE" with 1.
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 0), QStringList({"2", "3", "1"}));
}

void MainFormTest::sortSameHeaderTwiceKeepsAscendingOrder() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("twice.ufo", UnitsNamed({"BBB", "CCC", "AAA"}))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  ClickHeader(ui.UnitView, 1);
  // The second click sorts by the same column once more and does not turn the order round.
  ClickHeader(ui.UnitView, 1);
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, 1), QStringList({"AAA", "BBB", "CCC"}));
  QVERIFY(!ui.UnitView->horizontalHeader()->isSortIndicatorShown());
}

void MainFormTest::sortNumbersAsText() {
  FormFixture fixture;
  std::vector<FixtureEntry> files;
  for (const char* cost : {"9", "100", "25"}) {
    // All units share one UnitNumber, so only the click on the cost column can bring them into the
    // expected order.
    files.push_back({std::string("units\\U") + cost + ".FBI",
                     UnitText({{"UnitNumber", "7"}, {"UnitName", std::string("U") + cost}, {"BuildCostMetal", cost}})});
  }
  fixture.PickAndOpen({fixture.Archive("numbers.ufo", files)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const int cost = FormFixture::ColumnNamed(ui.UnitView, "BuildCostMetal");
  ClickHeader(ui.UnitView, cost);
  // Compared as text, the first character decides: "1", "2", "9". By value the order would be 9,
  // 25, 100. The toggle for sorting by value is off in a new window.
  QCOMPARE(FormFixture::ColumnTexts(ui.UnitView, cost), QStringList({"100", "25", "9"}));
}

void MainFormTest::sortAgainAfterAnotherOpen() {
  FormFixture fixture;
  // Builds the same file path with different sections for each archive. Both archives thus hold a
  // weapons\VELBEAMS.TDF, and the sections of both must be listed.
  const auto weapons = [](std::vector<std::pair<std::string, std::string>> sections) {
    std::string text;
    for (const auto& [name, model] : sections) text += Section(name, {{"ID", "1"}, {"model", model}});
    return std::vector<FixtureEntry>{{"weapons\\VELBEAMS.TDF", text}};
  };
  fixture.PickAndOpen({fixture.Archive("first.ufo", weapons({{"A", "zeta"}, {"B", "beta"}}))});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Column 3 holds the model, and every ID is 1, so a list sorted by ID would still stand in the
  // order of loading.
  ClickHeader(ui.WeaponView, 3);
  QCOMPARE(fixture.Work.WeaponSortColumn, std::uint16_t{3});
  QCOMPARE(FormFixture::ColumnTexts(ui.WeaponView, 3), QStringList({"beta", "zeta"}));

  fixture.PickAndOpen({fixture.Archive("second.ufo", weapons({{"C", "alpha"}, {"D", "gamma"}}))});
  // The chosen column stays in force after another open: the new rows are sorted in among the old
  // ones instead of being added at the end.
  QCOMPARE(FormFixture::ColumnTexts(ui.WeaponView, 3), QStringList({"alpha", "beta", "gamma", "zeta"}));
}

void MainFormTest::sortViewsAreIndependent() {
  FormFixture fixture;
  std::vector<FixtureEntry> files = UnitsNamed({"BBB", "AAA"});
  files.push_back({"weapons\\VELBEAMS.TDF",
                   Section("X", {{"ID", "2"}, {"Name", "a"}}) + Section("Y", {{"ID", "1"}, {"Name", "b"}})});
  fixture.PickAndOpen({fixture.Archive("both.ufo", files)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Taken before the click, so that the check after it can show that this table was not touched.
  const QStringList weaponOrder = FormFixture::ColumnTexts(ui.WeaponView, 1);

  ClickHeader(ui.UnitView, 1);
  QCOMPARE(fixture.Work.UnitSortColumn, std::uint16_t{1});
  QCOMPARE(fixture.Work.WeaponSortColumn, std::uint16_t{0});
  QCOMPARE(fixture.Work.DownloadSortColumn, std::uint16_t{0});
  QCOMPARE(fixture.Work.CorpseSortColumn, std::uint16_t{0});
  QCOMPARE(FormFixture::ColumnTexts(ui.WeaponView, 1), weaponOrder);
  // X comes first in the file, so this order also shows that the weapons were sorted by ID when
  // they were opened.
  QCOMPARE(weaponOrder, QStringList({"Y", "X"}));  // by ID, "1" before "2"
}

void MainFormTest::unitViewClickShowsUnitName() {
  FormFixture fixture;
  // The second unit has a Name but no UnitName, to show that the panel does not fall back on the
  // other one.
  std::vector<FixtureEntry> files = {{"units\\ONE.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "VELSCOUT"}})},
                                     {"units\\TWO.FBI", UnitText({{"UnitNumber", "2"}, {"Name", "No unit name"}})},
                                     {"weapons\\VELBEAMS.TDF", Section("VEL_PULSE", {{"ID", "1"}})}};
  fixture.PickAndOpen({fixture.Archive("click.ufo", files)});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  ClickRow(ui.UnitView, 0);
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  // Without a selected row nothing changes.
  ui.UnitView->clearSelection();
  // The handler is called directly, since a click on a row would select it again.
  form.UnitViewClick();
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  // Clicks on other views leave the status panels alone.
  ui.MainPanelControl->setCurrentWidget(ui.WeaponSheet);
  ClickRow(ui.WeaponView, 0);
  QCOMPARE(ui.Panel1->text(), QString("VELSCOUT"));

  // A unit without a UnitName empties the panel.
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  // Row 1 is the unit with UnitNumber 2, as the table is sorted by number.
  ClickRow(ui.UnitView, 1);
  // The panel is emptied, so the name of the unit clicked before does not stay beside the new row.
  QCOMPARE(ui.Panel1->text(), QString());
}

void MainFormTest::statusBarCountsDefinitionsAndArchives() {
  FormFixture fixture;
  const QString damaged = fixture.PathOf("damaged.ufo");
  {
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is not an archive");
  }
  std::vector<FixtureEntry> files = UnitsNamed({"VELSCOUT", "VELTANK"});
  files.push_back({"weapons\\VELBEAMS.TDF", Section("VEL_PULSE", {{"ID", "1"}}) + Section("VEL_LANCE", {{"ID", "2"}})});
  files.push_back({"features\\corpses\\DEAD.TDF", Section("VELSCOUT_DEAD", {{"world", "all"}})});
  // The damaged archive is part of the pick but must not count as open, so the bar says 1 archive.
  fixture.PickAndOpen({fixture.Archive("mod.ufo", files), damaged});
  // Turns a UTF-16 literal into a QString, so that the dots between the counts compare exactly.
  const auto dotted = [](const char16_t* text) { return QString::fromUtf16(text); };
  // A count of one takes the singular, "1 corpse" and "1 archive open", while zero takes the
  // plural, "0 build menus".
  QCOMPARE(fixture.Controls.Panel2->text(),
           dotted(u"2 units \u00B7 2 weapons \u00B7 0 build menus \u00B7 1 corpse \u00B7 1 archive open"));

  fixture.PickAndOpen({fixture.Archive("more.ufo", UnitsNamed({"VELWING"}))});
  // The counts are totals over all open archives: 2 units and 1 more make 3, and the weapons and
  // the corpse of the first stay counted.
  QCOMPARE(fixture.Controls.Panel2->text(),
           dotted(u"3 units \u00B7 2 weapons \u00B7 0 build menus \u00B7 1 corpse \u00B7 2 archives open"));
}

void MainFormTest::errorInHandlerReachesMessageBox() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", UnitsNamed({"ONE"}))});
  fixture.Controls.MainPanelControl->setCurrentWidget(fixture.Controls.UnitSheet);
  // A handler that runs out of memory part way: its dialog raises the error.
  fixture.Dialogs.DialogScripts.push_back([](QDialog&) -> bool { throw std::bad_alloc(); });
  // The command shows its dialog, whose script throws, so the exception leaves the handler part
  // way. It has to be caught and turned into a message before it gets through to this call, or the
  // test would end here.
  fixture.Controls.ChangeValues1->trigger();
  QCOMPARE(fixture.Dialogs.Messages, QStringList{"Out of memory"});
  // The program goes on and takes the next command.
  fixture.PickAndOpen({fixture.Archive("next.ufo", UnitsNamed({"TWO"}))});
  // Still the one message from before: the second open went through without an error.
  QCOMPARE(fixture.Dialogs.Messages.size(), 1);
  QCOMPARE(fixture.Controls.UnitView->model()->rowCount(), 2);
}

// No fixed size of a table empties the window: 1,500 units of one archive and 700 of
// another are all listed, and so are 2,100 corpses of one archive.
void MainFormTest::tablesGrowAsTheArchivesNeed() {
  FormFixture fixture;
  // Makes count units numbered from first, so units(0, 1500) ends at 1499 and units(1500, 700)
  // goes on from 1500 to 2199. No number or file name occurs twice between the two archives.
  const auto units = [](int first, int count) {
    std::vector<FixtureEntry> files;
    for (int unit = first; unit < first + count; ++unit) {
      const std::string n = std::to_string(unit);
      files.push_back({"units\\VELU" + n + ".FBI", UnitText({{"UnitNumber", n}, {"UnitName", "VELU" + n}})});
    }
    return files;
  };
  std::vector<FixtureEntry> first = units(0, 1500);
  for (int i = 0; i < 2100; ++i) {
    first.push_back({"features\\corpses\\C" + std::to_string(i) + ".TDF",
                     Section("C" + std::to_string(i), {{"world", "all"}})});
  }
  fixture.PickAndOpen({fixture.Archive("a.ufo", first), fixture.Archive("b.hpi", units(1500, 700))});
  // Checked first, since a message here would explain why rows are missing below.
  QCOMPARE(fixture.Dialogs.Messages, QStringList{});
  // The rows of both archives together: 1500 + 700.
  QCOMPARE(fixture.Controls.UnitView->model()->rowCount(), 2200);
  QCOMPARE(fixture.Controls.CorpseView->model()->rowCount(), 2100);
}

// A file that cannot be read as a definition is named, and everything else is listed.
void MainFormTest::lineTooLongSkipsOnlyItsFile() {
  FormFixture fixture;
  // Longer than the limit of 65,535 characters that the message names, with the key still to come
  // in front of it.
  const std::string longLine(70000, 'x');
  const QString bad =
      fixture.Archive("long.ufo", {{"units\\ONE.FBI", UnitText({{"UnitNumber", "1"}, {"UnitName", "ONE"}})},
                                   {"features\\corpses\\DEAD.TDF", Section("DEAD", {{"description", longLine}})},
                                   {"features\\corpses\\HEAP.TDF", Section("HEAP", {{"world", "all"}})}});
  fixture.PickAndOpen({bad});
  // The message names both the file inside the archive and the archive itself, so that the user
  // can find it.
  QCOMPARE(fixture.Dialogs.Messages,
           QStringList{"Range check error: a line longer than 65,535 characters in features\\corpses\\DEAD.TDF of " +
                       bad + "\nThat file is not listed."});
  // The unit comes before the bad file in the archive and HEAP after it, so together they show
  // that reading went on past the error.
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.UnitView, 1), QStringList{"ONE"});
  QCOMPARE(FormFixture::ColumnTexts(fixture.Controls.CorpseView, 0), QStringList{"HEAP"});
}

void MainFormTest::ctrlSRunsHiddenSaveCommand() {
  FormFixture fixture;
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  form.show();
  // Shortcuts are matched only in the active window, so being visible is not enough here.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QSignalSpy saves(ui.Save1, &QAction::triggered);
  // Extract is a hidden command as well; this spy shows that the key runs Save alone.
  QSignalSpy extracts(ui.Extract1, &QAction::triggered);
  QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(saves.size(), 1);
  QCOMPARE(extracts.size(), 0);
}

void MainFormTest::exitEndsEventLoop() {
  FormFixture fixture;
  fixture.Form->show();
  // A timer of 0 fires once the event loop runs. Triggered directly, Exit would come before exec()
  // and there would be no loop for it to end.
  QTimer::singleShot(0, fixture.Controls.Exit1, &QAction::trigger);
  QTimer failed;  // ends the loop only if Exit did not
  failed.setSingleShot(true);
  // Ends the loop with code 1 after five seconds, so a failed Exit shows as a wrong result below
  // instead of a test that never finishes.
  connect(&failed, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  failed.start(5000);
  // The code tells who ended the loop: 0 is the Exit command, 1 the timer.
  QCOMPARE(QCoreApplication::exec(), 0);
}

// Supplies the main function with a QApplication and runs each private slot as a test, or once for
// each row if it has a _data function.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
