// The program entry: the application object, the one main window, the event loop.
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

#include "app/archives/given_paths.h"
#include "app/dialogs/window_dialogs.h"
#include "app/window/application.h"
#include "app/window/main_form.h"
#include "app/window/window_settings.h"
#include "catalogue/listing/workspace.h"

int main(int argc, char** argv) {
  marrowick::Application application(argc, argv);
  marrowick::Application::setApplicationName("Marrowick");
  marrowick::Application::setApplicationVersion(MARROWICK_VERSION);
  marrowick::Application::setDesktopFileName("marrowick");
  marrowick::Application::setWindowIcon(QIcon(":/icons/marrowick.svg"));

  QCommandLineParser arguments;
  arguments.setApplicationDescription(
      QCoreApplication::translate("main", "Lists and edits the definitions in Veldrane archives."));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument("archives",
                                  QCoreApplication::translate("main", "Archives to open (.hpi, .ufo, .gp*)."),
                                  "[ARCHIVE...]");
  arguments.process(application);

  // The program's state: the tables, views, sort columns and opened archives.
  marrowick::Workspace workspace;
  marrowick::QtWindowDialogs dialogs;
  // What the window remembers between runs, in the user's own settings.
  marrowick::WindowSettings settings;
  marrowick::TMainForm MainForm(workspace, dialogs, &settings);
  application.SetErrorReporter([&](const QString& text) { dialogs.ShowMessage(&MainForm, text); });
  MainForm.show();

  // As the bytes given, which need not be UTF-8 (QApplication took its own options out).
  const marrowick::LineList archives = marrowick::PositionalArgumentBytes(argc, argv, arguments.positionalArguments());
  if (!archives.empty()) {
    // Once the window is up, as if the archives had been picked in the open dialog.
    QTimer::singleShot(0, &MainForm,
                       [&MainForm, archives] { MainForm.Guarded([&] { MainForm.OpenGiven(archives); }); });
  }
  return application.exec();
}
