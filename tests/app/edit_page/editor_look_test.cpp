// How the Edit Page's editor shows a definition: a font whose characters all take one
// width (measured, whatever the machine's "monospace" font is) with tab stops of four
// characters, a locked text in the normal colour, the colours of headers, braces,
// keys, values and comments, and finding text in it.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "app/edit_page/definition_highlighter.h"
#include "app/edit_page/editor_find.h"
#include "app/edit_page/editor_font.h"
#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// Which of the highlighter's formats each character of a line has: one letter each,
// H header, B brace, K key, V value, C comment, "." none.
QString FormatLetters(const QTextBlock& block, const DefinitionHighlighter& highlighter) {
  QString letters(block.text().size(), u'.');
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    QChar letter = u'?';
    if (range.format == highlighter.HeaderFormat()) letter = u'H';
    if (range.format == highlighter.BraceFormat()) letter = u'B';
    if (range.format == highlighter.KeyFormat()) letter = u'K';
    if (range.format == highlighter.ValueFormat()) letter = u'V';
    if (range.format == highlighter.CommentFormat()) letter = u'C';
    for (int i = range.start; i < range.start + range.length; ++i) letters[i] = letter;
  }
  return letters;
}

}  // namespace

class EditorLookTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedFontWithTabStopsOfFourCharacters();
  void equalAdvancesAreMeasured_data();
  void equalAdvancesAreMeasured();
  void lockedTextKeepsItsColourOnAReadOnlyBackground();
  void highlighterColoursEachPart_data();
  void highlighterColoursEachPart();
  void findGoesRoundTheText_data();
  void findGoesRoundTheText();
};

// Every character takes the width of every other, so that a definition lines up as its
// author wrote it. The test runs once as the machine is set up and once each with a font
// configuration of its own that makes the "monospace" font the one that
// MARROWICK_TEST_MONOSPACE names: Noto Sans Mono, whose glyphs all have one width though
// Qt does not call it fixed-pitch, and a proportional font, which the editor must pass
// over.
void EditorLookTest::fixedFontWithTabStopsOfFourCharacters() {
  const QString monospace = qEnvironmentVariable("MARROWICK_TEST_MONOSPACE");
  if (!monospace.isEmpty()) {
    if (!QFontDatabase::families().contains(monospace)) {
      QSKIP(qPrintable(monospace + " is not installed (scripts/test installs it)"));
    }
    // The font configuration took effect: the machine's fixed font is that family.
    QCOMPARE(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), monospace);
  }
  FormFixture fixture;
  const QPlainTextEdit& editor = *fixture.Controls.EditMemo;
  const QFontMetricsF metrics(editor.font());
  const qreal width = metrics.horizontalAdvance(u'i');
  QVERIFY(width > 0);
  for (const QChar c : QStringLiteral("W0lmM1 .;=[]{}_/#")) QCOMPARE(metrics.horizontalAdvance(c), width);
  // Whole lines too, as the editor lays them out.
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
           metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
  QCOMPARE(editor.tabStopDistance(), 4 * width);
}

// The measure itself, on fonts that scripts/test installs: what Qt calls fixed-pitch
// does not decide.
void EditorLookTest::equalAdvancesAreMeasured_data() {
  QTest::addColumn<QString>("family");
  QTest::addColumn<bool>("equal");
  QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono" << true;
  QTest::newRow("Noto Sans Mono") << "Noto Sans Mono" << true;
  QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
}

void EditorLookTest::equalAdvancesAreMeasured() {
  QFETCH(QString, family);
  QFETCH(bool, equal);
  if (!QFontDatabase::families().contains(family)) QSKIP(qPrintable(family + " is not installed"));
  QFont font(family);
  QCOMPARE(QFontInfo(font).family(), family);
  QCOMPARE(HasEqualAdvances(font), equal);
}

void EditorLookTest::lockedTextKeepsItsColourOnAReadOnlyBackground() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", {{"weapons\\guns.tdf", Section("VEL_PULSE", {{"ID", "1"}})}})});
  TMainForm& form = *fixture.Form;
  const Ui& ui = fixture.Controls;
  ui.WeaponView->selectRow(0);
  form.WeaponViewDblClick();
  const QPalette normal = form.palette();

  QVERIFY(ui.EditMemo->isEnabled());
  QVERIFY(ui.EditMemo->isReadOnly());
  QCOMPARE(ui.EditMemo->palette().color(QPalette::Text), normal.color(QPalette::Text));
  QCOMPARE(ui.EditMemo->palette().color(QPalette::Base), normal.color(QPalette::Window));

  form.EditSaveClick();  // "Edit"
  QVERIFY(!ui.EditMemo->isReadOnly());
  QCOMPARE(ui.EditMemo->palette().color(QPalette::Base), normal.color(QPalette::Base));
}

