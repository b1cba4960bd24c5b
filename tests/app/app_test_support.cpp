/*
 * Searches a main window for its controls, answers its dialogs from queues and drives its menus,
 * headers and event loop. The lookups share one pattern: a loop returns the first match, and a
 * search that finds nothing passes null to Found, which ends the program with a message. Ui's
 * constructor runs these lookups once and stores the pointers. FormFixture ties the parts
 * together: a test queues answers in ScriptedDialogs, triggers an action of Ui, and the window
 * takes the answers while the action runs. Answers therefore have to be queued before the action
 * that needs them.
 */
#include "tests/app/app_test_support.h"

#include <type_traits>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/archives/disk_change_bar.h"

namespace marrowick::apptest {

namespace {

// Ends the program, naming what a user would look for, when it is not there: a changed
// caption fails every test at once rather than as a null pointer somewhere later.
template <typename Control>
Control* Found(Control* control, const QString& what) {
  if (control == nullptr) qFatal("The window shows no %s", qPrintable(what));
  return control;
}

// The menu of the bar (or the submenu of menu) titled title.
QMenu* MenuTitled(const QWidget& parent, const QString& title) {
  for (QAction* action : parent.actions()) {
    // Captions are compared with their mnemonic marker, so "&File" matches here and "File" does
    // not.
    if (action->menu() != nullptr && action->text() == title) return Found(action->menu(), "menu " + title);
  }
  // A bare nullptr gives the template nothing to deduce from, so the control's type is named. The
  // call does not return.
  return Found<QMenu>(nullptr, "menu " + title);
}

// The item of parent's actions captioned caption, or, with a shortcut, the one that
// has it (Undo and Redo name their step in their caption).
QAction* ItemOf(const QWidget& parent, const QString& caption, const QKeySequence& shortcut = {}) {
  for (QAction* action : parent.actions()) {
    // When a shortcut is given the caption is not compared at all; it then serves only to name the
    // item in the failure message.
    if (shortcut.isEmpty() ? action->text() == caption : action->shortcut() == shortcut) return action;
  }
  return Found<QAction>(nullptr, "item " + caption);
}

// The sheet of pages whose tab reads title, or begins with it followed by a count.
QWidget* SheetTitled(const QTabWidget& pages, const QString& title) {
  for (int i = 0; i < pages.count(); ++i) {
    const QString text = pages.tabText(i);
    // The count must follow a space and a parenthesis: "Units (3)" matches "Units", while "Units2"
    // does not.
    if (text == title || text.startsWith(title + " (")) return pages.widget(i);
  }
  return Found<QWidget>(nullptr, "tab " + title);
}

// The first control of class Control inside parent for which holds(control) is true.
template <typename Control>
Control* Inside(
    const QWidget& parent, const QString& what,
    const std::function<bool(const Control&)>& holds = [](const Control&) { return true; }) {
  // findChildren searches the whole tree below parent, not just its direct children, so a caller
  // that needs one level must say so in holds.
  for (Control* control : parent.findChildren<Control*>()) {
    if (holds(*control)) return control;
  }
  return Found<Control>(nullptr, what);
}

// The control of class Control that box holds itself (a table's frozen columns are the
// table's own).
template <typename Control>
Control* InBox(const QGroupBox& box) {
  // Gives null when the box holds no such control; ControlsOf passes the result to Found to turn
  // that into a failure.
  return box.findChild<Control*>(QString(), Qt::FindDirectChildrenOnly);
}

// A sheet's group box and the table, filter line and its errors in the box.
struct SheetControls {
  QGroupBox* Box;
  QTableView* View;
  QLineEdit* Filter = nullptr;
  QLabel* FilterErrors = nullptr;
};
// With filtered false, Filter and FilterErrors stay null and their absence is no failure. The
// Sounds sheet is read this way.
SheetControls ControlsOf(const QWidget& sheet, const QString& tab, bool filtered = true) {
  auto* box = Inside<QGroupBox>(sheet, "box on tab " + tab);
  SheetControls controls{box, Found(InBox<QTableView>(*box), "table on tab " + tab)};
  if (filtered) {
    controls.Filter = Found(InBox<QLineEdit>(*box), "filter on tab " + tab);
    controls.FilterErrors = Found(InBox<QLabel>(*box), "filter errors on tab " + tab);
  }
  return controls;
}

QDockWidget* DockTitled(const TMainForm& form, const QString& title) {
  return Inside<QDockWidget>(form, "dock " + title,
                             [&](const QDockWidget& dock) { return dock.windowTitle() == title; });
}

}  // namespace

// The order of the searches matters. A menu is found before its items, the tab control before its
// sheets, and EditFind before the bar that is its parent. EditCancel must be set before EditSave,
// because the Edit button is recognised as the first button on the sheet that is not EditCancel.
Ui::Ui(const TMainForm& form) {
  MainMenu = form.menuBar();
  File1 = MenuTitled(*MainMenu, "&File");
  Open1 = ItemOf(*File1, "&Open...");
  OpenRecent1 = MenuTitled(*File1, "Open &Recent");
  Extract1 = ItemOf(*File1, "Extract..");
  SaveAll1 = ItemOf(*File1, "Save &All");
  ExportTable1 = ItemOf(*File1, "Expor&t table...");
  ImportChanges1 = ItemOf(*File1, "&Import changes...");
  Reload1 = ItemOf(*File1, "Reloa&d");
  Close1 = ItemOf(*File1, "&Close");
  CloseAll1 = ItemOf(*File1, "C&lose All");
  Exit1 = ItemOf(*File1, "&Exit");
  // Not in any menu: the window's own Ctrl+S.
  Save1 = ItemOf(form, "&Save..", QKeySequence(Qt::CTRL | Qt::Key_S));
  Edit1 = MenuTitled(*MainMenu, "&Edit");
  Undo1 = ItemOf(*Edit1, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = ItemOf(*Edit1, "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  UndoLastSave1 = ItemOf(*Edit1, "Undo last sa&ve");
  ChangeValues1 = ItemOf(*Edit1, "C&hange values...");
  View1 = MenuTitled(*MainMenu, "&View");
  SortByValue1 = ItemOf(*View1, "Sort &numbers by value");
  ListUnnumbered1 = ItemOf(*View1, "&List definitions without a number");
  ShowEveryKey1 = ItemOf(*View1, "Show &every key");
  Compare1 = ItemOf(*View1, "&Compare");
  Plot1 = ItemOf(*View1, "&Plot");
  Options1 = ItemOf(*MainMenu, "&Options");
  Help1 = MenuTitled(*MainMenu, "&Help");
  About1 = ItemOf(*Help1, "&About Marrowick");
  OpenDialog1 = Inside<QFileDialog>(form, "open dialog");

  // Below the menu: a line along the top, the panel of tabs and the two status panels,
  // left to right.
  const QWidget& client = *form.centralWidget();
  // Keeps the searches below to the client's own children. Inside looks at all depths, so without
  // this test a label or line within the tabs could be taken for a status panel or the bevel.
  const auto direct = [&client](const QWidget& control) { return control.parentWidget() == &client; };
  Bevel1 = Inside<QFrame>(client, "line below the menu",
                          [&](const QFrame& frame) { return direct(frame) && frame.frameShape() == QFrame::HLine; });
  MainPanelControl = Inside<QTabWidget>(client, "tabs");
  // The cast gives null if the tabs' parent is not a QFrame, and Found then reports the missing
  // panel.
  MainPanel = Found(qobject_cast<QFrame*>(MainPanelControl->parentWidget()), "panel of the tabs");
  // The two status panels are told apart by their left edge within the client area: a label at x =
  // 105 counts as the first, one at x = 106 as the second. The window must be laid out with these
  // positions before Ui is built.
  Panel1 = Inside<QLabel>(client, "first status panel",
                          [&](const QLabel& label) { return direct(label) && label.x() < 106; });
  Panel2 = Inside<QLabel>(client, "second status panel",
                          [&](const QLabel& label) { return direct(label) && label.x() >= 106; });

  UnitSheet = SheetTitled(*MainPanelControl, "Units");
  WeaponSheet = SheetTitled(*MainPanelControl, "Weapons");
  SoundSheet = SheetTitled(*MainPanelControl, "Sounds");
  CorpseSheet = SheetTitled(*MainPanelControl, "Corpses");
  DownloadSheet = SheetTitled(*MainPanelControl, "Download");
  ProblemSheet = SheetTitled(*MainPanelControl, "Problems");
  const SheetControls units = ControlsOf(*UnitSheet, "Units");
  const SheetControls weapons = ControlsOf(*WeaponSheet, "Weapons");
  const SheetControls sounds = ControlsOf(*SoundSheet, "Sounds", false);
  const SheetControls corpses = ControlsOf(*CorpseSheet, "Corpses");
  const SheetControls download = ControlsOf(*DownloadSheet, "Download");
  const SheetControls problems = ControlsOf(*ProblemSheet, "Problems");
  Units = units.Box, UnitView = units.View, UnitFilter = units.Filter, UnitFilterErrors = units.FilterErrors;
  Weapons = weapons.Box, WeaponView = weapons.View, WeaponFilter = weapons.Filter,
  WeaponFilterErrors = weapons.FilterErrors;
  Sounds = sounds.Box, SoundView = sounds.View;
  Corpses = corpses.Box, CorpseView = corpses.View, CorpseFilter = corpses.Filter,
  CorpseFilterErrors = corpses.FilterErrors;
  Download = download.Box, DownloadView = download.View, DownloadFilter = download.Filter,
  DownloadFilterErrors = download.FilterErrors;
  Problems = problems.Box, ProblemView = problems.View, ProblemFilter = problems.Filter,
  ProblemFilterErrors = problems.FilterErrors;

  EditSheet = SheetTitled(*MainPanelControl, "Edit Page");
  // Matched by its beginning, since the rest of the text may vary with the file.
  EditSheetLabel = Inside<QLabel>(*EditSheet, "file name label",
                                  [](const QLabel& label) { return label.text().startsWith("FileName : "); });
  EditMemo = Inside<QPlainTextEdit>(*EditSheet, "editor");
  // "Back" on a locked page, "Cancel" while it is unlocked.
  EditCancel = Inside<QPushButton>(*EditSheet, "button Back", [](const QPushButton& button) {
    return button.text() == "Back" || button.text() == "Cancel";
  });
  // "Edit", or "Save" while the page is unlocked.
  EditSave = Inside<QPushButton>(*EditSheet, "button Edit",
                                 [this](const QPushButton& button) { return &button != EditCancel; });
  EditFind = Inside<QLineEdit>(*EditSheet, "find line",
                               [](const QLineEdit& line) { return line.placeholderText() == "Find"; });
  EditFindBar = EditFind->parentWidget();
  EditFindPrevious = Inside<QToolButton>(*EditFindBar, "find previous",
                                         [](const QToolButton& button) { return button.arrowType() == Qt::UpArrow; });
  EditFindNext = Inside<QToolButton>(*EditFindBar, "find next",
                                     [](const QToolButton& button) { return button.arrowType() == Qt::DownArrow; });

  // The bar is sought among the panel's direct child frames. The loop does not stop at a match, so
  // the last bar would win if there were several.
  for (QFrame* frame : MainPanel->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* bar = dynamic_cast<DiskChangeBar*>(frame)) ChangedOnDisk = bar;
  }
  // Called for its check alone: it ends the program if the loop left ChangedOnDisk null.
  Found(ChangedOnDisk, "bar of archives changed on disk");
  CompareDock = DockTitled(form, "Compare");
  PlotDock = DockTitled(form, "Plot");
}

QWidget* FieldLabelled(const QWidget& dialog, const QString& caption) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    // The buddy is the control a label's mnemonic moves the focus to, which ties a caption to its
    // field. A label with the right caption but no buddy is passed over.
    if (label->text() == caption && label->buddy() != nullptr) return label->buddy();
  }
  return Found<QWidget>(nullptr, "field " + caption);
}

