// The editor's text and a definition file's bytes, converted both ways without loss.
// Each byte is the one character of the same number (Latin-1). The editor shows lines:
// CR LF, LF and CR all end a line (catalogue/text/line_ends.h), so no line holds a CR or LF,
// and the line end a save writes after each line is the file's own (SavedBytesOf).
#pragma once

#include <optional>

#include <QString>

#include "store/tables/unpacked.h"

class QPlainTextEdit;
class QTextDocument;

namespace marrowick {

// One line of bytes as the editor shows it.
QString EditorLineText(const std::string& line);

// Appends lines at the end of the editor's text, each followed by a line break (text
// that does not yet end in one gets one first). The appends cannot be undone.
void AppendEditorLines(QPlainTextEdit& editor, const LineList& lines);

// A character of the editor's text that one byte cannot hold.
struct UnholdableCharacter {
  char32_t Code = 0;
  int Line = 0;  // counted from 1
};

// The editor's text as lines of bytes, or the first character that has no byte.
struct EditorBytes {
  LineList Lines;
  std::optional<UnholdableCharacter> Refused;
};

// The lines of the text: the text cut at each line break. The place after the last
// line break is where a next line would begin, not a line of its own, so an empty
// editor has no lines and "a" + line break has one.
EditorBytes EditorLines(const QTextDocument& document);

// Tells the user which character stopped a save, and where.
QString RefusalMessage(const UnholdableCharacter& character);

}  // namespace marrowick
