/*
 * Matches are found with text cursors on the editor's document and shown as the editor's
 * selection. Replacing one place relies on that selection; replacing all scans the document from
 * its start instead.
 */
#include "app/edit_page/editor_find.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace marrowick {

bool FindInEditor(QPlainTextEdit& editor, const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  QTextDocument& document = *editor.document();
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  QTextCursor found = document.find(text, editor.textCursor(), flags);
  if (found.isNull()) {
    // A new cursor stands at position 0, so only a backward search moves it. This second search
    // can find a sole match that is already selected.
    QTextCursor otherEnd(&document);
    if (backward) otherEnd.movePosition(QTextCursor::End);
    found = document.find(text, otherEnd, flags);
  }
  if (found.isNull()) return false;
  editor.setTextCursor(found);
  return true;
}

bool ReplaceInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement) {
  if (text.isEmpty()) return false;
  QTextCursor selection = editor.textCursor();
  const bool replaced = selection.selectedText().compare(text, Qt::CaseInsensitive) == 0;
  if (replaced) {
    selection.insertText(replacement);
    // The cursor is a copy, now just after the replacement; setting it makes the next search start
    // there.
    editor.setTextCursor(selection);
  }
  FindInEditor(editor, text, false);
  return replaced;
}

int ReplaceAllInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement) {
  if (text.isEmpty()) return 0;
  QTextDocument& document = *editor.document();
  int count = 0;
  QTextCursor step(&document);
  // The block also groups the edits made through found, as both cursors share the document.
  step.beginEditBlock();
  // Each search goes on after the text just put in, so a replacement that holds the
  // text is not replaced again.
  for (QTextCursor found = document.find(text, 0); !found.isNull(); found = document.find(text, found)) {
    // Replacing "a" with "aa" in "aba" gives "aabaa", count 2.
    found.insertText(replacement);
    ++count;
  }
  step.endEditBlock();
  return count;
}

}  // namespace marrowick
