// libFuzzer target: a value changed in a definition's text, a batch operation on a
// value, and a CSV read and compared with a table. The input's first bytes choose the
// definition (a unit file or a section), the line ends the text gets (as it is, or each
// CR LF turned into LF, into CR, or into LF and CR by turns), the key and the
// operation; the bytes up to the next byte 1 are the operand, and the rest is the
// definition's text (and, whole, the CSV). Whatever the input: no crash; a change that
// ReplaceValue makes reads back in the row builder's table as exactly the value
// written, every other statement of the file reads as it did, and every byte outside
// the value (or outside the line added for a key the definition lacked, which ends as
// the file's first line does) is as it was; a number an operation gives is a number.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archive/format/path.h"
#include "catalogue/changes/batch_change.h"
#include "catalogue/changes/csv_import.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/text/definition_text.h"
#include "catalogue/text/line_ends.h"
#include "catalogue/text/nested_keys.h"
#include "store/tables/unpacked.h"

using namespace marrowick;

namespace {

constexpr std::string_view Keys[] = {"ID",     "Range", "default",     "name",         "UnitName", "BuildCostMetal",
                                     "NewKey", "SName", "DAMAGE.VTOL", "SOUNDS.select"};

UnPacked EntryOf(std::string_view text) {
  UnPacked entry;
  entry.UnpackedFile = "weapons\\FUZZ.TDF";
  entry.ParentFile = "fuzz.ufo";
  entry.Data.assign(text);
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  return entry;
}

// text with each CR LF turned into what choice picks: kept, LF, CR, or LF and CR by turns.
std::string WithLineEnds(std::string_view text, int choice) {
  if (choice == 0) return std::string(text);
  std::string out;
  bool lf = true;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\r\n") != 0) {
      out += text[at++];
      continue;
    }
    out += choice == 1 || (choice == 3 && lf) ? '\n' : '\r';
    lf = !lf;
    at += 2;
  }
  return out;
}

// The value that the tables show for key in the definition at section (a column's
// where some table has the key as a column, else the row's other key), or nothing when
// the definition gets no row.
std::optional<std::string> CellOf(UnPacked entry, int section, std::string_view key) {
  const bool column = IsColumnKeyOfAnyTable(key);
  RowBuilder builder(LineList{std::string(column ? key : "ParentFile")}, section >= 0, true);
  const EntryRows rows = builder.Build(entry, true);
  for (const auto& row : rows.Rows) {
    if (row->Section != section) continue;
    if (column) return row->Caption;
    const std::optional<KeyNumber> number = rows.OtherKeys->Find(key);
    return std::string(number ? row->OtherKeys.Find(*number).value_or("") : "");
  }
  return std::nullopt;
}

// The index of the statement whose value the change replaces: the statement that gives
// key in the definition at section (sections end at each "}"; -1 is the whole file), as
// the tables read keys (nested_keys.h).
std::optional<std::size_t> StatementOfKey(std::span<const Statement> statements, int section, std::string_view key) {
  std::size_t first = 0;
  std::size_t last = statements.size();
  if (section >= 0) {
    int place = 0;
    std::size_t i = 0;
    for (; i < statements.size(); ++i) {
      if (statements[i].Kind != StatementKind::Close) continue;
      if (place == section) break;
      ++place;
      first = i + 1;
    }
    if (i == statements.size()) return std::nullopt;
    last = i + 1;
  }
  const std::optional<std::size_t> found = FindKeyStatement(statements.subspan(first, last - first), key);
  if (!found) return std::nullopt;
  return first + *found;
}

