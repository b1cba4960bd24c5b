#include "catalogue/changes/value_in_place.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/text/definition_text.h"
#include "catalogue/text/line_ends.h"
#include "catalogue/text/nested_keys.h"

namespace marrowick {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

ValueEditResult Refused(std::string message) {
  ValueEditResult result;
  result.outcome.kind = ValueEditOutcome::Refused;
  result.outcome.sentence = std::move(message);
  return result;
}

// Whether key can stand as the key of an added line: a name that reads back as itself.
bool IsPlainKey(std::string_view key) {
  if (key.empty()) return false;
  return std::none_of(key.begin(), key.end(), [](char c) {
    return IsBlank(c) || c == '\r' || c == '\n' || c == '\0' || c == '=' || c == ';' || c == '{' || c == '}' ||
           c == '[' || c == ']' || c == '/';
  });
}

// The statements of the definition at place section (sections end at each "}", which
// belongs to its section), or all of them for a unit file (section -1): the index of
// its first statement and one past its last. Nothing when the file has no such section.
std::optional<std::pair<std::size_t, std::size_t>> DefinitionRange(std::span<const Statement> statements, int section) {
  if (section < 0) return std::pair<std::size_t, std::size_t>{0, statements.size()};
  int place = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    if (place == section) return std::pair{first, i + 1};
    ++place;
    first = i + 1;
  }
  return std::nullopt;
}

// Where a change goes: the statement whose value is replaced, or the place of the line
// to add.
struct EditPlace {
  std::optional<std::size_t> Statement;  // the key's statement
  // Adding: the index the new statement gets among all statements, the byte where the
  // new line goes, whether it is indented, and the depth it must read at.
  std::size_t InsertIndex = 0;
  std::size_t InsertAt = 0;
  bool AtEnd = false;  // appended after the file's last line
  std::string Indent = "\t";
  std::int32_t Depth = 0;
  std::string_view Key;  // the key as the new line spells it ("VTOL" of "DAMAGE.VTOL")
};

struct Located {
  std::optional<EditPlace> Place;
  std::string Refusal;
};

Located Refusal(std::string message) { return {std::nullopt, std::move(message)}; }

// The place of the line to add for a definition that lacks the key.
Located PlaceOfNewLine(std::span<const Statement> statements, std::size_t first, std::size_t last, bool sectioned,
                       std::string_view bytes, const std::vector<std::size_t>& lineStarts) {
  EditPlace place;
  std::optional<std::size_t> ownOpen;
  std::optional<std::size_t> before;  // the statement the new line goes before
  if (sectioned) {
    // The section's own block: its header's "{", or a "{" that begins the section. A
    // header inside braces is a nested block's, not the definition's own.
    std::size_t header = first;
    while (header < last && statements[header].Kind != StatementKind::Header) ++header;
    if (header < last && statements[header].Depth != 0) header = last;
    if (header + 1 < last && statements[header + 1].Kind == StatementKind::Open &&
        statements[header + 1].Depth == statements[header].Depth) {
      ownOpen = header + 1;
    } else if (statements[first].Kind == StatementKind::Open) {
      ownOpen = first;
    }
    // Before the first nested block, else before the "}" that ends the section.
    const std::size_t from = ownOpen ? *ownOpen + 1 : (header < last ? header + 1 : first);
    for (std::size_t i = from; i < last; ++i) {
      const StatementKind kind = statements[i].Kind;
      if (kind == StatementKind::Header || kind == StatementKind::Open || kind == StatementKind::Close) {
        before = i;
        break;
      }
    }
    if (!before) return Refusal("the definition has no end where the line could go");
    place.Depth =
        statements[*before].Kind == StatementKind::Close ? statements[*before].Depth + 1 : statements[*before].Depth;
  } else {
    // A unit file: before the "}" that closes the file's first block.
    for (std::size_t i = first; i < last; ++i) {
      if (!ownOpen && statements[i].Kind == StatementKind::Open && statements[i].Depth == 0) {
        ownOpen = i;
      } else if (ownOpen && statements[i].Kind == StatementKind::Close && statements[i].Depth == 0) {
        before = i;
        break;
      }
    }
    place.Depth = ownOpen ? 1 : 0;
  }

  if (!before) {
    // A unit file without braces, or whose block is never closed: the line goes last.
    place.InsertIndex = statements.size();
    place.InsertAt = bytes.size();
    place.AtEnd = true;
    place.Indent = ownOpen ? "\t" : "";
    return {place, {}};
  }
  // The line goes before the whole line of that statement, so nothing that must come
  // before it (the definition's "{", its header, the section before it) may share that
  // line.
  const std::int32_t line = statements[*before].Line;
  const std::size_t mustPrecede = ownOpen ? *ownOpen : (first > 0 ? first - 1 : first);
  if ((ownOpen || first > 0) && statements[mustPrecede].Line >= line)
    return Refusal(
        "the definition's braces share a line with the place where the key would go; "
        "add it on the Edit Page");
  for (std::size_t i = first; i < *before; ++i) {
    if (statements[i].Kind == StatementKind::Header && statements[i].Line >= line)
      return Refusal(
          "the definition's header shares a line with the place where the key would go; "
          "add it on the Edit Page");
  }
  place.InsertIndex = *before;
  place.InsertAt = lineStarts[static_cast<std::size_t>(line)];
  return {place, {}};
}

