// The editor's text and a definition file's bytes, converted both ways without loss.
// Each byte is the one character of the same number (Latin-1). The editor would take
// a lone CR or LF inside a line for a line break, so those two bytes are shown as the
// visible symbols below, which no byte maps to, and turn back into their bytes on save.
#pragma once

#include <optional>

#include <QString>

#include "store/unpacked.h"

class QPlainTextEdit;
class QTextDocument;

namespace marrowick {

inline constexpr char16_t LoneCrSymbol = u'\u240D';  // SYMBOL FOR CARRIAGE RETURN
inline constexpr char16_t LoneLfSymbol = u'\u240A';  // SYMBOL FOR LINE FEED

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
