/*
 * Runs the window's dialogs through exec, which keeps the caller waiting until the user closes
 * them, and turns a cancelled file pick into an empty optional.
 */
#include "app/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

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

}  // namespace marrowick
