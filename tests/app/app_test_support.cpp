#include "tests/app/app_test_support.h"

#include <type_traits>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDialog>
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

// The child of form of class Control named name. Ends the program, naming the control,
// when there is none, so that a renamed control fails every test at once rather than
// as a null pointer somewhere later.
template <typename Control>
Control* Named(const TMainForm& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) {
    qFatal("The window has no %s named \"%s\"", Control::staticMetaObject.className(), name);
  }
  return control;
}

}  // namespace

Ui::Ui(const TMainForm& form) {
#define MARROWICK_FIND(member) member = Named<std::remove_pointer_t<decltype(member)>>(form, #member)
  MARROWICK_FIND(MainMenu);
  MARROWICK_FIND(File1);
  MARROWICK_FIND(Open1);
  MARROWICK_FIND(OpenDialog1);
  MARROWICK_FIND(Bevel1);
  MARROWICK_FIND(Panel1);
  MARROWICK_FIND(Panel2);
  MARROWICK_FIND(Save1);
  MARROWICK_FIND(Close1);
  MARROWICK_FIND(CloseAll1);
  MARROWICK_FIND(Exit1);
  MARROWICK_FIND(Options1);
  MARROWICK_FIND(Help1);
  MARROWICK_FIND(About1);
  MARROWICK_FIND(MainPanel);
  MARROWICK_FIND(MainPanelControl);
  MARROWICK_FIND(UnitSheet);
  MARROWICK_FIND(WeaponSheet);
  MARROWICK_FIND(SoundSheet);
  MARROWICK_FIND(CorpseSheet);
  MARROWICK_FIND(Units);
  MARROWICK_FIND(UnitView);
  MARROWICK_FIND(Weapons);
  MARROWICK_FIND(WeaponView);
  MARROWICK_FIND(DownloadSheet);
  MARROWICK_FIND(Download);
  MARROWICK_FIND(DownloadView);
  MARROWICK_FIND(EditSheet);
  MARROWICK_FIND(EditMemo);
  MARROWICK_FIND(EditSave);
  MARROWICK_FIND(EditCancel);
  MARROWICK_FIND(Sounds);
  MARROWICK_FIND(SoundView);
  MARROWICK_FIND(Corpses);
  MARROWICK_FIND(CorpseView);
  MARROWICK_FIND(EditSheetLabel);
  MARROWICK_FIND(Extract1);
  MARROWICK_FIND(OpenRecent1);
  MARROWICK_FIND(EditFindBar);
  MARROWICK_FIND(EditFind);
  MARROWICK_FIND(EditFindPrevious);
  MARROWICK_FIND(EditFindNext);
  MARROWICK_FIND(ExportTable1);
  MARROWICK_FIND(Reload1);
  MARROWICK_FIND(View1);
  MARROWICK_FIND(SortByValue1);
  MARROWICK_FIND(ListUnnumbered1);
  MARROWICK_FIND(ShowEveryKey1);
  MARROWICK_FIND(UnitFilter);
  MARROWICK_FIND(UnitFilterErrors);
  MARROWICK_FIND(WeaponFilter);
  MARROWICK_FIND(WeaponFilterErrors);
  MARROWICK_FIND(DownloadFilter);
  MARROWICK_FIND(DownloadFilterErrors);
  MARROWICK_FIND(CorpseFilter);
  MARROWICK_FIND(CorpseFilterErrors);
  MARROWICK_FIND(ProblemSheet);
  MARROWICK_FIND(Problems);
  MARROWICK_FIND(ProblemView);
  MARROWICK_FIND(ProblemFilter);
  MARROWICK_FIND(ProblemFilterErrors);
  MARROWICK_FIND(Compare1);
  MARROWICK_FIND(Plot1);
  MARROWICK_FIND(CompareDock);
  MARROWICK_FIND(PlotDock);
  MARROWICK_FIND(SaveAll1);
  MARROWICK_FIND(ImportChanges1);
  MARROWICK_FIND(Edit1);
  MARROWICK_FIND(Undo1);
  MARROWICK_FIND(Redo1);
  MARROWICK_FIND(UndoLastSave1);
  MARROWICK_FIND(ChangeValues1);
#undef MARROWICK_FIND
  // The bar's class declares no meta-object of its own: found as the frame it is.
  ChangedOnDisk = dynamic_cast<DiskChangeBar*>(Named<QFrame>(form, "ChangedOnDisk"));
  if (ChangedOnDisk == nullptr) qFatal("The window's \"ChangedOnDisk\" is not a disk change bar");
}

