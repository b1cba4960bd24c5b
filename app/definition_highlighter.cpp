#include "app/definition_highlighter.h"

#include <vector>

#include <QPalette>

namespace marrowick {

namespace {

// The state a line hands to the next: whether it ends inside a "/*" comment.
enum BlockState { Outside = 0, InsideComment = 1 };

QTextCharFormat Coloured(const QColor& colour, bool bold = false, bool italic = false) {
  QTextCharFormat format;
  format.setForeground(colour);
  if (bold) format.setFontWeight(QFont::Bold);
  format.setFontItalic(italic);
  return format;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

DefinitionHighlighter::DefinitionHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document) {
  // Decided once, here: a palette changed later leaves the formats as they are.
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  header_ = Coloured(dark ? QColor(0x82, 0xAA, 0xFF) : QColor(0x00, 0x33, 0x99), true);
  brace_ = Coloured(palette.color(QPalette::Text), true);
  key_ = Coloured(dark ? QColor(0xF0, 0x9A, 0x6A) : QColor(0x8B, 0x22, 0x00));
  value_ = Coloured(dark ? QColor(0x9C, 0xDC, 0x80) : QColor(0x00, 0x63, 0x1E));
  comment_ = Coloured(dark ? QColor(0x98, 0x98, 0x98) : QColor(0x6A, 0x6A, 0x6A), false, true);
}

void DefinitionHighlighter::highlightBlock(const QString& text) {
  const qsizetype size = text.size();

  // Comments first: the other rules look only at what lies outside them.
  std::vector<bool> comment(static_cast<std::size_t>(size), false);
  // The first line of a document has the previous state -1, which counts as outside.
  int state = previousBlockState() == InsideComment ? InsideComment : Outside;
  for (qsizetype i = 0; i < size;) {
    if (state == InsideComment) {
      const qsizetype end = text.indexOf(QLatin1String("*/"), i);
      const qsizetype stop = end < 0 ? size : end + 2;
      for (qsizetype j = i; j < stop; ++j) comment[static_cast<std::size_t>(j)] = true;
      if (end >= 0) state = Outside;
      i = stop;
    } else if (text.mid(i, 2) == QLatin1String("//")) {
      for (qsizetype j = i; j < size; ++j) comment[static_cast<std::size_t>(j)] = true;
      break;
    } else if (text.mid(i, 2) == QLatin1String("/*")) {
      comment[static_cast<std::size_t>(i)] = comment[static_cast<std::size_t>(i + 1)] = true;
      state = InsideComment;
      i += 2;
    } else {
      ++i;
    }
  }
  // Qt highlights the next line again when this state changes, so opening or closing a comment
  // recolours the lines below.
  setCurrentBlockState(state);
  const auto code = [&comment](qsizetype i) { return !comment[static_cast<std::size_t>(i)]; };

  // Where the code of the line starts: its first character that is neither blank nor
  // inside a comment.
  qsizetype first = 0;
  while (first < size && (!code(first) || IsBlank(text[first]))) ++first;

  if (first < size && text[first] == u'[') {
    qsizetype close = first + 1;
    while (close < size && code(close) && text[close] != u']') ++close;
    const qsizetype end = close < size && text[close] == u']' ? close + 1 : close;
    setFormat(static_cast<int>(first), static_cast<int>(end - first), header_);
  } else if (first < size) {
    qsizetype equals = first;
    while (equals < size && code(equals) && text[equals] != u'=') ++equals;
    if (equals < size && text[equals] == u'=') {
      // In "  range = 300; // far" the key is characters 2 to 6 and the value 10 to 12, without
      // blanks or semicolon.
      qsizetype keyEnd = equals;
      while (keyEnd > first && IsBlank(text[keyEnd - 1])) --keyEnd;
      setFormat(static_cast<int>(first), static_cast<int>(keyEnd - first), key_);
      qsizetype value = equals + 1;
      while (value < size && code(value) && IsBlank(text[value])) ++value;
      qsizetype valueEnd = value;
      while (valueEnd < size && code(valueEnd) && text[valueEnd] != u';') ++valueEnd;
      while (valueEnd > value && IsBlank(text[valueEnd - 1])) --valueEnd;
      setFormat(static_cast<int>(value), static_cast<int>(valueEnd - value), value_);
    }
  }

  // Painted last because setFormat replaces what was set: in "{ a = 1" the key's range starts at
  // the brace, which gets its own format back here.
  for (qsizetype i = 0; i < size; ++i) {
    if (!code(i)) {
      setFormat(static_cast<int>(i), 1, comment_);
    } else if (text[i] == u'{' || text[i] == u'}') {
      setFormat(static_cast<int>(i), 1, brace_);
    }
  }
}

}  // namespace marrowick