QPushButton* ButtonCaptioned(const QWidget& dialog, const QString& caption) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    // The comparison includes the mnemonic marker, so the caption is given as "&Apply", not
    // "Apply".
    if (button->text() == caption) return button;
  }
  return Found<QPushButton>(nullptr, "button " + caption);
}

QWidget* Ui::SheetOnTab(const QString& tab) const { return SheetTitled(*MainPanelControl, tab); }

QTableView* Ui::ViewOnTab(const QString& tab) const {
  for (QTableView* view : {UnitView, WeaponView, CorpseView, DownloadView, ProblemView, SoundView}) {
    // The table must be in the same window as the menu bar and lie somewhere below the tab's
    // sheet. An unknown tab already ends the program in SheetOnTab; a sheet without one of these
    // tables, such as the edit page, ends it after the loop.
    if (view->window() == MainMenu->window() && SheetOnTab(tab)->isAncestorOf(view)) return view;
  }
  return Found<QTableView>(nullptr, "table on tab " + tab);
}

std::optional<QStringList> ScriptedDialogs::PickArchives(QFileDialog& /*dialog*/) {
  // Counted before the queue is looked at, so cancelled dialogs count too.
  ++DialogsShown;
  if (Picks.empty()) return std::nullopt;
  // A queued nullopt also cancels, but uses up its place. With Picks holding nullopt and then one
  // list, the first call cancels and the second returns the list. The value is copied out before
  // pop_front destroys it.
  const bool confirmed = Picks.front().has_value();
  const QStringList pick = confirmed ? *Picks.front() : QStringList();
  Picks.pop_front();
  if (!confirmed) return std::nullopt;
  return pick;
}