// The place of the line to add for a key of a nested block ("DAMAGE.VTOL") that the
// definition lacks: before the "}" that closes the block, indented as the block's last
// key, or one tab further than that brace in a block without keys.
Located PlaceInNestedBlock(std::span<const Statement> statements, std::size_t first, const NestedBlockEnd& block,
                           std::string_view bytes, const std::vector<std::size_t>& lineStarts) {
  const std::size_t close = first + block.Close;
  const std::int32_t line = statements[close].Line;
  if (close > first && statements[close - 1].Line >= line)
    return Refusal(
        "the block's closing brace shares a line with its keys, where the key would go; "
        "add it on the Edit Page");
  EditPlace place;
  place.InsertIndex = close;
  place.InsertAt = lineStarts[static_cast<std::size_t>(line)];
  const auto indentOf = [&](std::int32_t of) {
    const std::size_t start = lineStarts[static_cast<std::size_t>(of)];
    std::size_t blanks = start;
    while (blanks < bytes.size() && IsBlank(bytes[blanks])) ++blanks;
    return std::string(bytes.substr(start, blanks - start));
  };
  place.Indent = statements[close - 1].Kind == StatementKind::Assignment ? indentOf(statements[close - 1].Line)
                                                                         : indentOf(line) + "\t";
  place.Depth = statements[close].Depth + 1;
  place.Key = block.Key;
  return {place, {}};
}

// Finds the key's statement in the definition (nested_keys.h reads keys so), or the
// place of a line to add.
Located Locate(std::span<const Statement> statements, int section, std::string_view key, std::string_view bytes,
               const std::vector<std::size_t>& lineStarts) {
  const auto range = DefinitionRange(statements, section);
  if (!range) return Refusal("the file holds no such definition any more");
  const auto [first, last] = *range;
  const std::span<const Statement> definition = statements.subspan(first, last - first);
  if (const std::optional<std::size_t> found = FindKeyStatement(definition, key)) {
    EditPlace place;
    place.Statement = first + *found;
    return {place, {}};
  }
  if (IsNestedKeyName(key)) {
    if (const std::optional<NestedBlockEnd> block = FindNestedBlockEnd(definition, key))
      return PlaceInNestedBlock(statements, first, *block, bytes, lineStarts);
    const std::size_t dot = key.rfind('.');
    return Refusal("the definition has no [" + std::string(key.substr(0, dot)) + "] block to hold " +
                   std::string(key.substr(dot + 1)) + "; add it on the Edit Page");
  }
  Located located = PlaceOfNewLine(statements, first, last, section >= 0, bytes, lineStarts);
  if (located.Place) located.Place->Key = key;
  return located;
}

