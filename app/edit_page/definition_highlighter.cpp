#include "app/edit_page/definition_highlighter.h"

#include <string>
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

}  // namespace

DefinitionHighlighter::DefinitionHighlighter(QTextDocument* document, const QPalette& palette)
    : QSyntaxHighlighter(document) {
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  header_ = Coloured(dark ? QColor(0x82, 0xAA, 0xFF) : QColor(0x00, 0x33, 0x99), true);
  brace_ = Coloured(palette.color(QPalette::Text), true);
  key_ = Coloured(dark ? QColor(0xF0, 0x9A, 0x6A) : QColor(0x8B, 0x22, 0x00));
  value_ = Coloured(dark ? QColor(0x9C, 0xDC, 0x80) : QColor(0x00, 0x63, 0x1E));
  comment_ = Coloured(dark ? QColor(0x98, 0x98, 0x98) : QColor(0x6A, 0x6A, 0x6A), false, true);
}

void DefinitionHighlighter::highlightBlock(const QString& text) {
  // The line as the bytes it stands for, one byte a character, so that the core reads
  // it as it reads the file: a character that no byte holds (typed, not yet saved)
  // stands as "?" in its place.
  const qsizetype size = text.size();
  std::string bytes(static_cast<std::size_t>(size), '?');
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c <= 0xFF) bytes[static_cast<std::size_t>(i)] = static_cast<char>(c);
  }
  statements_.clear();
  comments_.clear();
  if (texts_.size() < bytes.size()) texts_.resize(bytes.size());
  char* out = texts_.data();
  const bool insideComment =
      reader_.Read(bytes, previousBlockState() == InsideComment, 0, statements_, out, &comments_);
  setCurrentBlockState(insideComment ? InsideComment : Outside);

  const auto paint = [this](const LineSpan& span, const QTextCharFormat& format) {
    if (span.End > span.Begin) setFormat(static_cast<int>(span.Begin), static_cast<int>(span.End - span.Begin), format);
  };
  for (const Statement& statement : statements_) {
    switch (statement.Kind) {
      case StatementKind::Header: paint(statement.Span, header_); break;
      case StatementKind::Open:
      case StatementKind::Close: paint(statement.Span, brace_); break;
      case StatementKind::Assignment: {
        paint(statement.KeySpan, key_);
        // The value without the blanks around it.
        LineSpan value = statement.ValueSpan;
        const auto blank = [&bytes](std::uint32_t at) { return bytes[at] == ' ' || bytes[at] == '\t'; };
        while (value.Begin < value.End && blank(value.Begin)) ++value.Begin;
        while (value.End > value.Begin && blank(value.End - 1)) --value.End;
        paint(value, value_);
        break;
      }
      case StatementKind::Other: break;
    }
  }
  // A comment inside a statement (between key and value, say) keeps its own colour.
  for (const LineSpan& comment : comments_) paint(comment, comment_);
}

}  // namespace marrowick
