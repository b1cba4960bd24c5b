// libFuzzer target: the input bytes as one definition entry, split into lines in both
// modes, read into statements as the game reads them, and listed as a unit (one row)
// and as a sectioned file (a row per section, held-back rows apart), with the weapon
// columns and a compare handler that sorts by the first column. A line too long for
// the character buffer must end in the range error and nothing else; every line,
// statement text and cell that comes out holds at most 65,535 bytes, and every
// stretch a statement or comment gives lies inside its line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/fields.h"
#include "catalogue/listing/report_view.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/listing/text_sort.h"
#include "catalogue/text/definition_text.h"
#include "catalogue/text/lines.h"
#include "store/tables/errors.h"
#include "store/tables/unpacked.h"

using namespace marrowick;

namespace {

constexpr std::size_t LongestLine = CharBufferSize - 1;

void CheckLength(std::string_view text) {
  if (text.size() > LongestLine) __builtin_trap();
}

// Both ways of splitting; the list and the views must agree line for line.
void SplitBothWays(const UnPacked& entry, bool compact) {
  LineList list;
  try {
    list = SplitLines(entry, compact);
  } catch (const RangeError&) {
    return;
  }
  LineViews views;
  SplitLines(entry, compact, views);  // the same bytes cannot fail the second time
  if (views.size() != list.size()) __builtin_trap();
  for (std::size_t i = 0; i < list.size(); ++i) {
    CheckLength(list[i]);
    if (views[i] != list[i]) __builtin_trap();
  }
  try {
    CheckLength(FindSectionName(list));
  } catch (const RangeError&) {
  }
}

// The statements of the whole entry, which must be those of its plain lines read one by
// one by the general rules; and each plain line read alone, with the comments it gives.
void ReadStatements(const UnPacked& entry) {
  DefinitionText text;
  LineViews lines;
  bool splits = true;
  try {
    SplitLines(entry, false, lines);
  } catch (const RangeError&) {
    splits = false;
  }
  if (ReadDefinitionText(entry, text).ok() != splits) __builtin_trap();
  if (!splits) return;
  {
    LineReader lineByLine(false);
    std::vector<Statement> expected;
    std::string texts(entry.Data.size(), '\0');
    char* out = texts.data();
    bool inside = false;
    std::int32_t number = 0;
    for (const std::string_view line : lines) inside = lineByLine.Read(line, inside, number++, expected, out);
    if (expected.size() != text.Statements().size()) __builtin_trap();
    std::int32_t depth = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Statement& a = text.Statements()[i];
      const Statement& b = expected[i];
      if (b.Kind == StatementKind::Close) depth = depth > 0 ? depth - 1 : 0;
      if (a.Kind != b.Kind || a.Key != b.Key || a.Value != b.Value || a.Line != b.Line || a.Depth != depth) {
        __builtin_trap();
      }
      if (b.Kind == StatementKind::Open) ++depth;
      CheckLength(a.Key);
      CheckLength(a.Value);
    }
  }
  LineReader reader;
  LineReader general(false);
  std::vector<Statement> statements, generalStatements;
  std::vector<LineSpan> comments, generalComments;
  bool insideComment = false;
  for (const std::string_view line : lines) {
    statements.clear();
    comments.clear();
    generalStatements.clear();
    generalComments.clear();
    std::string texts(line.size(), '\0');
    char* out = texts.data();
    std::string generalTexts(line.size(), '\0');
    char* generalOut = generalTexts.data();
    const bool before = insideComment;
    insideComment = reader.Read(line, before, 0, statements, out, &comments);
    if (out > texts.data() + texts.size()) __builtin_trap();
    // The shortcut for common lines gives what the general rules give.
    if (general.Read(line, before, 0, generalStatements, generalOut, &generalComments) != insideComment) {
      __builtin_trap();
    }
    if (statements.size() != generalStatements.size() || comments != generalComments) __builtin_trap();
    for (std::size_t i = 0; i < statements.size(); ++i) {
      const Statement& a = statements[i];
      const Statement& b = generalStatements[i];
      if (a.Kind != b.Kind || a.Key != b.Key || a.Value != b.Value || !(a.Span == b.Span) ||
          !(a.KeySpan == b.KeySpan) || !(a.ValueSpan == b.ValueSpan)) {
        __builtin_trap();
      }
    }
    const auto inside = [&line](const LineSpan& span) {
      if (span.Begin > span.End || span.End > line.size()) __builtin_trap();
    };
    for (const Statement& statement : statements) {
      inside(statement.Span);
      inside(statement.KeySpan);
      inside(statement.ValueSpan);
    }
    for (const LineSpan& comment : comments) inside(comment);
  }
}

// The table is made once: its 2,049 slots cost more to set up than a listing.
AllUnpacked& Table() {
  static AllUnpacked table;
  if (table.Fields.empty()) {
    for (std::string_view key : WeaponFields) table.Fields.emplace_back(key);
    for (std::string_view key : ExtraFields) table.Fields.emplace_back(key);
  }
  return table;
}

void ListAs(const std::string& bytes, bool sectioned) {
  AllUnpacked* const table = &Table();
  ReportView view;
  for (const std::string& key : table->Fields) {
    view.AddColumn();
    view.SetColumnCaption(view.ColumnCount() - 1, key);
  }
  view.SetCompareHandler([](const ReportRow& first, const ReportRow& second) {
    return CompareItems(first, second, 0);
  });

  UnPacked& entry = SlotAt(*table, 0);
  entry.UnpackedFile = sectioned ? "weapons\\VELBEAMS.TDF" : "units\\VELSCOUT.FBI";
  entry.ParentFile = "/mods/fuzz.ufo";
  entry.Data = bytes;
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  table->Count = 1;
  table->Listed = 0;

  ReportView heldBack;
  const FillReport first = FillView(view, *table, sectioned, NewEntriesPass, nullptr, &heldBack);
  const FillReport second = FillView(view, *table, sectioned, EntryRefresh, &entry, &heldBack);
  if (first.Unread.size() != second.Unread.size()) __builtin_trap();
  for (const ReportView* rows : {&view, &heldBack}) {
    for (const auto& row : rows->Rows()) {
      if (row->Data != &entry) __builtin_trap();
      for (int column = 0; column < view.ColumnCount(); ++column) CheckLength(row->Text(column));
      CheckLength(row->SectionName);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  UnPacked entry;
  entry.Data = bytes;
  entry.PFileSize = static_cast<std::int32_t>(size);
  SplitBothWays(entry, false);
  SplitBothWays(entry, true);
  ReadStatements(entry);
  ListAs(bytes, false);
  ListAs(bytes, true);
  return 0;
}