void ScriptedDialogs::ShowMessage(QWidget* /*parent*/, const QString& text) { Messages.append(text); }

SaveAnswer ScriptedDialogs::AskToSave(QWidget* /*parent*/, const QString& question) {
  // Recorded before the queue is checked, so a question answered Cancel for want of an answer is
  // still listed.
  Questions.append(question);
  if (Answers.empty()) return SaveAnswer::Cancel;
  const SaveAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

ChangedOnDiskAnswer ScriptedDialogs::AskAboutChangeOnDisk(QWidget* /*parent*/, const QString& question,
                                                          const std::function<void()>& showDifferences) {
  ChangedOnDiskQuestions.append(question);
  // The flag stays set when the question comes without a showDifferences callback, and waits for
  // one that has it. It is cleared before the callback runs, so a further question raised from
  // within does not show differences again. The answer is taken from the queue only afterwards.
  if (ShowDifferences && showDifferences) {
    ShowDifferences = false;
    showDifferences();
  }
  if (ChangedOnDiskAnswers.empty()) return ChangedOnDiskAnswer::Cancel;
  const ChangedOnDiskAnswer answer = ChangedOnDiskAnswers.front();
  ChangedOnDiskAnswers.pop_front();
  return answer;
}

ConflictAnswer ScriptedDialogs::AskAboutConflicts(QWidget* /*parent*/, const QString& question) {
  ConflictQuestions.append(question);
  if (ConflictAnswers.empty()) return ConflictAnswer::Cancel;
  const ConflictAnswer answer = ConflictAnswers.front();
  ConflictAnswers.pop_front();
  return answer;
}

std::optional<QString> ScriptedDialogs::PickExportFile(QWidget* /*parent*/, const QString& suggested) {
  // The suggestion is kept even when the dialog is then cancelled.
  ExportSuggestions.append(suggested);
  if (ExportFiles.empty()) return std::nullopt;
  QString file = ExportFiles.front();
  ExportFiles.pop_front();
  return file;
}

std::optional<QString> ScriptedDialogs::PickImportFile(QWidget* /*parent*/, const QString& /*folder*/) {
  // The folder offered is neither used nor recorded, unlike the suggestion of an export.
  if (ImportFiles.empty()) return std::nullopt;
  QString file = ImportFiles.front();
  ImportFiles.pop_front();
  return file;
}

bool ScriptedDialogs::RunDialog(QDialog& dialog) {
  DialogsRun.append(dialog.objectName());
  if (DialogScripts.empty()) return false;
  // The script is moved out and its place removed before it runs. A script that leads to another
  // dialog therefore gets the next script in the queue, not itself again.
  const std::function<bool(QDialog&)> script = std::move(DialogScripts.front());
  DialogScripts.pop_front();
  return script(dialog);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t place = text.find(from);
  if (place == std::string::npos) qFatal("no \"%s\" to replace", from.c_str());
  // Works on the by-value copy, so the caller's text is unchanged. Replacing "a=1" by "a=22" in
  // "a=1;a=1;" gives "a=22;a=1;".
  return text.replace(place, from.size(), to);
}

namespace {

// Sees the application's quit request and keeps it from ending the test's event loop.
class QuitWatcher : public QObject {
 public:
  bool Seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
      Seen = true;
      // Returning true stops the event here, so the application object never handles it.
      return true;
    }
    return false;
  }
};

}  // namespace