// The old value's bytes without the blanks at their ends: [begin, end) of bytes.
struct ValueBytes {
  std::size_t Begin = 0;
  std::size_t End = 0;
};

ValueBytes OldValueBytes(const Statement& statement, std::string_view bytes,
                         const std::vector<std::size_t>& lineStarts) {
  const std::size_t lineStart = lineStarts[static_cast<std::size_t>(statement.Line)];
  ValueBytes value{lineStart + statement.ValueSpan.Begin, lineStart + statement.ValueSpan.End};
  while (value.Begin < value.End && IsBlank(bytes[value.Begin])) ++value.Begin;
  while (value.End > value.Begin && IsBlank(bytes[value.End - 1])) --value.End;
  return value;
}

bool SameStatement(const Statement& a, const Statement& b) {
  return a.Kind == b.Kind && a.Depth == b.Depth && a.Key == b.Key && a.Value == b.Value;
}

// Whether the new text holds the old one's statements, with only the edit made.
bool ReadsAsIntended(std::span<const Statement> before, std::span<const Statement> after, const EditPlace& place,
                     std::string_view value) {
  if (place.Statement) {
    if (after.size() != before.size()) return false;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (i == *place.Statement) {
        if (after[i].Kind != StatementKind::Assignment || after[i].Depth != before[i].Depth ||
            after[i].Key != before[i].Key || TrimBlanks(after[i].Value) != value)
          return false;
      } else if (!SameStatement(before[i], after[i])) {
        return false;
      }
    }
    return true;
  }
  if (after.size() != before.size() + 1) return false;
  const Statement& added = after[place.InsertIndex];
  if (added.Kind != StatementKind::Assignment || added.Depth != place.Depth || added.Key != place.Key ||
      added.Value != value)
    return false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!SameStatement(before[i], after[i < place.InsertIndex ? i : i + 1])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> KeyNotEditable(std::string_view key, bool sectioned) {
  if (key.starts_with('@')) return std::string(key) + " is computed from other keys, not a value in the file";
  if (archive::NamesEqual(key, "ParentFile")) return "ParentFile is the archive's path, not a value in the file";
  if (archive::NamesEqual(key, "UnPackedFile"))
    return "UnPackedFile is the file's path in the archive, not a value in the file";
  if (archive::NamesEqual(key, "PFileSize")) return "PFileSize is the file's size, not a value in the file";
  if (sectioned && archive::NamesEqual(key, "SName"))
    return "SName is the name in the section's header, which other definitions refer to; rename it on the Edit Page";
  if (!IsPlainKey(key)) return "\"" + std::string(key) + "\" is no key a definition can hold";
  return std::nullopt;
}

std::optional<std::string> ValueNotWritable(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    return "the value holds a line end, and must stay on its line";
  if (value.find('\0') != std::string_view::npos) return "the value holds a zero byte, which would cut its line short";
  if (value.find(';') != std::string_view::npos) return "the value holds \";\", which would end it there";
  if (value.find_first_of("{}") != std::string_view::npos)
    return "the value holds a brace, which the game reads as one";
  if (value.find("//") != std::string_view::npos) return "the value holds \"//\", which would start a comment";
  if (value.find("/*") != std::string_view::npos) return "the value holds \"/*\", which would start a comment";
  return std::nullopt;
}

std::string_view EntryBytes(const UnPacked& entry) {
  const std::size_t size =
      std::min(static_cast<std::size_t>(std::max(entry.PFileSize, std::int32_t{0})), entry.Data.size());
  return std::string_view(entry.Data.data(), size);
}

ValueEditResult ReplaceValue(const UnPacked& entry, int section, std::string_view key, std::string_view value) {
  return ReplaceValue(entry, EntryBytes(entry), section, key, value);
}

