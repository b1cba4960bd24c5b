// Pictures of the window on the bundled sample mod, for the README: compare.png with
// three units side by side in the compare dock, and plot.png with the units' scatter
// plot in the plot dock, in the folder named by MARROWICK_PICTURES, drawn offscreen at
// a fixed size. Run as a test (app.panel_pictures) after the sample mod is packed; it
// fails when the sample does not load without a message or a picture cannot be saved.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>

#include "app/dialogs/window_dialogs.h"
#include "app/window/main_form.h"
#include "catalogue/listing/workspace.h"

namespace {

using namespace marrowick;

// No dialog may open while the pictures are drawn: each would wait for a user. What
// one would have said goes to standard error, and the run fails.
class NoDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog&) override { return Refuse("an open dialog"); }
  void ShowMessage(QWidget*, const QString& text) override { Refuse(text); }
  SaveAnswer AskToSave(QWidget*, const QString& question) override {
    Refuse(question);
    return SaveAnswer::Cancel;
  }
  ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget*, const QString& question, const std::function<void()>&) override {
    Refuse(question);
    return ChangedOnDiskAnswer::Cancel;
  }
  ConflictAnswer AskAboutConflicts(QWidget*, const QString& question) override {
    Refuse(question);
    return ConflictAnswer::Cancel;
  }
  std::optional<QString> PickExportFile(QWidget*, const QString&) override { return Refuse("an export dialog"); }
  std::optional<QString> PickImportFile(QWidget*, const QString&) override { return Refuse("an import dialog"); }
  bool RunDialog(QDialog&) override {
    Refuse("a dialog");
    return false;
  }

  bool Refused = false;

 private:
  std::nullopt_t Refuse(const QString& text) {
    std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
    Refused = true;
    return std::nullopt;
  }
};

template <typename Control>
Control& Named(const TMainForm& form, const char* name) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("the window has no %s", name);
  return *control;
}

bool Save(TMainForm& form, const QSize& size, const QString& path) {
  form.resize(size);
  QApplication::processEvents();
  const bool saved = form.grab().save(path, "PNG");
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QDir folder(QStringLiteral(MARROWICK_PICTURES));
  if (!folder.mkpath(QStringLiteral("."))) return 1;

  Workspace workspace;
  NoDialogs dialogs;
  TMainForm form(workspace, dialogs);
  // Opened in a window of the picture's size, as a user opens it: the columns fit the
  // tables as they show.
  form.resize(1100, 700);
  form.show();
  form.OpenPicked({QStringLiteral(MARROWICK_SAMPLE_ARCHIVE)});
  auto& tabs = Named<QTabWidget>(form, "MainPanelControl");
  tabs.setCurrentWidget(&Named<QWidget>(form, "UnitSheet"));
  auto& units = Named<QTableView>(form, "UnitView");
  if (units.model()->rowCount() < 3) return 1;

  // Three units side by side.
  QItemSelectionModel& chosen = *units.selectionModel();
  for (int row = 0; row < 3; ++row) {
    chosen.select(units.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  Named<QAction>(form, "Compare1").trigger();
  bool saved = Save(form, QSize(1100, 700), folder.filePath(QStringLiteral("compare.png")));

  // Every unit by cost and strength, one of them chosen.
  Named<QDockWidget>(form, "CompareDock").close();
  units.selectRow(1);
  Named<QAction>(form, "Plot1").trigger();
  saved = Save(form, QSize(1100, 560), folder.filePath(QStringLiteral("plot.png"))) && saved;
  return saved && !dialogs.Refused ? 0 : 1;
}
