// The questions and pickers of the Files tab and File > New archive, behind an
// interface so that tests can script them.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace marrowick {

// What a new archive starts from.
enum class NewArchiveSource : std::uint8_t { Empty, Folder, Cancel };

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // A folder that exists (extract into, add from, pack); nothing when cancelled.
  virtual std::optional<QString> PickFolder(QWidget* parent, const QString& caption) = 0;
  // Files that exist (to add); nothing when cancelled.
  virtual std::optional<QStringList> PickFiles(QWidget* parent, const QString& caption) = 0;
  // One line of text (a new name or path), starting from text; nothing when cancelled.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                         const QString& text) = 0;
  // question with the buttons "Replace" and "Cancel": true for Replace.
  virtual bool AskToReplace(QWidget* parent, const QString& question) = 0;
  // Empty, from a folder, or neither.
  virtual NewArchiveSource AskNewArchiveSource(QWidget* parent) = 0;
  // Where to write a new archive (the user has agreed to replace a file there).
  virtual std::optional<QString> PickNewArchive(QWidget* parent) = 0;
};

// The real dialogs: QFileDialog, QInputDialog and QMessageBox.
class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> PickFolder(QWidget* parent, const QString& caption) override;
  std::optional<QStringList> PickFiles(QWidget* parent, const QString& caption) override;
  std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                                 const QString& text) override;
  bool AskToReplace(QWidget* parent, const QString& question) override;
  NewArchiveSource AskNewArchiveSource(QWidget* parent) override;
  std::optional<QString> PickNewArchive(QWidget* parent) override;
};

}  // namespace marrowick
