/*
 * Shows two versions of a text side by side with their differing lines tinted. DifferingLines
 * gives a flag for each line of either side, and TextView turns those flags into extra selections
 * on a read-only editor. The marks lie over the text without altering the document, and
 * MarkedLines reads them back from an editor. The two scroll bars drive each other, so moving one
 * view moves the other.
 */
#include "app/edit_page/differences_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "app/edit_page/editor_font.h"
#include "app/edit_page/editor_text.h"
#include "catalogue/changes/text_difference.h"

namespace marrowick {
namespace {

QString Translated(const char* text) { return QCoreApplication::translate("DifferencesDialog", text); }

// A read-only editor of the lines, the changed ones tinted across the whole width.
QPlainTextEdit* TextView(const char* name, const LineList& lines, const std::vector<bool>& changed, QWidget* parent) {
  auto* editor = new QPlainTextEdit(parent);
  editor->setObjectName(name);
  editor->setReadOnly(true);
  // Without wrapping each line takes one row, so equal scroll positions in the two views mean
  // equal line numbers.
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setFont(EditorFont());
  AppendEditorLines(*editor, lines);
  QList<QTextEdit::ExtraSelection> marks;
  QTextBlock block = editor->document()->firstBlock();
  // Flags and text blocks are walked in step, so flag i belongs to block i: flags {false, true,
  // false} tint only the second line. The loop ends with whichever runs out first.
  for (std::size_t line = 0; line < changed.size() && block.isValid(); ++line, block = block.next()) {
    if (!changed[line]) continue;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    mark.format.setBackground(QColor(0xFF, 0xE0, 0x99));
    // The cursor selects no characters, so the tint shows only because of this property, which
    // also makes it visible on an empty line.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  }
  editor->setExtraSelections(marks);
  return editor;
}

}  // namespace

DifferencesDialog::DifferencesDialog(const LineList& disk, const LineList& yours, QWidget* parent) : QDialog(parent) {
  setObjectName("DifferencesDialog");
  setWindowTitle(Translated("Differences"));
  // First holds the flags of the first argument and Second those of the second, so the order here
  // must match the two TextView calls below.
  const LineDifference difference = DifferingLines(disk, yours);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(Translated("On disk now"), this), 0, 0);
  layout->addWidget(new QLabel(Translated("Yours"), this), 0, 1);
  disk_ = TextView("DiskText", disk, difference.First, this);
  yours_ = TextView("YourText", yours, difference.Second, this);
  layout->addWidget(disk_, 1, 0);
  layout->addWidget(yours_, 1, 1);
  // The two scroll together, line for line, while their lines match.
  connect(disk_->verticalScrollBar(), &QScrollBar::valueChanged, yours_->verticalScrollBar(), &QScrollBar::setValue);
  // The pair of connections does not loop for ever, because a scroll bar emits valueChanged only
  // when its value really changes. When one moves to 10 it sets the other to 10, whose signal then
  // finds the first already there.
  connect(yours_->verticalScrollBar(), &QScrollBar::valueChanged, disk_->verticalScrollBar(), &QScrollBar::setValue);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons, 2, 0, 1, 2);
  resize(900, 500);
}

// Gives block numbers, which count from 0, in the order the marks were added: tinted second and
// fourth lines give 1 and 3. An editor without marks gives an empty list.
QList<int> DifferencesDialog::MarkedLines(const QPlainTextEdit& editor) {
  QList<int> lines;
  for (const QTextEdit::ExtraSelection& mark : editor.extraSelections()) lines.append(mark.cursor.blockNumber());
  return lines;
}

}  // namespace marrowick
