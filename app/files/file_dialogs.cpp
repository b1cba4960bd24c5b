/*
 * Asks the user through Qt's modal dialogs and turns their various signs of cancelling into one
 * form: no value, false, or the Cancel choice. Each call blocks until the user has answered and
 * keeps no state between calls.
 */
#include "app/files/file_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace marrowick {

std::optional<QString> QtFileDialogs::PickFolder(QWidget* parent, const QString& caption) {
  const QString folder = QFileDialog::getExistingDirectory(parent, caption);
  // Qt reports a cancelled picker as an empty path, which becomes no value here.
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<QStringList> QtFileDialogs::PickFiles(QWidget* parent, const QString& caption) {
  const QStringList files = QFileDialog::getOpenFileNames(parent, caption);
  if (files.isEmpty()) return std::nullopt;
  return files;
}

std::optional<QString> QtFileDialogs::AskText(QWidget* parent, const QString& caption, const QString& label,
                                              const QString& text) {
  bool accepted = false;
  const QString answer = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, text, &accepted);
  // The flag, not the text, tells a cancel: an empty line confirmed with OK comes back as an empty
  // string, which the caller must expect.
  if (!accepted) return std::nullopt;
  return answer;
}

bool QtFileDialogs::AskToReplace(QWidget* parent, const QString& question) {
  // The box owns its buttons and lives on the stack, so the button pointer is compared before the
  // function returns.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Veldrane Unit"), question, QMessageBox::NoButton, parent);
  QPushButton* replace = box.addButton(QObject::tr("Replace"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  // Escape and closing the window count as the Cancel button, so only a press of "Replace" gives
  // true.
  return box.clickedButton() == replace;
}

NewArchiveSource QtFileDialogs::AskNewArchiveSource(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Veldrane Unit"),
                  QObject::tr("Make the new archive empty, or of every folder and file below a folder?"),
                  QMessageBox::NoButton, parent);
  QPushButton* empty = box.addButton(QObject::tr("Empty"), QMessageBox::AcceptRole);
  QPushButton* folder = box.addButton(QObject::tr("From a folder..."), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  // The buttons are told apart by pointer, since both have the same role; whatever is neither of
  // them counts as Cancel.
  if (box.clickedButton() == empty) return NewArchiveSource::Empty;
  if (box.clickedButton() == folder) return NewArchiveSource::Folder;
  return NewArchiveSource::Cancel;
}

std::optional<QString> QtFileDialogs::PickNewArchive(QWidget* parent) {
  // Qt's save dialog itself asks before an existing file is chosen, so no second question follows
  // here.
  const QString file = QFileDialog::getSaveFileName(parent, QObject::tr("New archive"), QString(),
                                                    QObject::tr("Veldrane Files (*.hpi *.ufo *.gp*)"));
  if (file.isEmpty()) return std::nullopt;
  return file;
}

}  // namespace marrowick
