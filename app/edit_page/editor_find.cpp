#include "app/edit_page/editor_find.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace marrowick {

bool FindInEditor(QPlainTextEdit& editor, const QString& text, bool backward) {
  if (text.isEmpty()) return false;
  QTextDocument& document = *editor.document();
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  QTextCursor found = document.find(text, editor.textCursor(), flags);
  if (found.isNull()) {
    QTextCursor otherEnd(&document);
    if (backward) otherEnd.movePosition(QTextCursor::End);
    found = document.find(text, otherEnd, flags);
  }
  if (found.isNull()) return false;
  editor.setTextCursor(found);
  return true;
}

}  // namespace marrowick
