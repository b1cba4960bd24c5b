/*
 * Compares a CSV table with the open definitions and previews the values that differ.
 * PreviewCsvImport decodes the text, has ReadHeader map CSV columns to view columns or keys, and
 * finds the definition of each line through OpenDefinitions. Matches are collected first, because
 * a definition named by two lines must be dropped before any value is handed to the
 * ValueChangeBuilder. Lines that fail on the way go to Unmatched with a reason, while a file
 * without a usable header ends the import as NotRead.
 */
#include "catalogue/changes/csv_import.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "archive/format/path.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/text/text_encoding.h"
#include "store/load/archive_identity.h"

namespace marrowick {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = archive::AsciiUpper(c);
  return upper;
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The open definitions, found by archive and file.
class OpenDefinitions {
 public:
  // Indexes the rows of both views by entry. A sectioned file has many rows for one entry, so the
  // file and its archive are registered only when the entry's first row is met.
  OpenDefinitions(const ReportView& view, const ReportView* unlisted) {
    for (const ReportView* rows : {&view, unlisted}) {
      if (rows == nullptr) continue;
      for (const auto& row : rows->Rows()) {
        UnPacked* entry = row->Data;
        if (entry == nullptr) continue;
        auto& ofEntry = rowsOf_[entry];
        if (ofEntry.empty()) {
          // The zero character keeps archive and path apart in the joined key: without it, "ab"
          // with "c" and "a" with "bc" would be the same key.
          files_[entry->ParentFile + '\0' + Upper(entry->UnpackedFile)].push_back(entry);
          if (std::find(archives_.begin(), archives_.end(), entry->ParentFile) == archives_.end())
            archives_.push_back(entry->ParentFile);
        }
        ofEntry.push_back(row.get());
      }
    }
  }

  // The open archive that a ParentFile cell names, or why none.
  std::pair<std::optional<std::string>, std::string> Archive(const std::string& named) {
    // Failures are remembered along with finds, so a ParentFile text repeated on many lines is
    // resolved once.
    if (const auto known = archiveOf_.find(named); known != archiveOf_.end()) return known->second;
    auto found = FindArchive(named);
    archiveOf_.emplace(named, found);
    return found;
  }

  // The files of the archive whose path is path: as spelled, else in any letter case.
  std::vector<UnPacked*> Files(const std::string& archive, std::string_view path) const {
    const auto files = files_.find(archive + '\0' + Upper(path));
    if (files == files_.end()) return {};
    // An exact spelling wins over other letter cases. More than one file can still come back, and
    // the caller then has to tell their rows apart.
    std::vector<UnPacked*> exact;
    for (UnPacked* entry : files->second)
      if (entry->UnpackedFile == path) exact.push_back(entry);
    return exact.empty() ? files->second : exact;
  }

  // Throws for an entry that was not indexed, so pass only entries that Files returned.
  const std::vector<const ReportRow*>& RowsOf(const UnPacked* entry) const { return rowsOf_.at(entry); }

 private:
  // Tries the text as spelled, then the identity of the file it names, then the bare file name.
  // The last counts only if exactly one open archive has that name; with two, the line is refused
  // rather than given to one of them.
  std::pair<std::optional<std::string>, std::string> FindArchive(const std::string& named) const {
    if (std::find(archives_.begin(), archives_.end(), named) != archives_.end()) return {named, {}};
    // Archives are compared only once the named file has an identity; otherwise two absent
    // identities would compare equal and match unrelated archives.
    if (const std::optional<FileIdentity> identity = IdentityOf(named)) {
      for (const std::string& archive : archives_)
        if (IdentityOf(archive) == identity) return {archive, {}};
    }
    std::vector<std::string> sameName;
    for (const std::string& archive : archives_)
      if (FileNameOf(archive) == FileNameOf(named)) sameName.push_back(archive);
    if (sameName.size() == 1) return {sameName.front(), {}};
    if (sameName.empty()) return {std::nullopt, "no open archive is " + named};
    return {std::nullopt, std::to_string(sameName.size()) + " open archives are called " +
                              std::string(FileNameOf(named)) + ", and none is " + named};
  }

