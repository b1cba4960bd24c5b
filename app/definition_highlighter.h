// Colours a definition file's text on the Edit Page: section headers ("[VEL_PULSE]"),
// the braces around a section, keys and their values, and comments ("//" to the end
// of the line, "/*" to "*/" across lines). Only the look changes: the text and its
// bytes stay as they are.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPalette;
class QTextDocument;

namespace marrowick {

class DefinitionHighlighter : public QSyntaxHighlighter {
 public:
  // Colours suited to palette's background, light or dark.
  DefinitionHighlighter(QTextDocument* document, const QPalette& palette);

  // The formats, for tests and for a look that matches them elsewhere.
  const QTextCharFormat& HeaderFormat() const { return header_; }
  const QTextCharFormat& BraceFormat() const { return brace_; }
  const QTextCharFormat& KeyFormat() const { return key_; }
  const QTextCharFormat& ValueFormat() const { return value_; }
  const QTextCharFormat& CommentFormat() const { return comment_; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat header_, brace_, key_, value_, comment_;
};

}  // namespace marrowick
