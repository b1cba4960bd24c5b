/*
 * Implements the window's questions with real Qt dialogs. Each method runs its dialog modally and
 * returns only once the user has answered, turning Qt's result into the small enums or optionals
 * the callers work with. Closing a question without a choice gives Cancel, and leaving a file
 * dialog that way gives nullopt. PickArchives and RunDialog run a dialog the caller has built,
 * while the others build their own on the stack for the one call.
 */
#include "app/dialogs/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace marrowick {

std::optional<QStringList> QtWindowDialogs::PickArchives(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles();
}

void QtWindowDialogs::ShowMessage(QWidget* parent, const QString& text) {
  // A plain message: no icon, one OK button.
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
  box.exec();
}

SaveAnswer QtWindowDialogs::AskToSave(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  // Captions with access keys, so that each answer is one key away (Alt+S, Alt+D);
  // Return saves and Esc cancels.
  box.button(QMessageBox::Save)->setText(QApplication::translate("WindowDialogs", "&Save"));
  box.button(QMessageBox::Discard)->setText(QApplication::translate("WindowDialogs", "&Discard"));
  box.button(QMessageBox::Cancel)->setText(QApplication::translate("WindowDialogs", "Cancel"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  // With standard buttons alone, exec returns the identity of the one pressed. The default case
  // takes Cancel and with it Esc and the window's close button.
  switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    default: return SaveAnswer::Cancel;
  }
}

// An empty showDifferences leaves its button out. The answer is read from the button clicked,
// because exec's return value does not identify buttons added with a caption and a role.
ChangedOnDiskAnswer QtWindowDialogs::AskAboutChangeOnDisk(QWidget* parent, const QString& question,
                                                          const std::function<void()>& showDifferences) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question, QMessageBox::NoButton, parent);
  QPushButton* overwrite =
      box.addButton(QApplication::translate("WindowDialogs", "&Overwrite"), QMessageBox::DestructiveRole);
  QPushButton* reload = box.addButton(QApplication::translate("WindowDialogs", "&Reload"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  QPushButton* differences = nullptr;
  if (showDifferences) {
    differences = box.addButton(QApplication::translate("WindowDialogs", "Show &differences"), QMessageBox::HelpRole);
    // The differences show beside the question, which stays until it is answered.
    differences->disconnect();
    // Capturing the parameter by reference holds because the box, and the connection with it, ends
    // before this call returns.
    QObject::connect(differences, &QPushButton::clicked, &box, [&showDifferences] { showDifferences(); });
  }
  // Nothing that loses the other program's change is one Return away.
  box.setDefaultButton(reload);
  // Esc and the window's close button count as a click on this button, so they end in the Cancel
  // answer below.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == overwrite) return ChangedOnDiskAnswer::Overwrite;
  if (box.clickedButton() == reload) return ChangedOnDiskAnswer::Reload;
  return ChangedOnDiskAnswer::Cancel;
}

// As in AskAboutChangeOnDisk, the answer is found by comparing the clicked button. Here both real
// choices give up somebody's values, so Return is put on Cancel instead.
ConflictAnswer QtWindowDialogs::AskAboutConflicts(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question, QMessageBox::NoButton, parent);
  QPushButton* overwrite =
      box.addButton(QApplication::translate("WindowDialogs", "&Overwrite"), QMessageBox::DestructiveRole);
  QPushButton* theirs =
      box.addButton(QApplication::translate("WindowDialogs", "&Keep theirs"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == overwrite) return ConflictAnswer::Overwrite;
  if (box.clickedButton() == theirs) return ConflictAnswer::KeepTheirs;
  return ConflictAnswer::Cancel;
}

std::optional<QString> QtWindowDialogs::PickExportFile(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QApplication::translate("WindowDialogs", "Export table"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QApplication::translate("WindowDialogs", "CSV files (*.csv)"),
                         QApplication::translate("WindowDialogs", "All files (*)")});
  // A name typed without a suffix gets ".csv"; a file that is there is only replaced
  // once the user has said yes.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // A full path sets both the folder shown and the name filled in.
  dialog.selectFile(suggested);
  // exec must come first: the selection counts as an answer only after the user has accepted. The
  // check for an empty list guards the call of first() below.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtWindowDialogs::PickImportFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QApplication::translate("WindowDialogs", "Import changes"), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFile limits the choice to a single file that is there, unlike the export dialog, which
  // must also take new names.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QApplication::translate("WindowDialogs", "CSV files (*.csv)"),
                         QApplication::translate("WindowDialogs", "All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

// Every way of closing other than accepting gives false, including the Close button of the Help
// dialogs.
bool QtWindowDialogs::RunDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

}  // namespace marrowick
