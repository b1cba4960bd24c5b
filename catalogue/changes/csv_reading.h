// Reading CSV as table_text.h writes it (RFC 4180): cells separated by commas,
// quoted when they hold a comma, a quote, CR or LF, with quotes doubled inside; lines
// ending in CR LF. Bytes stay bytes: a cell is the bytes between its separators (its
// quotes taken off), in whatever code page the file has.
//
// What spreadsheets also write is read too: lines ending in LF or CR alone, a UTF-8
// byte order mark before the first cell (dropped), a last line without a line end.
// A line that cannot be read (a quote inside an unquoted cell, text after a closing
// quote, a quote that is never closed) is reported and skipped; the lines after it are
// read on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marrowick {

struct CsvRecord {
  int Line = 0;  // the 1-based line of the file on which the record starts
  std::vector<std::string> Cells;
};

struct CsvLineProblem {
  int Line = 0;
  std::string Reason;  // a phrase in lower case: "a quote is never closed"
};

struct CsvContent {
  std::vector<CsvRecord> Records;  // the header first; empty lines are left out
  std::vector<CsvLineProblem> Problems;
};

CsvContent ReadCsv(std::string_view bytes);

}  // namespace marrowick
