// The Edit Page's editor: a plain text editor with the lines' numbers in a margin on
// its left, and one line that can be marked as the line at fault (a problem opened from
// the Problems tab), tinted across the editor's width.
#pragma once

#include <QPlainTextEdit>

namespace marrowick {

class LineNumberedEditor : public QPlainTextEdit {
 public:
  explicit LineNumberedEditor(QWidget* parent = nullptr);

  // Marks line (counted from 0 as the editor's blocks) as the line at fault; -1: none.
  void MarkLine(int line);
  int MarkedLine() const { return marked_; }
  // How wide the numbers' margin is: room for the highest line number.
  int NumbersWidth() const;
  // The numbers' margin, for a look at what it shows.
  QWidget* Numbers() const { return numbers_; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class NumberMargin;
  void PaintNumbers(QPaintEvent* event);
  void ShowMark();

  QWidget* numbers_;
  int marked_ = -1;
};

}  // namespace marrowick
