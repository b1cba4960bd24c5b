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

// Where the selection is text (letter case aside), puts replacement in its place and
// finds the next place; else finds the next place only. True when a place was replaced.
bool ReplaceInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement);

// Puts replacement in the place of every place of text in the editor (letter case
// aside), as one step of the editor's undo; the number of places replaced.
int ReplaceAllInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement);

}  // namespace marrowick