  std::unordered_map<const UnPacked*, std::vector<const ReportRow*>> rowsOf_;
  std::unordered_map<std::string, std::vector<UnPacked*>> files_;  // by archive and upper-case path
  std::vector<std::string> archives_;
  std::unordered_map<std::string, std::pair<std::optional<std::string>, std::string>> archiveOf_;
};

// A CSV column to compare: with a column of the view, or with a key of its rows that
// has no column.
struct ComparedColumn {
  int Csv = 0;
  // -1 means that Key is used instead; with a column, Key is just 0 and must not be read.
  int Column = -1;
  KeyNumber Key = 0;  // without a column
};

// The header's column for each view column it names (-1: none), and the CSV columns
// to compare, each with its view column or key.
struct HeaderColumns {
  std::vector<int> CsvColumnOf;     // by view column
  std::vector<int> CsvColumnOfKey;  // by key number of view.Keys()
  std::vector<ComparedColumn> Compared;
};

// Whether column i of every record but the header is empty.
bool EmptyColumn(const std::vector<CsvRecord>& records, std::size_t i) {
  // Needs at least the header record. With no records after it, every column counts as empty.
  return std::all_of(records.begin() + 1, records.end(),
                     [i](const CsvRecord& record) { return i >= record.Cells.size() || record.Cells[i].empty(); });
}

HeaderColumns ReadHeader(const std::vector<CsvRecord>& records, const ReportView& view, std::string_view tableName,
                         std::vector<std::string>& ignored) {
  const CsvRecord& header = records.front();
  HeaderColumns columns;
  columns.CsvColumnOf.assign(static_cast<std::size_t>(view.ColumnCount()), -1);
  columns.CsvColumnOfKey.assign(view.Keys().Size(), -1);
  for (std::size_t i = 0; i < header.Cells.size(); ++i) {
    const std::string& key = header.Cells[i];
    // A spreadsheet may add a column without a key or a cell: it says nothing.
    if (TrimBlanks(key).empty() && EmptyColumn(records, i)) continue;
    const std::optional<int> column = ColumnCaptioned(view, TrimBlanks(key));
    // A key that the rows hold without a column is compared as a column would be.
    const std::optional<KeyNumber> otherKey = column ? std::nullopt : view.Keys().Find(TrimBlanks(key));
    if (!column && !otherKey) {
      ignored.push_back("column " + Quoted(key) + ": the " + std::string(tableName) + " table has no such column");
      continue;
    }
    // Refers to the slot of the column or key, so one test catches repeats of both kinds. The
    // first CSV column to name it keeps it; the message counts from 1, so index 2 is called column
    // 3.
    int& csvColumn =
        column ? columns.CsvColumnOf[static_cast<std::size_t>(*column)] : columns.CsvColumnOfKey[*otherKey];
    if (csvColumn >= 0) {
      ignored.push_back("column " + Quoted(key) + ": named before, in column " + std::to_string(csvColumn + 1));
      continue;
    }
    csvColumn = static_cast<int>(i);
    columns.Compared.push_back({static_cast<int>(i), column.value_or(-1), otherKey.value_or(0)});
  }
  return columns;
}

// Keeps the rows whose cell of view column `column` has the value `cell`.
std::vector<const ReportRow*> Narrowed(const std::vector<const ReportRow*>& rows, int column, std::string_view cell) {
  std::vector<const ReportRow*> kept;
  for (const ReportRow* row : rows)
    if (SameCellValue(row->Text(column), cell)) kept.push_back(row);
  return kept;
}

// Points into the parsed records and the view's rows, so it is usable only while both exist.
struct Match {
  int Line = 0;
  const CsvRecord* Record = nullptr;
  const ReportRow* Row = nullptr;
};

}  // namespace

// Equal trimmed texts match at once; otherwise both must read as numbers of equal value. A blank
// cell therefore differs from any text that is not blank.
bool SameCellValue(std::string_view a, std::string_view b) {
  a = TrimBlanks(a);
  b = TrimBlanks(b);
  if (a == b) return true;
  const std::optional<CellNumber> x = ReadNumber(a);
  const std::optional<CellNumber> y = ReadNumber(b);
  return x && y && CompareNumbers(*x, *y) == 0;
}

