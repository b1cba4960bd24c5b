// The dialogs the window opens, behind an interface so that tests can script them.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace marrowick {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // Runs the open dialog (the window's OpenDialog1, already set up). Returns the
  // picked files' full paths in the dialog's order, or nothing when cancelled.
  virtual std::optional<QStringList> PickArchives(QFileDialog& dialog) = 0;

  // A plain modal message with one OK button; returns when the user has read it.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
};

// The real dialogs: QFileDialog and QMessageBox.
class QtWindowDialogs : public WindowDialogs {
 public:
  std::optional<QStringList> PickArchives(QFileDialog& dialog) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
};

}  // namespace marrowick
