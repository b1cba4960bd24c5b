// The disk's text of a file beside the user's, each line that differs tinted: what
// "Show differences" shows when a save finds that another program changed the file
// that the Edit Page's text is for.
#pragma once

#include <QDialog>

#include "store/tables/unpacked.h"

class QPlainTextEdit;

namespace marrowick {

class DifferencesDialog : public QDialog {
 public:
  // The texts as lines of bytes: the disk's ("DiskText", left) and the user's
  // ("YourText", right).
  DifferencesDialog(const LineList& disk, const LineList& yours, QWidget* parent = nullptr);

  // The numbers of the lines of editor (one of the two) that are marked as changed.
  static QList<int> MarkedLines(const QPlainTextEdit& editor);

 private:
  QPlainTextEdit* disk_;
  QPlainTextEdit* yours_;
};

}  // namespace marrowick