// Rows of unlisted are read with the column indexes and key numbers of view, so both must share
// one layout. A definition should be in only one of them, as a row in each would make its line
// ambiguous.
CsvImportPreview PreviewCsvImport(std::string_view csv, const ReportView& view, const ReportView* unlisted,
                                  std::string_view tableName) {
  CsvImportPreview preview;
  // Removed before parsing, since the mark would otherwise become part of the first header cell
  // and hide that column's key.
  if (csv.starts_with(Utf8ByteOrderMark)) csv.remove_prefix(Utf8ByteOrderMark.size());
  const DefinitionBytes bytes = DefinitionBytesOf(csv);
  if (bytes.Unwritable) {
    preview.outcome = {ImportOutcome::NotRead,
                       "line " + std::to_string(bytes.Unwritable->Line) + ", column " +
                           std::to_string(bytes.Unwritable->Column) + " holds " + UnwritableReason(*bytes.Unwritable),
                       {}};
    return preview;
  }
  const CsvContent content = ReadCsv(bytes.Bytes);
  // Starts with the CSV reader's own problems; those found below are appended, and the sort at the
  // end puts them all in line order.
  preview.Unmatched = content.Problems;
  if (content.Records.empty()) {
    preview.outcome = {ImportOutcome::NotRead, "the file holds no header line of column keys", {}};
    return preview;
  }
  const CsvRecord& header = content.Records.front();
  const HeaderColumns columns = ReadHeader(content.Records, view, tableName, preview.IgnoredColumns);
  // Gives -1 both when the view has no such column and when the header does not name it.
  const auto csvColumn = [&](std::string_view key) -> int {
    const std::optional<int> column = ColumnCaptioned(view, key);
    return column ? columns.CsvColumnOf[static_cast<std::size_t>(*column)] : -1;
  };
  const int parentColumn = csvColumn("ParentFile");
  const int fileColumn = csvColumn("UnPackedFile");
  for (const auto& [column, name] : {std::pair{parentColumn, "ParentFile"}, std::pair{fileColumn, "UnPackedFile"}}) {
    if (column < 0) {
      std::string sentence =
          std::string("the file has no ") + name + " column, which tells which definition a line is about";
      preview.outcome = {ImportOutcome::NotRead, std::move(sentence), {}};
      return preview;
    }
  }
  const std::optional<int> nameColumn = ColumnCaptioned(view, "SName");
  const bool byName = nameColumn && columns.CsvColumnOf[static_cast<std::size_t>(*nameColumn)] >= 0;
  // The CSV column that holds the view's first column, used below to tell apart sections that
  // SName leaves undecided.
  const int firstColumn = view.ColumnCount() > 0 ? columns.CsvColumnOf[0] : -1;

  OpenDefinitions open(view, unlisted);
  std::vector<Match> matches;
  for (std::size_t r = 1; r < content.Records.size(); ++r) {
    const CsvRecord& record = content.Records[r];
    ++preview.LinesRead;
    const auto unmatched = [&](std::string reason) { preview.Unmatched.push_back({record.Line, std::move(reason)}); };
    // Equal cell counts are what keep the later indexing by header position in range, so this test
    // must come before any cell is read.
    if (record.Cells.size() != header.Cells.size()) {
      unmatched(std::to_string(record.Cells.size()) + " cells where the header has " +
                std::to_string(header.Cells.size()));
      continue;
    }
    const std::string& archiveCell = record.Cells[static_cast<std::size_t>(parentColumn)];
    const std::string& path = record.Cells[static_cast<std::size_t>(fileColumn)];
    const auto [archive, noArchive] = open.Archive(archiveCell);
    if (!archive) {
      unmatched(noArchive);
      continue;
    }
    const std::vector<UnPacked*> files = open.Files(*archive, path);
    const std::string where = path + " in " + *archive;
    if (files.empty()) {
      unmatched("no " + std::string(tableName) + " definition in " + where);
      continue;
    }
    std::vector<const ReportRow*> rows;
    for (const UnPacked* file : files) {
      const auto& ofFile = open.RowsOf(file);
      rows.insert(rows.end(), ofFile.begin(), ofFile.end());
    }
    std::string identity;
    // The list is not empty here: Files returned at least one entry, and an entry is indexed
    // together with a row. The first row decides for all.
    const bool sectioned = rows.front()->Section >= 0;
    // Applied even when the file has a single section, so a line with another SName is refused
    // instead of changing the one definition there.
    if (sectioned && byName) {
      const std::string& name =
          record.Cells[static_cast<std::size_t>(columns.CsvColumnOf[static_cast<std::size_t>(*nameColumn)])];
      rows = Narrowed(rows, *nameColumn, name);
      identity = "SName " + Quoted(TrimBlanks(name));
    }
    // A second criterion, used only while several sections remain: if three share an SName, the
    // first column can single one out. It is skipped when SName is itself the first column, as it
    // would narrow nothing further.
    if (sectioned && rows.size() > 1 && firstColumn >= 0 && (!byName || *nameColumn != 0)) {
      const std::string& first = record.Cells[static_cast<std::size_t>(firstColumn)];
      rows = Narrowed(rows, 0, first);
      identity += (identity.empty() ? "" : " and ") + view.Column(0).Caption + " " + Quoted(TrimBlanks(first));
    }
    // Only narrowing can empty the list, so identity names at least one criterion here.
    if (rows.empty()) {
      unmatched("no definition with " + identity + " in " + where);
      continue;
    }
    // Also catches files that are not sectioned, when the path fits several entries.
    if (rows.size() > 1) {
      unmatched(std::to_string(rows.size()) + " definitions " + (identity.empty() ? "" : "with " + identity + " ") +
                "in " + where + ", so the line is ambiguous");
      continue;
    }
    matches.push_back({record.Line, &record, rows.front()});
  }

  // A definition that two lines fit is changed by neither.
  std::vector<bool> twice(matches.size(), false);
  std::unordered_map<const ReportRow*, std::size_t> firstMatch;
  for (std::size_t m = 0; m < matches.size(); ++m) {
    const auto [earlier, isFirst] = firstMatch.try_emplace(matches[m].Row, m);
    if (isFirst) continue;
    const std::size_t first = earlier->second;
    preview.Unmatched.push_back({matches[m].Line,
                                 "the same definition as line " + std::to_string(matches[first].Line)});
    if (!twice[first])
      preview.Unmatched.push_back({matches[first].Line,
                                   "the same definition as line " + std::to_string(matches[m].Line)});
    twice[first] = twice[m] = true;
  }

  ValueChangeBuilder builder(preview.Values);
  for (std::size_t m = 0; m < matches.size(); ++m) {
    if (twice[m]) continue;
    // Counts lines tied to one definition, whether or not any of their cells differ.
    ++preview.LinesMatched;
    const ReportRow& row = *matches[m].Row;
    const bool sectioned = row.Section >= 0;
    const DefinitionPlace definition{row.Data, row.Section, DefinitionName(view, row)};
    for (const ComparedColumn& compared : columns.Compared) {
      // These two cells served to find the file and are not values to change. SName is compared
      // like any other column, so in a file without sections, where it plays no part in matching,
      // a different name is treated as a change.
      if (compared.Csv == parentColumn || compared.Csv == fileColumn) continue;
      const std::string& cell = matches[m].Record->Cells[static_cast<std::size_t>(compared.Csv)];
      // A key that the definition lacks reads as blank, so a blank cell for it is no change.
      const std::string_view current = compared.Column >= 0 ? std::string_view(row.Text(compared.Column))
                                                            : row.OtherKeys.Find(compared.Key).value_or("");
      if (SameCellValue(cell, current)) continue;
      const std::string& key =
          compared.Column >= 0 ? view.Column(compared.Column).Caption : view.Keys().Name(compared.Key);
      // Checked only after the cells are found to differ, so read-only columns left as they were
      // add no entries to the left-out list.
      if (std::optional<std::string> reason = KeyNotEditable(key, sectioned)) {
        builder.LeaveOut(definition, key, current, TrimBlanks(cell), LeftOutKind::NotEditable, std::move(*reason));
        continue;
      }
      builder.SetValue(definition, sectioned, key, cell);
    }
  }
  // Stable, so several problems of one line stay in the order they were found.
  std::stable_sort(preview.Unmatched.begin(), preview.Unmatched.end(),
                   [](const CsvLineProblem& a, const CsvLineProblem& b) { return a.Line < b.Line; });
  return preview;
}

}  // namespace marrowick
