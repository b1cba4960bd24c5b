// What the window benchmarks share: dialogs that answer nothing, a stopwatch, and the
// main function that runs the benchmarks with a QApplication on the offscreen platform.
#pragma once

#include <chrono>
#include <optional>

#include <QString>
#include <QStringList>

#include "app/dialogs/window_dialogs.h"

namespace marrowick::bench {

// Answers every question Cancel and picks nothing; a message goes to standard error,
// where a benchmark that should meet none shows it. Opens go through OpenPicked, as
// from the command line.
class QuietDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog&) override { return std::nullopt; }
  void ShowMessage(QWidget* parent, const QString& text) override;
  SaveAnswer AskToSave(QWidget*, const QString&) override { return SaveAnswer::Cancel; }
  ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget*, const QString&, const std::function<void()>&) override {
    return ChangedOnDiskAnswer::Cancel;
  }
  ConflictAnswer AskAboutConflicts(QWidget*, const QString&) override { return ConflictAnswer::Cancel; }
  std::optional<QString> PickExportFile(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> PickImportFile(QWidget*, const QString&) override { return std::nullopt; }
  bool RunDialog(QDialog&) override { return false; }
};

// Seconds since start.
double Since(std::chrono::steady_clock::time_point start);

// Runs the benchmarks named on the command line inside a QApplication.
int RunWindowBenchmarks(int argc, char** argv);

}  // namespace marrowick::bench