void EditorLookTest::highlighterColoursEachPart_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("letters");  // one line of letters for each line of text
  QTest::newRow("section") << "[VEL_PULSE]\n{\n\tID=1;\n}" << QStringList{"HHHHHHHHHHH", "B", ".KK.V.", "B"};
  QTest::newRow("blanks around =") << "  range = 400 ;" << QStringList{"..KKKKK...VVV.."};
  QTest::newRow("line comment") << "\tname=Pulse; // far reach" << QStringList{".KKKK.VVVVV..CCCCCCCCCCCC"};
  QTest::newRow("value runs to the comment") << "a=1 //x" << QStringList{"K.V.CCC"};
  QTest::newRow("comment across lines") << "/* [OLD]\nID=2; */ ID=3;\n[NEW]"
                                        << QStringList{"CCCCCCCC", "CCCCCCCC.KK.V.", "HHHHH"};
  QTest::newRow("header with a comment after it") << "[VEL_LANCE] // beam" << QStringList{"HHHHHHHHHHH.CCCCCCC"};
  QTest::newRow("plain text") << "just words" << QStringList{".........."};
  // As the tables read them: a brace on the line of a header or a value is its own.
  QTest::newRow("header with a brace") << "[VELHUT_HEAP]{" << QStringList{"HHHHHHHHHHHHHB"};
  QTest::newRow("brace after a value") << "\tdefault=42;}" << QStringList{".KKKKKKK.VV.B"};
  QTest::newRow("header followed by text") << "[X] junk" << QStringList{"........"};
  // A value ends at its ";": what follows is the next statement, or nothing.
  QTest::newRow("two statements on a line") << "\tID=3; range=400; // two" << QStringList{".KK.V..KKKKK.VVV..CCCCCC"};
  QTest::newRow("blanks after the semicolon") << "Builder=0;   " << QStringList{"KKKKKKK.V...."};
  QTest::newRow("a section on one line") << "[VEL_X] { ID=4; }" << QStringList{"HHHHHHH.B.KK.V..B"};
}

void EditorLookTest::highlighterColoursEachPart() {
  QFETCH(QString, text);
  QFETCH(QStringList, letters);
  QTextDocument document;
  DefinitionHighlighter highlighter(&document, QPalette());
  document.setPlainText(text);
  highlighter.rehighlight();  // a new highlighter colours only from the event loop on
  QStringList shown;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    shown.append(FormatLetters(block, highlighter));
  }
  QCOMPARE(shown, letters);
  // Only the look: the text is as given.
  QCOMPARE(document.toPlainText(), text);
}

void EditorLookTest::findGoesRoundTheText_data() {
  QTest::addColumn<int>("from");  // the cursor's place before the search
  QTest::addColumn<bool>("backward");
  QTest::addColumn<int>("found");  // where the selection starts, -1 for none
  QTest::addColumn<QString>("text");
  // "name" stands at 5 and 12 of "ID=1\nname=a\nname=b".
  QTest::newRow("next") << 0 << false << 5 << "name";
  QTest::newRow("next after one") << 6 << false << 12 << "NAME";
  QTest::newRow("round to the first") << 14 << false << 5 << "name";
  QTest::newRow("previous") << 12 << true << 5 << "name";
  QTest::newRow("round to the last") << 2 << true << 12 << "name";
  QTest::newRow("nowhere") << 3 << false << -1 << "range";
  QTest::newRow("empty") << 3 << false << -1 << "";
}

void EditorLookTest::findGoesRoundTheText() {
  QFETCH(int, from);
  QFETCH(bool, backward);
  QFETCH(int, found);
  QFETCH(QString, text);
  QPlainTextEdit editor;
  editor.setPlainText("ID=1\nname=a\nname=b");
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(from);
  editor.setTextCursor(cursor);

  QCOMPARE(FindInEditor(editor, text, backward), found >= 0);
  if (found >= 0) {
    QCOMPARE(editor.textCursor().selectionStart(), found);
    QCOMPARE(editor.textCursor().selectedText().toLower(), text.toLower());
  } else {
    QCOMPARE(editor.textCursor().position(), from);
    QVERIFY(!editor.textCursor().hasSelection());
  }
}

QTEST_MAIN(EditorLookTest)
#include "editor_look_test.moc"
