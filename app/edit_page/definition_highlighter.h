// Colours a definition file's text on the Edit Page: section headers ("[VEL_PULSE]"),
// the braces around a section, keys and their values, and comments ("//" to the end
// of the line, "/*" to "*/" across lines), each line read exactly as the tables read
// it (catalogue/text/definition_syntax.h). Only the look changes: the text and its bytes
// stay as they are.
#pragma once

#include <vector>

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "catalogue/text/definition_syntax.h"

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
  // Reused from line to line.
  LineReader reader_;
  std::vector<Statement> statements_;
  std::vector<LineSpan> comments_;
  std::vector<char> texts_;
};

}  // namespace marrowick
