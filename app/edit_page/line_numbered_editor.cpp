/*
 * Keeps a strip of line numbers beside a plain text editor and in step with it. The editor
 * reserves the strip's room through its viewport margins, which it sets again when the block count
 * or the font changes, and its update requests scroll or repaint the strip. The strip's paint
 * event comes back to the editor, which walks the visible blocks and draws their numbers. The
 * marked line is shared state: it sets both the tint in the text and the bold number in the strip.
 */
#include "app/edit_page/line_numbered_editor.h"

#include <algorithm>

#include <QPainter>
#include <QTextBlock>

namespace marrowick {

// Paints the numbers for the editor, which knows where its lines are.
class LineNumberedEditor::NumberMargin : public QWidget {
 public:
  explicit NumberMargin(LineNumberedEditor& editor) : QWidget(&editor), editor_(editor) {
    setObjectName("EditLineNumbers");
  }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_.PaintNumbers(event); }

 private:
  // The strip is a child widget of this editor, so the reference holds as long as the strip lives.
  LineNumberedEditor& editor_;
};

namespace {
constexpr int MarginPadding = 4;
}

LineNumberedEditor::LineNumberedEditor(QWidget* parent) : QPlainTextEdit(parent), numbers_(new NumberMargin(*this)) {
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(NumbersWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    // On a scroll the strip's pixels move by the same dy and Qt repaints only what is uncovered;
    // otherwise the rows of the changed rectangle are redrawn.
    if (dy != 0) {
      numbers_->scroll(0, dy);
    } else {
      numbers_->update(0, rect.y(), numbers_->width(), rect.height());
    }
  });
  setViewportMargins(NumbersWidth(), 0, 0, 0);
}

// Counts the digits of the block count by dividing by ten: 1234 takes three divisions and gives 4
// digits, while 50 gives 2, raised to 3.
int LineNumberedEditor::NumbersWidth() const {
  int digits = 1;
  for (int count = std::max(1, blockCount()); count >= 10; count /= 10) ++digits;
  digits = std::max(digits, 3);  // the margin does not jump while a file grows to 100 lines
  return 2 * MarginPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void LineNumberedEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) setViewportMargins(NumbersWidth(), 0, 0, 0);
}

void LineNumberedEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  // The strip covers the room that the viewport margin leaves free, so both take their width from
  // NumbersWidth().
  numbers_->setGeometry(QRect(area.left(), area.top(), NumbersWidth(), area.height()));
}

void LineNumberedEditor::MarkLine(int line) {
  marked_ = line;
  ShowMark();
}

// Builds the whole list anew, because setExtraSelections replaces the earlier one: with no valid
// marked line the empty list clears the tint.
void LineNumberedEditor::ShowMark() {
  QList<QTextEdit::ExtraSelection> selections;
  const QTextBlock block = document()->findBlockByNumber(marked_);
  if (marked_ >= 0 && block.isValid()) {
    QTextEdit::ExtraSelection fault;
    fault.format.setBackground(QColor(0xFF, 0xE0, 0x8A));  // a warm tint that text on it reads on
    fault.format.setProperty(QTextFormat::FullWidthSelection, true);
    fault.cursor = QTextCursor(block);
    selections.append(fault);
  }
  setExtraSelections(selections);
}

void LineNumberedEditor::PaintNumbers(QPaintEvent* event) {
  QPainter painter(numbers_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  // The content offset turns the block's place in the document into viewport coordinates, which
  // the strip shares vertically since the top margin is 0.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  const int width = numbers_->width() - MarginPadding;
  // Stops below the area to be repainted, so the work depends on the lines on screen, not on the
  // file's length.
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      const bool marked = block.blockNumber() == marked_;
      QFont numberFont = font();
      numberFont.setBold(marked);
      painter.setFont(numberFont);
      painter.setPen(palette().color(marked ? QPalette::Text : QPalette::PlaceholderText));
      // Blocks count from 0 and the numbers shown from 1.
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight, QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

}  // namespace marrowick