void ClickHeader(QTableView* view, int column) {
  // Scrolling comes first because the click position below is measured in the viewport as it then
  // stands.
  view->scrollTo(view->model()->index(0, column));
  QHeaderView* header = view->horizontalHeader();
  // The middle of the section, away from the edges where a press would resize it: a section
  // starting at 120 and 80 wide is clicked at x = 160.
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

namespace {

// Opens the header's context menu of view and runs onMenu on it, then closes it.
void WithColumnMenu(QTableView* view, const std::function<void(QMenu&)>& onMenu) {
  // Queued before the signal is emitted, because a menu that runs its own event loop holds up the
  // emit until it closes; the timer fires inside that loop. The callback refers to onMenu by
  // reference, so it must run before this function returns. If no menu is open by then, onMenu is
  // not called.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    onMenu(*menu);
    menu->close();
  });
  QHeaderView* header = view->horizontalHeader();
  // Asks for the menu at a point two pixels inside the section of column 1, so the items are those
  // offered for that column.
  emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(1) + 2, 2));
}

}  // namespace

void PickFromColumnMenu(QTableView* view, const QString& caption) {
  bool picked = false;
  WithColumnMenu(view, [&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (action->text() == caption) {
        // Triggered while the menu is still open; WithColumnMenu closes it after the loop.
        action->trigger();
        picked = true;
      }
    }
  });
  // A failed check marks the test as failed and returns from this helper only; the calling test
  // function carries on.
  QVERIFY2(picked, qPrintable(caption));
}

