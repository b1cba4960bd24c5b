// A report view as text: tab- or comma-separated lines under a header of the column
// captions, or a JSON array of objects keyed by caption. The command-line listing,
// the window's export and its copy of selected rows all write these same bytes.
//
// Cells are bytes, one a character, which the window shows as Latin-1 (byte b is the
// character U+00bb). As UTF-8 (the default) each of them is that character in UTF-8,
// which spreadsheets, terminals and the clipboard read as the window shows it; CSV then
// starts with the UTF-8 byte order mark, by which spreadsheets know the encoding, and
// TSV does not, since it is read by programs in pipes (cut, grep) that would take the
// mark for text. As bytes, cells are written as they are: the code page the mod has.
#pragma once

#include <span>
#include <string>

#include "catalogue/listing/report_view.h"

namespace marrowick {

enum class TableFormat { Tsv, Csv, Json };

// How TSV and CSV write cells (see above); JSON is UTF-8 either way.
enum class TableEncoding { Utf8, Bytes };

// Whether each object of a JSON table ends with "hiddenBy": the path of the archive whose
// copy the game uses instead of the row's definition (the ParentFile of
// ReportRow::HiddenBy, catalogue/listing/game_copies.h), or null. TSV and CSV never have it.
enum class JsonHiddenBy { Omitted, Included };

// TSV: cells, a tab between cells, LF after each line; a tab, CR or LF inside a cell
// becomes a blank, since TSV has no quoting. This is also the text that a copy of
// selected rows puts on the clipboard: spreadsheets and editors paste it as a grid,
// header line included.
// CSV (RFC 4180): cells quoted when they hold a comma, a quote, CR or LF, with quotes
// doubled; CR LF after each line.
// JSON: valid UTF-8 whatever the bytes: byte b is the character U+00bb.
std::string FormatTable(const ReportView& view, TableFormat format, TableEncoding encoding = TableEncoding::Utf8);

// The same text for only the given rows (view row indexes, written in the order
// given), e.g. the rows that a filter shows or the rows a user selected. The header
// line is written even when no row is given. An index outside the view is a
// RangeError.
std::string FormatTable(const ReportView& view, TableFormat format, std::span<const int> rows,
                        JsonHiddenBy hiddenBy = JsonHiddenBy::Omitted, TableEncoding encoding = TableEncoding::Utf8);

// The same text with only the given columns (view column indexes, in the order given),
// e.g. the columns shown on screen.
std::string FormatTable(const ReportView& view, TableFormat format, std::span<const int> rows,
                        std::span<const int> columns, JsonHiddenBy hiddenBy = JsonHiddenBy::Omitted,
                        TableEncoding encoding = TableEncoding::Utf8);

}  // namespace marrowick