std::optional<QStringList> ScriptedDialogs::PickArchives(QFileDialog& /*dialog*/) {
  ++DialogsShown;
  if (Picks.empty()) return std::nullopt;
  const bool confirmed = Picks.front().has_value();
  const QStringList pick = confirmed ? *Picks.front() : QStringList();
  Picks.pop_front();
  if (!confirmed) return std::nullopt;
  return pick;
}

void ScriptedDialogs::ShowMessage(QWidget* /*parent*/, const QString& text) { Messages.append(text); }

SaveAnswer ScriptedDialogs::AskToSave(QWidget* /*parent*/, const QString& question) {
  Questions.append(question);
  if (Answers.empty()) return SaveAnswer::Cancel;
  const SaveAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

ChangedOnDiskAnswer ScriptedDialogs::AskAboutChangeOnDisk(QWidget* /*parent*/, const QString& question,
                                                          const std::function<void()>& showDifferences) {
  ChangedOnDiskQuestions.append(question);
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
  ExportSuggestions.append(suggested);
  if (ExportFiles.empty()) return std::nullopt;
  QString file = ExportFiles.front();
  ExportFiles.pop_front();
  return file;
}

std::optional<QString> ScriptedDialogs::PickImportFile(QWidget* /*parent*/, const QString& /*folder*/) {
  if (ImportFiles.empty()) return std::nullopt;
  QString file = ImportFiles.front();
  ImportFiles.pop_front();
  return file;
}

bool ScriptedDialogs::RunDialog(QDialog& dialog) {
  DialogsRun.append(dialog.objectName());
  if (DialogScripts.empty()) return false;
  const std::function<bool(QDialog&)> script = std::move(DialogScripts.front());
  DialogScripts.pop_front();
  return script(dialog);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t place = text.find(from);
  if (place == std::string::npos) qFatal("no \"%s\" to replace", from.c_str());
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
      return true;
    }
    return false;
  }
};

}  // namespace

void ClickHeader(QTableView* view, int column) {
  view->scrollTo(view->model()->index(0, column));
  QHeaderView* header = view->horizontalHeader();
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

namespace {

// Opens the header's context menu of view and runs onMenu on it, then closes it.
void WithColumnMenu(QTableView* view, const std::function<void(QMenu&)>& onMenu) {
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    onMenu(*menu);
    menu->close();
  });
  QHeaderView* header = view->horizontalHeader();
  emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(1) + 2, 2));
}

}  // namespace

void PickFromColumnMenu(QTableView* view, const QString& caption) {
  bool picked = false;
  WithColumnMenu(view, [&](QMenu& menu) {
    for (QAction* action : menu.actions()) {
      if (action->text() == caption) {
        action->trigger();
        picked = true;
      }
    }
  });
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

bool Quits(const std::function<void()>& action) {
  QuitWatcher watcher;
  QCoreApplication::instance()->installEventFilter(&watcher);
  QTimer::singleShot(0, [&] {
    action();
    QCoreApplication::exit(0);
  });
  QCoreApplication::exec();
  QCoreApplication::instance()->removeEventFilter(&watcher);
  return watcher.Seen;
}

std::string Section(const std::string& header, const Keys& keys) {
  std::string text = "[" + header + "]\r\n{\r\n";
  for (const auto& [key, value] : keys) text += "\t" + key + "=" + value + ";\r\n";
  return text + "}\r\n";
}

FormFixture::FormFixture() : Form(std::make_unique<TMainForm>(Work, Dialogs)), Controls(*Form) {
  if (!Folder.isValid()) qFatal("no temporary folder");
}

FormFixture::~FormFixture() = default;

QString FormFixture::PathOf(const QString& name) const { return Folder.filePath(name); }

QString FormFixture::Archive(const QString& name, const std::vector<FixtureEntry>& entries) {
  const QString path = PathOf(name);
  fixtures::WriteArchive(QFile::encodeName(path).toStdString(), entries);
  return path;
}

void FormFixture::PickAndOpen(const QStringList& paths) {
  Dialogs.Picks.push_back(paths);
  Controls.Open1->trigger();
}

QStringList FormFixture::ColumnTexts(const QTableView* view, int column) {
  QStringList texts;
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    texts.append(model->index(row, column).data().toString());
  }
  return texts;
}

QModelIndex FormFixture::CellOf(const QTableView* view, const QString& nameColumn, const QString& name,
                                const QString& key) {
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
    if (model->headerData(column, Qt::Horizontal).toString() == caption) return column;
  }
  return -1;
}

}  // namespace marrowick::apptest
