/*
 * Finds a key's line by parsing the entry, narrowing its statements to one section when asked, and
 * searching those. A key that is not found falls back to the section's header, then to the first
 * statement.
 */
#include "catalogue/text/definition_line.h"

#include <cstddef>
#include <span>

#include "catalogue/text/definition_text.h"
#include "catalogue/text/nested_keys.h"

namespace marrowick {

namespace {

// The statements of section number place, its closing "}" included; nothing when the
// entry holds fewer sections.
std::span<const Statement> FindSection(std::span<const Statement> statements, int place) {
  int current = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    // With closing braces at 3 and 7, place 1 gives statements 4 to 7; statements after the last
    // "}" belong to no section.
    if (current == place) return statements.subspan(first, i + 1 - first);
    ++current;
    first = i + 1;
  }
  return {};
}

}  // namespace

int DefinitionLine(const UnPacked& entry, int section, std::string_view key) {
  DefinitionText text;
  if (!ReadDefinitionText(entry, text)) return -1;
  // The span only views what text holds, so text must outlive it.
  std::span<const Statement> statements = text.Statements();
  if (section >= 0) statements = FindSection(statements, section);
  if (statements.empty()) return -1;

  if (!key.empty()) {
    if (const std::optional<std::size_t> found = FindKeyStatement(statements, key)) return statements[*found].Line;
  }
  if (section >= 0) {
    for (const Statement& statement : statements) {
      if (statement.Kind == StatementKind::Header) return statement.Line;
    }
  }
  return statements.front().Line;
}

}  // namespace marrowick
