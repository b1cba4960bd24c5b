// Bringing a table back from a spreadsheet: a CSV in the format that Export table and
// `list --format csv` write (a header line of column keys, a line a definition) is
// compared with the definitions that are open, and every cell that differs becomes a
// value change (value_changes.h), made as a batch change makes it.
//
// The encoding: UTF-8, with or without a byte order mark, as Export table writes it and
// spreadsheets save it, each character standing for the byte of its number (U+00E2 for
// the byte 0xE2); a file that is not valid UTF-8 is bytes as they stand (as `list
// --bytes` writes it, or a spreadsheet saves it in Latin-1). A character that one byte
// cannot hold refuses the whole file, naming its line and column
// (text_encoding.h).
//
// Which definition a line is about:
//   - its archive: the ParentFile cell names one of the open archives, as spelled, or
//     else the same file on disk, or else the one open archive of that file name (so a
//     CSV exported in another folder comes back);
//   - its file: the UnPackedFile cell, as spelled, or else in other letter case;
//   - in a units table, the file alone: a unit file is one definition, so its first
//     column (UnitNumber) is a value like any other and may be changed;
//   - in a sectioned table, the definitions of the file whose SName cell (the name in
//     the section's header, which is never changed by a value) equals the line's, when
//     the table has an SName column; and where that leaves more than one, or the table
//     has none, those whose first-column cell equals the line's. A line that still
//     fits more than one definition is ambiguous and is not applied; so is a line that
//     fits the same definition as another line.
//
// Which cells differ: a cell of the CSV differs from the definition's when its text
// does, blanks at the ends left out and numbers compared by value, so that a
// spreadsheet that writes 0.10 as 0.1 or drops the blanks around a value changes
// nothing; letter case counts. An unchanged export therefore applies nothing. Cells of
// ParentFile and UnPackedFile only identify the line; a changed PFileSize or SName cell
// is left out (not a value in the file). A column may name any key that the
// definitions hold (the view's Keys()), column or not; columns of keys that no
// definition holds are named and left alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/outcome.h"
#include "catalogue/changes/csv_reading.h"
#include "catalogue/changes/value_changes.h"
#include "catalogue/listing/report_view.h"

namespace marrowick {

enum class ImportOutcome {
  Read,     // the file was read: Values, Unmatched and IgnoredColumns tell what it holds
  NotRead,  // nothing at all can be applied: the sentence says why
};

struct CsvImportPreview {
  // NotRead: its sentence says why, a phrase in lower case (a character that one byte
  // cannot hold, no header, no ParentFile or UnPackedFile column).
  archive::Outcome<ImportOutcome> outcome{ImportOutcome::Read, {}, {}};
  ValueChangePreview Values;
  // Lines that were not applied: unreadable, no such archive, file or definition,
  // ambiguous, a cell count other than the header's.
  std::vector<CsvLineProblem> Unmatched;
  // The header's columns that the table lacks or that it names twice, each left alone:
  // "column 'MaxVelocity': the units table has no such column".
  std::vector<std::string> IgnoredColumns;
  int LinesRead = 0;     // definition lines read (the header and empty lines not counted)
  int LinesMatched = 0;  // of these, lines matched to a definition
};

// Compares csv with the rows of view and of unlisted (the definitions the view holds
// back, when given: a CSV of `list --all` names them too). tableName names the table
// in messages ("units").
CsvImportPreview PreviewCsvImport(std::string_view csv, const ReportView& view, const ReportView* unlisted,
                                  std::string_view tableName);

// Whether two cells hold the same value as an import compares them.
bool SameCellValue(std::string_view a, std::string_view b);

}  // namespace marrowick