bool SameStatement(const Statement& a, const Statement& b) {
  return a.Kind == b.Kind && a.Depth == b.Depth && a.Key == b.Key && a.Value == b.Value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A replaced value: the new bytes are the old ones with the value's bytes (without the
// blanks at their ends) in place of the old value's, and every other statement, on
// the same line, reads as before.
void CheckReplaced(const UnPacked& entry, std::string_view before, const ValueEditResult& edit, int section,
                   std::string_view key) {
  DefinitionText old, now;
  if (!ReadDefinitionText(entry, before, old).ok() || !ReadDefinitionText(entry, edit.Bytes, now).ok())
    __builtin_trap();
  const std::optional<std::size_t> changed = StatementOfKey(old.Statements(), section, key);
  if (!changed || now.Statements().size() != old.Statements().size()) __builtin_trap();
  const Statement& statement = old.Statements()[*changed];
  const std::size_t lineStart = LineStarts(before)[static_cast<std::size_t>(statement.Line)];
  std::size_t begin = lineStart + statement.ValueSpan.Begin;
  std::size_t end = lineStart + statement.ValueSpan.End;
  while (begin < end && IsBlank(before[begin])) ++begin;
  while (end > begin && IsBlank(before[end - 1])) --end;
  const std::string expected = std::string(before.substr(0, begin)) + edit.NewValue + std::string(before.substr(end));
  if (edit.Bytes != expected) __builtin_trap();
  for (std::size_t i = 0; i < old.Statements().size(); ++i) {
    const Statement& a = old.Statements()[i];
    const Statement& b = now.Statements()[i];
    if (a.Line != b.Line) __builtin_trap();
    if (i == *changed) {
      if (b.Kind != StatementKind::Assignment || b.Key != a.Key || TrimBlanks(b.Value) != edit.NewValue)
        __builtin_trap();
    } else if (!SameStatement(a, b)) {
      __builtin_trap();
    }
  }
}

// An added key: the new bytes are the old ones with one stretch put in, which holds the
// statement "key=value;" (for "BLOCK.key", "key=value;" inside the block) and the file's
// first line end, with blanks before the key and a line end before it for a last line
// without one, and nothing else; the statements are the old ones and the added one.
void CheckAdded(const UnPacked& entry, std::string_view before, const ValueEditResult& edit, std::string_view key) {
  const std::string_view after = edit.Bytes;
  if (after.size() <= before.size()) __builtin_trap();
  const std::size_t added = after.size() - before.size();
  std::size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  if (prefix + suffix != before.size()) __builtin_trap();  // more than one stretch differs
  // Where the stretch lies is ambiguous when bytes repeat around it, so its bytes are
  // compared as a multiset: the line's, and blanks of the indent beyond them.
  const std::string_view lineEnd = FirstLineEnd(before);
  const std::string_view ownKey = IsNestedKeyName(key) ? key.substr(key.rfind('.') + 1) : key;
  const std::string statement = std::string(ownKey) + "=" + edit.NewValue + ";";
  bool fits = false;
  for (const bool lineEndFirst : {false, true}) {
    std::string line = std::string(lineEndFirst ? lineEnd : "") + statement + std::string(lineEnd);
    if (line.size() > added) continue;
    std::string stretch(after.substr(prefix, added));
    std::sort(line.begin(), line.end());
    std::sort(stretch.begin(), stretch.end());
    std::string rest;
    std::set_difference(stretch.begin(), stretch.end(), line.begin(), line.end(), std::back_inserter(rest));
    fits = fits || (rest.size() == added - line.size() &&
                    std::all_of(rest.begin(), rest.end(), [](char c) { return IsBlank(c); }));
  }
  if (!fits) __builtin_trap();
  const std::string_view addedKey = ownKey;

  DefinitionText old, now;
  if (!ReadDefinitionText(entry, before, old).ok() || !ReadDefinitionText(entry, after, now).ok()) __builtin_trap();
  if (now.Statements().size() != old.Statements().size() + 1) __builtin_trap();
  std::size_t skipped = 0;
  for (std::size_t i = 0; i < now.Statements().size(); ++i) {
    const Statement& b = now.Statements()[i];
    if (skipped == 0 && (i == old.Statements().size() || !SameStatement(old.Statements()[i], b))) {
      if (b.Kind != StatementKind::Assignment || b.Key != addedKey || b.Value != edit.NewValue) __builtin_trap();
      skipped = 1;
      continue;
    }
    if (!SameStatement(old.Statements()[i - skipped], b)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const int section = static_cast<int>(data[0] % 5) - 1;  // -1: a unit file
  const int lineEnds = (data[0] / 5) % 4;
  const std::string_view key = Keys[data[1] % std::size(Keys)];
  const auto operation = static_cast<BatchOperation>(data[2] % 3);
  std::string_view rest = input.substr(3);
  const std::size_t split = rest.find('\1');
  const std::string_view operand = rest.substr(0, std::min<std::size_t>(split, 40));
  const std::string text =
      split == std::string_view::npos ? std::string() : WithLineEnds(rest.substr(split + 1), lineEnds);
  const UnPacked entry = EntryOf(text);

  const ValueEditResult edit = ReplaceValue(entry, section, key, operand);
  if (edit.Changed() && !edit.NewValue.empty()) {
    const std::optional<std::string> cell = CellOf(EntryOf(edit.Bytes), section, key);
    if (!cell || TrimBlanks(*cell) != edit.NewValue) __builtin_trap();
  }
  if (edit.outcome == ValueEditOutcome::Replaced) CheckReplaced(entry, text, edit, section, key);
  if (edit.outcome == ValueEditOutcome::Added) CheckAdded(entry, text, edit, key);
  if (!edit.Changed() && !edit.Bytes.empty()) __builtin_trap();
  (void)CellNotEditable(entry, section, key);

  const BatchRequest request{std::string(key), operation, std::string(operand)};
  const ComputedValue computed = ApplyOperation(request, std::string_view(text).substr(0, 40), true);
  if (operation != BatchOperation::SetTo && computed.Value && !ReadNumber(*computed.Value)) __builtin_trap();

  // The whole input as a CSV, against a weapons table of the definition's text.
  static const auto table = std::make_unique<AllUnpacked>();  // too large for the stack
  ResetTable(*table);
  ReportView view;
  for (std::string_view column : WeaponFields) AddKeyColumn(view, *table, column);
  for (std::string_view column : ExtraFields) AddKeyColumn(view, *table, column);
  SlotAt(*table, 0) = EntryOf(text);
  IncrementCounter(table->Count);
  (void)FillView(view, *table, true, NewEntriesPass, nullptr, &view);
  (void)PreviewCsvImport(input, view, nullptr, "weapons");
  return 0;
}
