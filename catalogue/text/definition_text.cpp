#include "catalogue/text/definition_text.h"

#include <algorithm>
#include <cstring>

#include "catalogue/text/line_ends.h"
#include "store/tables/errors.h"

namespace marrowick {

archive::Status ReadDefinitionText(const UnPacked& entry, DefinitionText& text) {
  // The entry's bytes are PFileSize long; never read past what Data actually holds.
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  return ReadDefinitionText(entry, std::string_view(entry.Data.data(), size), text);
}

archive::Status ReadDefinitionText(const UnPacked& entry, std::string_view bytes, DefinitionText& text) {
  text.statements_.clear();
  const std::size_t size = bytes.size();
  // A text written apart from its line takes bytes of that line that no other text
  // takes, so all of them fit in as many bytes as the entry has.
  if (text.capacity_ < size) {
    text.texts_ = std::make_unique_for_overwrite<char[]>(size);
    text.capacity_ = size;
  }
  text.statements_.reserve(size / 24 + 4);
  char* out = text.texts_.get();
  const char* p = bytes.data();
  const char* const end = p + size;
  bool insideComment = false;
  std::int32_t depth = 0;
  std::int32_t lineNumber = 0;
  while (p < end) {
    const std::size_t first = text.statements_.size();
    // Most lines are read straight from the bytes; any other line is cut out as the
    // Edit Page's plain lines are (at its line end, CR LF, LF or CR; a zero byte cuts
    // the text there) and read by the general rules.
    const char* next = insideComment ? nullptr : ReadCommonLine(p, end, lineNumber, text.statements_);
    if (next == nullptr) {
      const char* const lineEnd = FindLineEnd(p, end);
      next = lineEnd == end ? end : AfterLineEnd(lineEnd, end);
      if (lineEnd - p > CharBufferSize - 1) {
        text.statements_.clear();
        return archive::Error{LineTooLongError(entry).what(), archive::ErrorKind::Other};
      }
      const void* const zero = std::memchr(p, '\0', static_cast<std::size_t>(lineEnd - p));
      const char* const textEnd = zero != nullptr ? static_cast<const char*>(zero) : lineEnd;
      insideComment = text.reader_.Read(std::string_view(p, static_cast<std::size_t>(textEnd - p)), insideComment,
                                        lineNumber, text.statements_, out);
    }
    ++lineNumber;
    p = next;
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
