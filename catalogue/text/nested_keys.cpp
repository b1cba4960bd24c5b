/*
 * Gives the key statements of a definition their dotted names and finds statements and blocks by
 * those names. NestedKeyNamer keeps the header of each opened block in a list indexed by depth.
 * Both searches start a new namer at the first statement and hand it each statement they pass,
 * whatever its kind, because a skipped header or brace would leave wrong block names behind.
 */
#include "catalogue/text/nested_keys.h"

#include <algorithm>

#include "archive/format/path.h"
#include "catalogue/listing/fields.h"

namespace marrowick {

void NestedKeyNamer::Reset() {
  blocks_.clear();
  header_ = {};
  headerDepth_ = -1;
  depth_ = 0;
}

std::string_view NestedKeyNamer::Joined(std::int32_t depth, std::string_view key) {
  name_.clear();
  // Slots at depth and deeper may still name blocks already closed, so they are cut off here. Slot
  // 0, the definition's own section, is skipped below: key VTOL at depth 2 joins only slot 1 and
  // gives "DAMAGE.VTOL".
  const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(depth, 0)), blocks_.size());
  for (std::size_t block = 1; block < last; ++block) {
    if (blocks_[block].empty()) continue;
    if (!name_.empty()) name_ += '.';
    name_ += blocks_[block];
  }
  if (!key.empty()) {
    if (!name_.empty()) name_ += '.';
    name_ += key;
  }
  return name_;
}

std::string_view NestedKeyNamer::Next(const Statement& statement) {
  // A header names a block only when the "{" is the very next statement at the same depth, so it
  // is taken and forgotten on each call.
  const std::string_view header = headerDepth_ == statement.Depth ? header_ : std::string_view();
  header_ = {};
  headerDepth_ = -1;
  switch (statement.Kind) {
    case StatementKind::Header:
      header_ = statement.Key;
      headerDepth_ = statement.Depth;
      depth_ = statement.Depth;
      return {};
    case StatementKind::Open: {
      const auto at = static_cast<std::size_t>(statement.Depth);
      if (blocks_.size() <= at) blocks_.resize(at + 1);
      // An empty header is stored too, which wipes the name of an earlier block at this depth.
      blocks_[at] = header;
      depth_ = statement.Depth + 1;
      return {};
    }
    case StatementKind::Assignment:
      depth_ = statement.Depth;
      return statement.Depth <= 1 ? statement.Key : Joined(statement.Depth, statement.Key);
    case StatementKind::Close:
    case StatementKind::Other: depth_ = statement.Depth; return {};
  }
  return {};
}

std::string_view NestedKeyNamer::OpenBlocks() { return Joined(depth_, {}); }

bool IsNestedKeyName(std::string_view key) {
  const std::size_t dot = key.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < key.size();
}

std::optional<std::size_t> FindKeyStatement(std::span<const Statement> definition, std::string_view key) {
  const bool anyDepth = IsColumnKeyOfAnyTable(key);
  NestedKeyNamer namer;
  for (std::size_t i = 0; i < definition.size(); ++i) {
    const Statement& statement = definition[i];
    const std::string_view name = namer.Next(statement);
    if (statement.Kind != StatementKind::Assignment) continue;
    if (archive::NamesEqual(anyDepth ? statement.Key : name, key)) return i;
  }
  return std::nullopt;
}

std::optional<NestedBlockEnd> FindNestedBlockEnd(std::span<const Statement> definition, std::string_view key) {
  if (!IsNestedKeyName(key)) return std::nullopt;
  // The last dot splits the name, so "A.B.c" looks for key "c" in block "A.B".
  const std::size_t dot = key.rfind('.');
  const std::string_view block = key.substr(0, dot);
  NestedKeyNamer namer;
  for (std::size_t i = 0; i < definition.size(); ++i) {
    namer.Next(definition[i]);
    if (definition[i].Kind != StatementKind::Open || definition[i].Depth < 1) continue;
    if (!archive::NamesEqual(namer.OpenBlocks(), block)) continue;
    for (std::size_t close = i + 1; close < definition.size(); ++close) {
      // Blocks nested inside close at greater depths, so the first "}" at the depth of the "{" is
      // its partner.
      if (definition[close].Kind == StatementKind::Close && definition[close].Depth == definition[i].Depth)
        return NestedBlockEnd{close, key.substr(dot + 1)};
    }
    return std::nullopt;  // the block is never closed
  }
  return std::nullopt;
}

}  // namespace marrowick