QStringList ColumnMenuItems(QTableView* view) {
  QStringList items;
  WithColumnMenu(view, [&](QMenu& menu) {
    for (const QAction* action : menu.actions()) {
      if (!action->isSeparator()) items.append(action->text());
    }
  });
  return items;
}

// The filter goes in before the loop starts, and the action is queued to run as the loop's work,
// since a quit request has no effect outside a running loop.
bool Quits(const std::function<void()>& action) {
  QuitWatcher watcher;
  QCoreApplication::instance()->installEventFilter(&watcher);
  QTimer::singleShot(0, [&] {
    action();
    // Ends the loop whether or not the action asked to quit. It sends no Quit event, so the
    // watcher does not mistake it for a request.
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  QCoreApplication::instance()->removeEventFilter(&watcher);
  return watcher.Seen;
}

// Section("UNITINFO", {{"hp", "10"}}) gives the lines "[UNITINFO]", "{", a tab with "hp=10;", and
// "}". Pairs keep their order and repeated keys are written again; no keys leave an empty pair of
// braces.
std::string Section(const std::string& header, const Keys& keys) {
  std::string text = "[" + header + "]\r\n{\r\n";
  for (const auto& [key, value] : keys) text += "\t" + key + "=" + value + ";\r\n";
  return text + "}\r\n";
}

// Members are built in the order the class declares them, so Work and Dialogs exist before the
// window that is given them, and the window before Controls searches it. Destruction runs the
// other way, taking the window down before its workspace and dialogs.
FormFixture::FormFixture() : Form(std::make_unique<TMainForm>(Work, Dialogs)), Controls(*Form) {
  if (!Folder.isValid()) qFatal("no temporary folder");
}

FormFixture::~FormFixture() = default;

QString FormFixture::PathOf(const QString& name) const { return Folder.filePath(name); }

QString FormFixture::Archive(const QString& name, const std::vector<FixtureEntry>& entries) {
  const QString path = PathOf(name);
  // The path is converted to the bytes the file system uses for names, so names beyond ASCII reach
  // the same file Qt would open.
  fixtures::WriteArchive(QFile::encodeName(path).toStdString(), entries);
  return path;
}

void FormFixture::PickAndOpen(const QStringList& paths) {
  // Queued before the trigger, which runs the command at once. Picks left over from earlier are
  // used first, since this one goes to the back.
  Dialogs.Picks.push_back(paths);
  Controls.Open1->trigger();
}

QStringList FormFixture::ColumnTexts(const QTableView* view, int column) {
  QStringList texts;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    // Reads the view's own model, so rows come in that model's order, as display text.
    texts.append(model->index(row, column).data().toString());
  }
  return texts;
}

QModelIndex FormFixture::CellOf(const QTableView* view, const QString& nameColumn, const QString& name,
                                const QString& key) {
  // An unknown caption gives column -1, which has no valid cell. An unknown key column thus yields
  // an invalid index, as does an unknown name column when name is not empty.
  const int names = ColumnNamed(view, nameColumn);
  const int column = ColumnNamed(view, key);
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, names).data().toString() == name) return model->index(row, column);
  }
  return {};
}

int FormFixture::ColumnNamed(const QTableView* view, const QString& caption) {
  const QAbstractItemModel* model = view->model();
  for (int column = 0; column < model->columnCount(); ++column) {
    // The first column with exactly this caption wins.
    if (model->headerData(column, Qt::Horizontal).toString() == caption) return column;
  }
  return -1;
}

}  // namespace marrowick::apptest