ValueEditResult ReplaceValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                             std::string_view value) {
  if (auto reason = KeyNotEditable(key, section >= 0)) return Refused(std::move(*reason));
  if (auto reason = ValueNotWritable(TrimBlanks(value))) return Refused(std::move(*reason));
  return ChangeValue(entry, bytes, section, key,
                     [value](bool, std::string_view) { return std::optional<std::string>(value); });
}

ValueEditResult ChangeValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                            const ValueFromOld& valueFor) {
  ValueEditMemory memory;
  return ChangeValue(entry, bytes, section, key, valueFor, memory);
}

ValueEditResult ChangeValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key,
                            const ValueFromOld& valueFor, ValueEditMemory& memory) {
  if (auto reason = KeyNotEditable(key, section >= 0)) return Refused(std::move(*reason));
  if (const archive::Status read = ReadDefinitionText(entry, bytes, memory.Before); !read)
    return Refused(read.message());
  const std::span<const Statement> statements = memory.Before.Statements();
  ReadLineStarts(bytes, memory.LineStarts);
  const std::vector<std::size_t>& lineStarts = memory.LineStarts;
  Located located = Locate(statements, section, key, bytes, lineStarts);
  if (!located.Place) return Refused(std::move(located.Refusal));
  const EditPlace& place = *located.Place;

  ValueEditResult result;
  if (place.Statement) {
    result.HadKey = true;
    result.OldValue = std::string(statements[*place.Statement].Value);
  }
  // A refusal from here on still tells the value the definition has.
  const auto refuse = [&result](std::string message) {
    result.outcome.kind = ValueEditOutcome::Refused;
    result.outcome.sentence = std::move(message);
    result.NewValue.clear();
    return std::move(result);
  };
  const std::optional<std::string> computed = valueFor(result.HadKey, result.OldValue);
  if (!computed) {
    result.outcome.kind = ValueEditOutcome::Skipped;
    return result;
  }
  const std::string_view value = TrimBlanks(*computed);
  if (auto reason = ValueNotWritable(value)) return refuse(std::move(*reason));
  result.NewValue = std::string(value);
  std::string next;
  if (place.Statement) {
    const Statement& statement = statements[*place.Statement];
    if (TrimBlanks(statement.Value) == value) {
      result.outcome.kind = ValueEditOutcome::Unchanged;
      return result;
    }
    const ValueBytes old = OldValueBytes(statement, bytes, lineStarts);
    if (bytes.substr(old.Begin, old.End - old.Begin).find("/*") != std::string_view::npos)
      return refuse("the value is interrupted by a /* */ comment; change it on the Edit Page");
    next.reserve(bytes.size() + value.size());
    next.append(bytes.substr(0, old.Begin)).append(value).append(bytes.substr(old.End));
    result.outcome.kind = ValueEditOutcome::Replaced;
  } else {
    if (value.empty()) {
      result.outcome.kind = ValueEditOutcome::Unchanged;
      return result;
    }
    // The file's own line end; a last line without one gets it first.
    const std::string_view lineEnd = FirstLineEnd(bytes);
    std::string line;
    if (place.AtEnd && !bytes.empty() && !IsLineEndByte(bytes.back())) line += lineEnd;
    line.append(place.Indent).append(place.Key).append("=").append(value).append(";").append(lineEnd);
    next.reserve(bytes.size() + line.size());
    next.append(bytes.substr(0, place.InsertAt)).append(line).append(bytes.substr(place.InsertAt));
    result.outcome.kind = ValueEditOutcome::Added;
  }
  if (next.size() > static_cast<std::size_t>(MaxDefinitionFileSize))
    return refuse("the file would be larger than the 16 MiB that a definition file may hold");

  if (const archive::Status read = ReadDefinitionText(entry, next, memory.After); !read)
    return refuse("the changed file could not be read: " + read.message());
  if (!ReadsAsIntended(statements, memory.After.Statements(), place, value)) {
    return refuse(
        "the change would not read back as that value alone (a comment or brace is in the way); "
        "change it on the Edit Page");
  }
  result.Bytes = std::move(next);
  return result;
}

