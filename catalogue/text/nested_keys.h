// Keys of nested blocks. A definition may hold blocks of its own, such as a weapon's
//   [VEL_PULSE] { ID=12; [DAMAGE] { default=155; VTOL=40; } }
// Beyond the table's own columns a key is named after the blocks it stands in, their
// header names and the key joined by ".": "DAMAGE.VTOL"; a key of the definition's own
// level keeps its own name ("ID"). A nested block without a header adds no name.
//
// The keys of the tables' own columns (fields.h) are read as they always were,
// wherever they stand: the first statement of the key in the definition, nested
// blocks included, gives the value (a weapon's "default" is found inside [DAMAGE]).
// Every other key is read by its name: "VTOL" only at the definition's own level,
// "DAMAGE.VTOL" only inside [DAMAGE]. The row builder, a value change and the place
// of a key all read keys so.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/text/definition_syntax.h"

namespace marrowick {

// Names the key=value statements of one definition, walked in order from its first
// statement: each statement must be passed to Next, so that the headers of the blocks
// are known.
class NestedKeyNamer {
 public:
  // Starts again at the first statement of a definition.
  void Reset();
  // The name of statement when it is a key=value statement (its key at the
  // definition's own level, else "BLOCK.key"), else nothing. The text stays valid
  // until the next call.
  std::string_view Next(const Statement& statement);
  // The names of the nested blocks open after the statement last given, joined by
  // ".": "DAMAGE" inside [DAMAGE]; empty at the definition's own level.
  std::string_view OpenBlocks();

 private:
  // Joins the names of the blocks open at depths 1 to depth - 1 (and key, when given).
  std::string_view Joined(std::int32_t depth, std::string_view key);

  std::vector<std::string_view> blocks_;  // the header of the block opened at each depth
  std::string_view header_;               // a header just before, which a "{" may open
  std::int32_t headerDepth_ = -1;
  std::int32_t depth_ = 0;  // braces open after the last statement
  std::string name_;
};

// Whether key names a key inside a nested block ("DAMAGE.VTOL").
bool IsNestedKeyName(std::string_view key);

// The place among definition's statements of the key=value statement that gives key,
// letter case ignored, read as the header tells; nothing when none does.
std::optional<std::size_t> FindKeyStatement(std::span<const Statement> definition, std::string_view key);

// For a nested key the definition lacks ("DAMAGE.VTOL"): the place of the "}" that
// closes the first block of that name ([DAMAGE]) and the key's own name within it
// ("VTOL"); nothing when the definition holds no such block.
struct NestedBlockEnd {
  std::size_t Close = 0;
  std::string_view Key;
};
std::optional<NestedBlockEnd> FindNestedBlockEnd(std::span<const Statement> definition, std::string_view key);

}  // namespace marrowick
