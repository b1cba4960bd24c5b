// Find and Replace on the Edit Page (Ctrl+R): the text to find and the text to put in
// its place, "Find next", "Replace" (the place found, then on to the next) and "Replace
// all" (every place in the file, as one step of the editor's undo). On a locked page it
// only finds, and says how to change the text.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace marrowick {

class ReplaceDialog : public QDialog {
 public:
  // Works on editor; starts with find as the text to find.
  ReplaceDialog(QPlainTextEdit& editor, const QString& find, QWidget* parent);

  QLineEdit& FindText() const { return *find_; }
  QLineEdit& ReplacementText() const { return *replacement_; }

 private:
  void FindNext();
  void Replace();
  void ReplaceAll();

  QPlainTextEdit& editor_;
  QLineEdit* find_;
  QLineEdit* replacement_;
  QPushButton* replace_;
  QPushButton* replaceAll_;
  QLabel* outcome_;
};

}  // namespace marrowick