ValueEditResult RemoveValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key) {
  if (auto reason = KeyNotEditable(key, section >= 0)) return Refused(std::move(*reason));
  DefinitionText text;
  if (const archive::Status read = ReadDefinitionText(entry, bytes, text); !read) return Refused(read.message());
  const std::span<const Statement> statements = text.Statements();
  const auto range = DefinitionRange(statements, section);
  if (!range) return Refused("the file holds no such definition any more");
  const std::optional<std::size_t> found =
      FindKeyStatement(statements.subspan(range->first, range->second - range->first), key);
  ValueEditResult result;
  if (!found) {
    result.outcome.kind = ValueEditOutcome::Unchanged;
    return result;
  }
  const std::size_t at = range->first + *found;
  result.HadKey = true;
  result.OldValue = std::string(statements[at].Value);
  const std::vector<std::size_t> lineStarts = LineStarts(bytes);
  const auto line = static_cast<std::size_t>(statements[at].Line);
  const std::size_t begin = lineStarts[line];
  const std::size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : bytes.size();
  std::string next;
  next.reserve(bytes.size());
  next.append(bytes.substr(0, begin)).append(bytes.substr(end));
  DefinitionText after;
  const auto refuse = [&result](std::string message) {
    result.outcome.kind = ValueEditOutcome::Refused;
    result.outcome.sentence = std::move(message);
    return std::move(result);
  };
  if (const archive::Status read = ReadDefinitionText(entry, next, after); !read)
    return refuse("the changed file could not be read: " + read.message());
  const std::span<const Statement> kept = after.Statements();
  bool same = kept.size() + 1 == statements.size();
  for (std::size_t i = 0; same && i < kept.size(); ++i) same = SameStatement(kept[i], statements[i < at ? i : i + 1]);
  if (!same) return refuse("the key's line holds more than the key; change it on the Edit Page");
  result.outcome.kind = ValueEditOutcome::Replaced;
  result.Bytes = std::move(next);
  return result;
}

DefinitionValue ReadDefinitionValue(const UnPacked& entry, std::string_view bytes, int section, std::string_view key) {
  DefinitionValue found;
  DefinitionText text;
  if (const archive::Status read = ReadDefinitionText(entry, bytes, text); !read) {
    found.Message = read.message();
    return found;
  }
  const std::span<const Statement> statements = text.Statements();
  const auto range = DefinitionRange(statements, section);
  if (!range) {
    found.Message = "the file holds no such definition any more";
    return found;
  }
  found.Readable = true;
  if (const std::optional<std::size_t> at =
          FindKeyStatement(statements.subspan(range->first, range->second - range->first), key)) {
    found.HadKey = true;
    found.Value = std::string(statements[range->first + *at].Value);
  }
  return found;
}

std::optional<std::string> CellNotEditable(const UnPacked& entry, int section, std::string_view key) {
  if (auto reason = KeyNotEditable(key, section >= 0)) return reason;
  const std::string_view bytes = EntryBytes(entry);
  DefinitionText text;
  if (const archive::Status read = ReadDefinitionText(entry, bytes, text); !read) return read.message();
  const std::vector<std::size_t> lineStarts = LineStarts(bytes);
  Located located = Locate(text.Statements(), section, key, bytes, lineStarts);
  if (!located.Place) return std::move(located.Refusal);
  if (located.Place->Statement) {
    const ValueBytes old = OldValueBytes(text.Statements()[*located.Place->Statement], bytes, lineStarts);
    if (bytes.substr(old.Begin, old.End - old.Begin).find("/*") != std::string_view::npos)
      return "the value is interrupted by a /* */ comment; change it on the Edit Page";
    return std::nullopt;
  }
  // A line to add: whether a plain value would read back where it goes.
  const ValueEditResult trial = ReplaceValue(entry, bytes, section, key, "0");
  if (trial.outcome == ValueEditOutcome::Refused) return trial.outcome.sentence;
  return std::nullopt;
}

}  // namespace marrowick
