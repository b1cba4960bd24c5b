/*
 * Makes the new bytes of a definition file by cutting, joining and replacing text, and hands back
 * either those bytes or a refusal. For sectioned files the text work is not trusted on its own:
 * the file is parsed into rows before and after the edit, and the two lists must agree except
 * where the edit was meant to change something. A unit's file takes a shorter path, two value
 * replacements in a row with no comparison of rows. Nothing is kept between calls, and the entry
 * passed in is only read.
 */
#include "catalogue/changes/definition_copy.h"

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/changes/section_extent.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "catalogue/text/definition_text.h"
#include "catalogue/text/line_ends.h"

namespace marrowick {
namespace {

CopiedFileBytes Refused(std::string message) {
  CopiedFileBytes result;
  result.outcome = {BytesOutcome::Refused, std::move(message), {}};
  return result;
}

// A definition's row as the row builder reads it: its name and its cells, but the
// cells of the keys that are no values of the file (ParentFile, UnPackedFile, PFileSize).
struct ReadRow {
  std::string Name;
  std::vector<std::string> Cells;
  // Left out of the comparison on purpose: it is a position in the file, and positions shift when
  // a section before it is taken out. It serves to find the row of a given section.
  int Section = -1;
  bool operator==(const ReadRow& other) const { return Name == other.Name && Cells == other.Cells; }
};

bool IsExtraField(std::string_view key) {
  for (const std::string_view extra : ExtraFields)
    if (archive::NamesEqual(key, extra)) return true;
  return false;
}

// The rows of bytes as the file of entry, or nothing when they cannot be read.
std::optional<std::vector<ReadRow>> RowsOf(const UnPacked& entry, std::string_view bytes, const LineList& fields) {
  // The row builder takes a whole file, so the edited bytes are put into a temporary one under
  // entry's own path and archive.
  UnPacked file;
  file.UnpackedFile = entry.UnpackedFile;
  file.ParentFile = entry.ParentFile;
  file.Data = std::string(bytes);
  file.PFileSize = static_cast<std::int32_t>(bytes.size());
  const EntryRows built = RowBuilder(fields, true).Build(file);
  // One unread part makes the whole result nothing; a partial list could make a damaged file look
  // equal to the one it came from.
  if (!built.Unread.empty()) return std::nullopt;
  std::vector<ReadRow> rows;
  for (const std::unique_ptr<ReportRow>& row : built.Rows) {
    ReadRow read{row->SectionName, {}, row->Section};
    for (std::size_t k = 0; k < fields.size(); ++k)
      if (!IsExtraField(fields[k])) read.Cells.push_back(row->Text(static_cast<int>(k)));
    rows.push_back(std::move(read));
  }
  return rows;
}

// The index of key among the cells of a ReadRow.
std::optional<std::size_t> CellOf(const LineList& fields, std::string_view key) {
  // Counts the way RowsOf fills Cells, skipping the extra fields. With the fields ParentFile,
  // UnPackedFile, SName, ID, the key ID is cell 1, not 3; using the field's own index would read
  // the wrong cell or run past the end.
  std::size_t cell = 0;
  for (const std::string& field : fields) {
    if (IsExtraField(field)) continue;
    if (archive::NamesEqual(field, key)) return cell;
    ++cell;
  }
  return std::nullopt;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The extent of the definition at place section of bytes (entry's file), or why it has none.
std::variant<SectionExtent, std::string> ExtentIn(const UnPacked& entry, std::string_view bytes, int section) {
  DefinitionText text;
  if (const archive::Status read = ReadDefinitionText(entry, bytes, text); !read) return read.message();
  return FindSectionExtent(text.Statements(), bytes, section);
}

}  // namespace

std::optional<std::string> NewDefinitionNameProblem(std::string_view name) {
  if (name.empty()) return std::string("the name is empty");
  if (IsBlank(name.front()) || IsBlank(name.back())) return std::string("the name starts or ends with a blank");
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::string("the name holds a control character");
    if (c == '\\' || c == '/' || c == ':')
      return "the name holds \"" + std::string(1, c) + "\", which a file name inside an archive cannot hold";
    if (c == '[' || c == ']') return "the name holds \"" + std::string(1, c) + "\", which would end a section's header";
  }
  // The name is also written as a value, so it must pass the rule for values as well.
  return ValueNotWritable(name);
}

std::optional<std::int64_t> LeadingNumber(std::string_view cell) {
  cell = TrimBlanks(cell);
  bool negative = false;
  if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) {
    negative = cell.front() == '-';
    cell.remove_prefix(1);
  }
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; digits < cell.size() && cell[digits] >= '0' && cell[digits] <= '9'; ++digits) {
    // Eighteen digits stay below 10^18, which fits in 64 bits, so the sum below cannot overflow.
    // Leading zeros count as digits too.
    if (digits == 18) return std::nullopt;  // beyond any number a free one is looked for among
    value = value * 10 + (cell[digits] - '0');
  }
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

std::int64_t LowestFreeNumber(std::span<const NumberColumn> columns) {
  std::size_t rows = 0;
  for (const NumberColumn& column : columns) rows += static_cast<std::size_t>(column.View->RowCount());
  // With n rows, one of 1 .. n + 1 is free.
  std::vector<bool> used(rows + 2, false);
  for (const NumberColumn& column : columns) {
    for (const std::unique_ptr<ReportRow>& row : column.View->Rows()) {
      const std::optional<std::int64_t> number = LeadingNumber(row->Text(column.Column));
      // Numbers outside the table cannot affect the answer and are passed over. Four rows giving
      // 1, 2, 4 and 900 make a table with indexes 0 to 5; 1, 2 and 4 are marked, 900 is ignored,
      // and 3 is returned.
      if (number && *number >= 1 && static_cast<std::uint64_t>(*number) < used.size())
        used[static_cast<std::size_t>(*number)] = true;
    }
  }
  // The search needs no bounds check: n rows mark at most n of the n + 1 candidates, so it stops
  // inside the table. With no rows it returns 1.
  std::size_t free = 1;
  while (used[free]) ++free;
  return static_cast<std::int64_t>(free);
}

CopiedFileBytes CopyUnitFile(const UnPacked& entry, std::string_view newName, std::int64_t unitNumber) {
  if (std::optional<std::string> problem = NewDefinitionNameProblem(newName)) return Refused(*problem);
  const std::string_view bytes = EntryBytes(entry);
  const ValueEditResult named = ReplaceValue(entry, bytes, -1, "UnitName", newName);
  if (named.outcome == ValueEditOutcome::Refused) return Refused("cannot set its UnitName: " + named.outcome.sentence);
  // The second replacement must start from the result of the first, or the new UnitName would be
  // lost. An edit that changed nothing is no failure; the bytes then stay as they were.
  const std::string afterName = named.Changed() ? named.Bytes : std::string(bytes);
  const ValueEditResult numbered = ReplaceValue(entry, afterName, -1, "UnitNumber", std::to_string(unitNumber));
  if (numbered.outcome == ValueEditOutcome::Refused) {
    return Refused("cannot set its UnitNumber: " + numbered.outcome.sentence);
  }
  CopiedFileBytes copy;
  copy.Path = "units\\" + std::string(newName) + ".FBI";
  copy.Bytes = numbered.Changed() ? numbered.Bytes : afterName;
  return copy;
}

CopiedFileBytes CopySection(const UnPacked& entry, int section, std::string_view newName,
                            std::optional<std::string_view> numberKey, std::int64_t number, std::string_view target,
                            const LineList& fields) {
  if (std::optional<std::string> problem = NewDefinitionNameProblem(newName)) return Refused(*problem);
  const std::string_view bytes = EntryBytes(entry);
  const std::variant<SectionExtent, std::string> found = ExtentIn(entry, bytes, section);
  if (const std::string* why = std::get_if<std::string>(&found)) return Refused(*why);
  const SectionExtent& extent = std::get<SectionExtent>(found);

  std::string copy(bytes.substr(extent.Begin, extent.End - extent.Begin));
  // The extent's offsets count from the start of the file, the copy's from the start of the
  // extent, hence the subtraction. With an extent from 100 and a header at 104 to 110, six bytes
  // at offset 4 are replaced.
  copy.replace(extent.HeaderBegin - extent.Begin, extent.HeaderEnd - extent.HeaderBegin,
               "[" + std::string(newName) + "]");
  // Added line ends follow the file the copy goes into; a new file has none to follow, so the
  // source file decides.
  const std::string_view lineEnd = FirstLineEnd(target.empty() ? bytes : target);
  std::string joined(target);
  // Without this the copy's header would continue the target's last line.
  if (!joined.empty() && !IsLineEndByte(joined.back())) joined += lineEnd;
  joined += copy;
  if (!IsLineEndByte(joined.back())) joined += lineEnd;

  // Taken before anything is numbered or checked: the target's rows must reappear unchanged, and
  // the source's rows supply the original that the copy is held against.
  const std::optional<std::vector<ReadRow>> before = RowsOf(entry, target, fields);
  const std::optional<std::vector<ReadRow>> source = RowsOf(entry, bytes, fields);
  if (!before || !source) return Refused("the file cannot be read as definitions");
  if (numberKey) {
    // The copy's place among the sections: after every section of the target.
    int place = 0;
    DefinitionText targetText;
    if (const archive::Status read = ReadDefinitionText(entry, target, targetText); !read)
      return Refused(read.message());
    // Each closed section takes one place, counted from 0, so a target with three closed sections
    // has places 0 to 2 and the copy gets 3. The count is made on the target, but the number is
    // set in the joined text, where that place is the copy.
    for (const Statement& statement : targetText.Statements()) place += statement.Kind == StatementKind::Close ? 1 : 0;
    const ValueEditResult numbered = ReplaceValue(entry, joined, place, *numberKey, std::to_string(number));
    if (numbered.outcome == ValueEditOutcome::Refused)
      return Refused("cannot set the copy's " + std::string(*numberKey) + ": " + numbered.outcome.sentence);
    if (numbered.Changed()) joined = numbered.Bytes;
  }
  // Measured after the number is set, since that can lengthen the text.
  if (joined.size() > static_cast<std::size_t>(MaxDefinitionFileSize))
    return Refused("the file would be larger than the 16 MiB that a definition file may hold");

  // The target's definitions read as before, followed by the copy, which reads as the
  // original but for its name and number.
  const std::optional<std::vector<ReadRow>> after = RowsOf(entry, joined, fields);
  const auto original =
      std::find_if(source->begin(), source->end(), [section](const ReadRow& row) { return row.Section == section; });
  // The order of these tests matters: after must exist before it is read, and the size test
  // ensures that std::equal stays within after and that back() is the copy. Three definitions in
  // the target must have become four.
  bool readsBack = after && original != source->end() && after->size() == before->size() + 1 &&
                   std::equal(before->begin(), before->end(), after->begin()) && after->back().Name == newName;
  if (readsBack) {
    ReadRow expected = *original;
    ReadRow copied = after->back();
    // These two cells differ from the original by intent, so the copy's own are taken over before
    // the rows are compared. The name was tested above; the number is tested next.
    for (const std::string_view key : {std::string_view("SName"), numberKey.value_or(std::string_view())}) {
      if (const std::optional<std::size_t> cell = CellOf(fields, key)) expected.Cells[*cell] = copied.Cells[*cell];
    }
    // The number's cell was just excused from the comparison, so it is held against the requested
    // number here. A key that is not among the fields has no cell to test.
    if (const std::optional<std::size_t> cell = numberKey ? CellOf(fields, *numberKey) : std::nullopt)
      readsBack = TrimBlanks(copied.Cells[*cell]) == std::to_string(number);
    readsBack = readsBack && expected.Cells == copied.Cells;
  }
  if (!readsBack)
    return Refused(
        "the copy would not read back as the definition alone (a comment or brace is in the way); "
        "copy it on the Edit Page");
  CopiedFileBytes result;
  result.Path = entry.UnpackedFile;
  result.Bytes = std::move(joined);
  return result;
}

CopiedFileBytes RemoveSection(const UnPacked& entry, int section, const LineList& fields) {
  const std::string_view bytes = EntryBytes(entry);
  const std::variant<SectionExtent, std::string> found = ExtentIn(entry, bytes, section);
  if (const std::string* why = std::get_if<std::string>(&found)) return Refused(*why);
  const SectionExtent& extent = std::get<SectionExtent>(found);
  std::string rest(bytes.substr(0, extent.Begin));
  rest.append(bytes.substr(extent.End));

  std::optional<std::vector<ReadRow>> expected = RowsOf(entry, bytes, fields);
  const std::optional<std::vector<ReadRow>> after = RowsOf(entry, rest, fields);
  // The removed row is dropped from the old list, and what remains must match in content and
  // order. Taking out place 1 of 0, 1, 2 leaves old places 0 and 2 against new places 0 and 1,
  // which still compare equal because places are not compared.
  if (expected) std::erase_if(*expected, [section](const ReadRow& row) { return row.Section == section; });
  if (!expected || !after || *expected != *after)
    return Refused(
        "the file's other definitions would not read back as they were (a comment or brace is in the "
        "way); remove it on the Edit Page");
  CopiedFileBytes result;
  result.Path = entry.UnpackedFile;
  result.Bytes = std::move(rest);
  return result;
}

}  // namespace marrowick
