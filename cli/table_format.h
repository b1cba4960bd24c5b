// A report view as text: tab- or comma-separated lines under a header of the column
// captions, or a JSON array of objects keyed by caption.
#pragma once

#include <string>

#include "catalogue/report_view.h"

namespace marrowick::cli {

enum class TableFormat { Tsv, Csv, Json };

// TSV: cells as their bytes, a tab between cells, LF after each line; a tab, CR or LF
// inside a cell becomes a blank, since TSV has no quoting.
// CSV (RFC 4180): cells as their bytes, quoted when they hold a comma, a quote, CR or
// LF, with quotes doubled; CR LF after each line.
// JSON: valid UTF-8 whatever the bytes: byte b is the character U+00bb.
std::string FormatTable(const ReportView& view, TableFormat format);

}  // namespace marrowick::cli
