// The editor's text against a file's bytes: every byte survives the trip through the
// editor, and a character that has no byte is named with its line.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/edit_page/editor_text.h"

using marrowick::AppendEditorLines;
using marrowick::EditorLines;
using marrowick::LineList;
using marrowick::UnholdableCharacter;

// Lets QVariant hold a LineList, which the data columns and QFETCH below need. The macro has to
// stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(LineList)

class EditorTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs a slot whose name ends in _data first, then the slot of the same name once for
  // each row, so the two names must change together.
  void linesComeBackByteForByte_data();
  void linesComeBackByteForByte();
  void linesGoAfterWhatTheEditorHolds();
  void appendsCannotBeUndone();
  void typedLinesAreTheTextCutAtLineBreaks_data();
  void typedLinesAreTheTextCutAtLineBreaks();
  void characterWithoutAByteIsRefusedWithItsLine_data();
  void characterWithoutAByteIsRefusedWithItsLine();
};

namespace {

QString Utf16(const char16_t* text) { return QString::fromUtf16(text); }

// Every byte a line can hold: all but zero, which cuts a line short, and CR and LF,
// which end it.
std::string EveryByteOfALine() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end. The string gets 253 bytes: 255 less CR and LF.
  for (int b = 1; b <= 255; ++b)
    if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace

void EditorTextTest::linesComeBackByteForByte_data() {
  QTest::addColumn<LineList>("lines");
  QTest::newRow("no lines") << LineList{};
  // A text document has at least one block even when it is empty, so no lines and one empty line
  // must still come back as different lists.
  QTest::newRow("one empty line") << LineList{""};
  QTest::newRow("two empty lines") << LineList{"", ""};
  QTest::newRow("definition") << LineList{"[VEL_PULSE]", "{", "\tID=1;", "}"};
  // The x after it shows that none of the 253 bytes ended its line early.
  QTest::newRow("every byte of a line") << LineList{EveryByteOfALine(), "x"};
  // The literal is cut in pieces because a hex escape takes every hex digit that follows: in one
  // piece, the b after \xA0 would be read as part of the number.
  QTest::newRow("no-break space and soft hyphen") << LineList{
      "a\xA0"
      "b\xAD"
      "c"};
}

void EditorTextTest::linesComeBackByteForByte() {
  QFETCH(LineList, lines);
  QPlainTextEdit editor;
  AppendEditorLines(editor, lines);
  const marrowick::EditorBytes back = EditorLines(*editor.document());
  QVERIFY(!back.Refused);
  QCOMPARE(back.Lines, lines);
}

void EditorTextTest::linesGoAfterWhatTheEditorHolds() {
  QPlainTextEdit editor;
  AppendEditorLines(editor, {"Weight a // b = c"});
  AppendEditorLines(editor, {"x=1;", "y=2;"});
  QCOMPARE(EditorLines(*editor.document()).Lines, (LineList{"Weight a // b = c", "x=1;", "y=2;"}));

  // Text typed without a final line break keeps its own line.
  QPlainTextEdit typed;
  // The cursor block already holds text here, so the append has to begin a new block; otherwise
  // the result would be the single line typedx=1;.
  typed.setPlainText("typed");
  AppendEditorLines(typed, {"x=1;"});
  QCOMPARE(EditorLines(*typed.document()).Lines, (LineList{"typed", "x=1;"}));
}

void EditorTextTest::appendsCannotBeUndone() {
  QPlainTextEdit editor;
  AppendEditorLines(editor, {"a=1;"});
  QVERIFY(!editor.document()->isUndoAvailable());
  // The z goes in wherever the cursor stands. One undo must take back that letter and leave the
  // appended line alone.
  editor.textCursor().insertText("z");
  QVERIFY(editor.document()->isUndoAvailable());
  editor.undo();
  QCOMPARE(EditorLines(*editor.document()).Lines, LineList{"a=1;"});
}

void EditorTextTest::typedLinesAreTheTextCutAtLineBreaks_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<LineList>("lines");
  QTest::newRow("empty") << QString() << LineList{};
  QTest::newRow("one line without break") << QString("a") << LineList{"a"};
  QTest::newRow("one line with break") << QString("a\n") << LineList{"a"};
  // The text makes three blocks: a, an empty one, and the empty one after the last break. That
  // last block is no line, so two lines come back.
  QTest::newRow("empty line kept") << QString("a\n\n") << LineList{"a", ""};
  QTest::newRow("tab") << QString("a\tb") << LineList{"a\tb"};
}

void EditorTextTest::typedLinesAreTheTextCutAtLineBreaks() {
  QFETCH(QString, text);
  QFETCH(LineList, lines);
  QTextDocument document(text);
  QCOMPARE(EditorLines(document).Lines, lines);
}

void EditorTextTest::characterWithoutAByteIsRefusedWithItsLine_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<uint>("code");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("named");
  QTest::newRow("CJK on line 2") << Utf16(u"ok=1;\nName=\u4E2D;\n") << 0x4E2Du << 2 << Utf16(u"U+4E2D \"\u4E2D\"");
  QTest::newRow("euro sign") << Utf16(u"Price=5\u20AC;") << 0x20ACu << 1 << Utf16(u"U+20AC \"\u20AC\"");
  // No line holds a CR or LF, so the signs that stand for them are characters as any other.
  QTest::newRow("sign for a carriage return")
      << Utf16(u"a=1;\nb=\u240D;") << 0x240Du << 2 << Utf16(u"U+240D \"\u240D\"");
  // UTF-16 holds this character as the pair D83D DE00. The refusal must name the joined code
  // point, 1F600, and not one half.
  QTest::newRow("outside the basic plane")
      << Utf16(u"a\nb\nc\U0001F600") << 0x1F600u << 3 << Utf16(u"U+1F600 \"\U0001F600\"");
}

void EditorTextTest::characterWithoutAByteIsRefusedWithItsLine() {
  QFETCH(QString, text);
  QFETCH(uint, code);
  QFETCH(int, line);
  QFETCH(QString, named);
  QTextDocument document(text);
  const marrowick::EditorBytes result = EditorLines(document);
  QVERIFY(result.Refused.has_value());
  QCOMPARE(static_cast<uint>(result.Refused->Code), code);
  QCOMPARE(result.Refused->Line, line);
  // A refusal hands back no lines at all, so a caller cannot save the part before the character.
  QVERIFY(result.Lines.empty());

  const QString message = marrowick::RefusalMessage(*result.Refused);
  QVERIFY2(message.contains(named), qPrintable(message));
  QVERIFY2(message.contains(QStringLiteral("Line %1").arg(line)), qPrintable(message));
  QVERIFY2(message.contains(QStringLiteral("Nothing was saved")), qPrintable(message));
}

QTEST_MAIN(EditorTextTest)
#include "editor_text_test.moc"
