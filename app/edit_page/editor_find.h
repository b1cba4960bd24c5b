// Finding text in the Edit Page's editor.
#pragma once

class QPlainTextEdit;
class QString;

namespace marrowick {

// Selects the next place of text after the editor's cursor (the selection's end), or
// with backward the one before it (the selection's start), ignoring letter case; when
// none lies that way the search starts again from the other end of the text. False,
// with the cursor left where it was, when text is empty or nowhere in the editor.
bool FindInEditor(QPlainTextEdit& editor, const QString& text, bool backward);

}  // namespace marrowick
