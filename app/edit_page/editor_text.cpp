/*
 * Pairs each byte with the character of the same number, so 0xE9 and U+00E9 stand for each other
 * in both directions. Appending builds one string and inserts it at the document's end. Reading
 * walks the blocks and stops at the first character above U+00FF, whose code and line then feed
 * the sentence shown to the user.
 */
#include "app/edit_page/editor_text.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace marrowick {

QString EditorLineText(const std::string& line) {
  QString text;
  text.reserve(static_cast<qsizetype>(line.size()));
  for (const char byte : line) text += QChar(static_cast<unsigned char>(byte));
  return text;
}

void AppendEditorLines(QPlainTextEdit& editor, const LineList& lines) {
  if (lines.empty()) return;
  QString text;
  QTextCursor cursor(editor.document());
  cursor.movePosition(QTextCursor::End);
  // Appending "b" after "a" inserts "\nb\n"; after "a\n" the last block is empty, so only "b\n"
  // goes in.
  if (!cursor.block().text().isEmpty()) text += u'\n';
  for (const std::string& line : lines) {
    text += EditorLineText(line);
    text += u'\n';
  }
  // One insertion: quick for long files, and it makes exactly one block per line.
  QTextDocument& document = *editor.document();
  const bool undoWasEnabled = document.isUndoRedoEnabled();
  // Turning undo off in a QTextDocument also drops the undo steps it already holds, so edits made
  // before the append cannot be undone either.
  document.setUndoRedoEnabled(false);
  cursor.insertText(text);
  document.setUndoRedoEnabled(undoWasEnabled);
}

namespace {

// The byte a character of the editor stands for, or nothing.
std::optional<char> ByteOf(char32_t code) {
  if (code <= 0xFF) return static_cast<char>(static_cast<unsigned char>(code));
  return std::nullopt;
}

}  // namespace

EditorBytes EditorLines(const QTextDocument& document) {
  EditorBytes result;
  int lineNumber = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    ++lineNumber;
    // Read each block's own characters: the document's plain text would turn
    // no-break spaces into spaces.
    const QString text = block.text();
    // "a\n" has two blocks and gives one line; "a\n\n" has three and gives "a" and an empty line.
    if (!block.next().isValid() && text.isEmpty()) break;
    std::string line;
    line.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
      char32_t code = text.at(i).unicode();
      // A character above U+FFFF takes two UTF-16 units; joining them lets the refusal name
      // U+1F600 as a whole, not half of it.
      if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        ++i;
      }
      const std::optional<char> byte = ByteOf(code);
      if (!byte) {
        result.Refused = UnholdableCharacter{code, lineNumber};
        // Lines read before the refused character are dropped, so a part is not taken for the
        // whole text.
        result.Lines.clear();
        return result;
      }
      line += *byte;
    }
    result.Lines.push_back(std::move(line));
  }
  return result;
}

QString RefusalMessage(const UnholdableCharacter& character) {
  const QString code = QStringLiteral("U+%1").arg(static_cast<uint>(character.Code), 4, 16, QChar(u'0')).toUpper();
  const QString glyph = QString::fromUcs4(&character.Code, 1);
  return QStringLiteral(
             "Line %1 holds the character %2 \"%3\", which a definition file cannot hold "
             "(it has one byte per character). Nothing was saved: remove or replace the "
             "character, then press \"Save\" again.")
      .arg(character.Line)
      .arg(code, glyph);
}

}  // namespace marrowick
