#include "catalogue/definition_text.h"

#include <algorithm>

#include "store/errors.h"

namespace marrowick {

archive::Status ReadDefinitionText(const UnPacked& entry, DefinitionText& text) {
  text.statements_.clear();
  try {
    SplitLines(entry, false, text.lines_);
  } catch (const RangeError& error) {
    return archive::Error{error.what(), archive::ErrorKind::Other};
  }
  // A text written apart from its line takes bytes of that line that no other text
  // takes, so all of them fit in as many bytes as the entry has.
  const std::size_t size = entry.Data.size();
  if (text.capacity_ < size) {
    text.texts_ = std::make_unique_for_overwrite<char[]>(size);
    text.capacity_ = size;
  }
  text.statements_.reserve(text.lines_.size() + text.lines_.size() / 4);
  char* out = text.texts_.get();
  bool insideComment = false;
  std::int32_t depth = 0;
  std::int32_t lineNumber = 0;
  for (const std::string_view line : text.lines_) {
    const std::size_t first = text.statements_.size();
    insideComment = text.reader_.Read(line, insideComment, lineNumber++, text.statements_, out);
    for (std::size_t i = first; i < text.statements_.size(); ++i) {
      Statement& statement = text.statements_[i];
      if (statement.Kind == StatementKind::Close) depth = std::max(depth - 1, 0);
      statement.Depth = depth;
      if (statement.Kind == StatementKind::Open) ++depth;
    }
  }
  return {};
}

std::string_view SectionName(std::span<const Statement> section) {
  for (const Statement& statement : section) {
    if (statement.Kind == StatementKind::Header) return statement.Key;
  }
  return {};
}

}  // namespace marrowick
