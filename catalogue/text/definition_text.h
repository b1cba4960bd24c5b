// A definition file read as the game reads it: its statements (headers, braces and
// key=value statements, comments left out) in the order they stand, each with its
// line and how deep in braces it stands. The row builder, the checker and the place of
// a key all read entries here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"
#include "catalogue/text/definition_syntax.h"
#include "catalogue/text/lines.h"
#include "store/tables/unpacked.h"

namespace marrowick {

class DefinitionText {
 public:
  DefinitionText() = default;
  DefinitionText(const DefinitionText&) = delete;
  DefinitionText& operator=(const DefinitionText&) = delete;

  std::span<const Statement> Statements() const { return statements_; }

 private:
  friend archive::Status ReadDefinitionText(const UnPacked& entry, std::string_view bytes, DefinitionText& text);

  std::unique_ptr<char[]> texts_;  // texts that are no plain stretch of a line
  std::size_t capacity_ = 0;
  LineReader reader_;
  std::vector<Statement> statements_;
};

// Reads the entry's bytes into text (whatever it held before is dropped; its memory is
// reused). Lines end at CR LF, LF or CR (line_ends.h) and a zero byte cuts its line
// short, as in the plain lines of the Edit Page. The statements' texts stay valid until the next read into
// text or until the entry's bytes change. A line of more than 65,535 bytes fails with
// the words of the range error ("Range check error: a line longer than 65,535
// characters in weapons\L.TDF of P"), and text then holds no statements.
archive::Status ReadDefinitionText(const UnPacked& entry, DefinitionText& text);

// The same for other bytes than the entry's own (a text about to replace them): entry
// only names the file in the error. The statements' texts stay valid while bytes do.
archive::Status ReadDefinitionText(const UnPacked& entry, std::string_view bytes, DefinitionText& text);

// The section's name: the name in its first header, as FindSectionName finds it in
// the section's compact lines; empty when it has none.
std::string_view SectionName(std::span<const Statement> section);

}  // namespace marrowick
