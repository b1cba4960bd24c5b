// The dialogs the window opens, behind an interface so that tests can script them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QWidget;

namespace marrowick {

// The user's answer to the question whether to save work before it would be lost.
enum class SaveAnswer : std::uint8_t {
  Save,     // save it, then go on
  Discard,  // drop it and go on
  Cancel,   // go back: nothing is saved or dropped, and the window stays as it was
};

// The user's answer when a save finds its entry changed on disk by another program.
enum class ChangedOnDiskAnswer : std::uint8_t {
  Overwrite,  // write the text over the other program's change
  Reload,     // show the archive as it is now; the typed text is not saved
  Cancel,     // write nothing and go back to the text
};

// The user's answer when a save finds values that another program changed too.
enum class ConflictAnswer : std::uint8_t {
  Overwrite,   // write our values over theirs
  KeepTheirs,  // keep the values on disk, giving our changes to them up
  Cancel,      // write nothing; our changes stay, unsaved
};

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // Runs the open dialog (the window's OpenDialog1, already set up). Returns the
  // picked files' full paths in the dialog's order, or nothing when cancelled.
  virtual std::optional<QStringList> PickArchives(QFileDialog& dialog) = 0;

  // A plain modal message with one OK button; returns when the user has read it.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;

  // Asks question (which names the work at stake) with the buttons "Save", "Discard"
  // and "Cancel"; closing the question without a choice answers Cancel.
  virtual SaveAnswer AskToSave(QWidget* parent, const QString& question) = 0;

  // Asks question (which names the entry and its archive) with the buttons
  // "Overwrite", "Reload" and "Cancel"; closing it without a choice answers Cancel.
  // With showDifferences, a button "Show differences" runs it (the question stays).
  virtual ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget* parent, const QString& question,
                                                   const std::function<void()>& showDifferences = {}) = 0;

  // Asks question (which names each value both programs changed) with the buttons
  // "Overwrite", "Keep theirs" and "Cancel"; closing it without a choice answers Cancel.
  virtual ConflictAnswer AskAboutConflicts(QWidget* parent, const QString& question) = 0;

  // Asks where to write an exported table, starting from suggested (a full path).
  // Returns the chosen file's full path (the user has agreed to replace a file that
  // is there), or nothing when cancelled.
  virtual std::optional<QString> PickExportFile(QWidget* parent, const QString& suggested) = 0;

  // Asks which CSV file to import changes from, starting in folder. Returns the chosen
  // file's full path, or nothing when cancelled.
  virtual std::optional<QString> PickImportFile(QWidget* parent, const QString& folder) = 0;

  // Runs one of the window's own dialogs (built, filled and named by the caller) until
  // the user closes it; true when the user accepted it.
  virtual bool RunDialog(QDialog& dialog) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class QtWindowDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  SaveAnswer AskToSave(QWidget* parent, const QString& question) override;
  ChangedOnDiskAnswer AskAboutChangeOnDisk(QWidget* parent, const QString& question,
                                           const std::function<void()>& showDifferences = {}) override;
  ConflictAnswer AskAboutConflicts(QWidget* parent, const QString& question) override;
  std::optional<QString> PickExportFile(QWidget* parent, const QString& suggested) override;
  std::optional<QString> PickImportFile(QWidget* parent, const QString& folder) override;
  bool RunDialog(QDialog& dialog) override;
};

}  // namespace marrowick
