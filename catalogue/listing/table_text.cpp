/*
 * Builds the whole table in one string by appending to it, and keeps nothing between calls. The
 * shorter FormatTable overloads fill in the rows or columns not given as 0, 1, 2 and so on, then
 * call the longest one, which checks the columns and chooses between JSON and separated lines. In
 * TSV and CSV the header takes the same path as the rows, so captions are escaped just as cells
 * are.
 */
#include "catalogue/listing/table_text.h"

#include <cstdio>
#include <numeric>
#include <string_view>
#include <vector>

#include "catalogue/text/text_encoding.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// Appends one byte of a cell in the encoding asked for.
void AppendByte(std::string& out, char c, TableEncoding encoding) {
  if (encoding == TableEncoding::Utf8) {
    AppendLatin1AsUtf8(out, c);
  } else {
    out += c;
  }
}

void AppendTsvCell(std::string& out, std::string_view cell, TableEncoding encoding) {
  // Bytes are replaced one for one, so a CR LF inside a cell becomes two blanks, not one.
  for (char c : cell) AppendByte(out, (c == '\t' || c == '\r' || c == '\n') ? ' ' : c, encoding);
}

void AppendCsvCell(std::string& out, std::string_view cell, TableEncoding encoding) {
  const bool quoted = cell.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted) out += '"';
  for (char c : cell) {
    // Only the extra quote is added here; AppendByte then writes the cell's own, so 5" gun becomes
    // "5"" gun". A cell with a quote always has quoted set, so doubling never happens in a bare
    // cell.
    if (c == '"') out += '"';
    AppendByte(out, c, encoding);
  }
  if (quoted) out += '"';
}

// A JSON string of the cell, each byte read as the code point of the same value.
void AppendJsonString(std::string& out, std::string_view cell) {
  out += '"';
  for (char c : cell) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass the test for control
    // characters below; as unsigned it is 233 and goes to the Latin-1 conversion.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          char escape[7];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
          out += escape;
        } else {
          AppendLatin1AsUtf8(out, c);
        }
    }
  }
  out += '"';
}

// One separated line of the texts that text(column) gives for each of columns.
template <class TextOf>
void AppendSeparatedLine(std::string& out, TableFormat format, TableEncoding encoding, std::span<const int> columns,
                         TextOf textOf) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int column = columns[i];
    if (format == TableFormat::Tsv) {
      if (i > 0) out += '\t';
      AppendTsvCell(out, textOf(column), encoding);
    } else {
      if (i > 0) out += ',';
      AppendCsvCell(out, textOf(column), encoding);
    }
  }
  out += format == TableFormat::Csv ? "\r\n" : "\n";
}

std::string FormatJson(const ReportView& view, std::span<const int> rows, std::span<const int> columns,
                       JsonHiddenBy hiddenBy) {
  if (rows.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& item = view.Row(rows[i]);
    out += '{';
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int column = columns[c];
      if (c > 0) out += ',';
      AppendJsonString(out, view.Column(column).Caption);
      out += ':';
      AppendJsonString(out, item.Text(column));
    }
    if (hiddenBy == JsonHiddenBy::Included) {
      // With no columns nothing stands before hiddenBy, and a comma here would open the object
      // with {, which is not JSON.
      if (!columns.empty()) out += ',';
      out += "\"hiddenBy\":";
      if (item.HiddenBy != nullptr) {
        AppendJsonString(out, item.HiddenBy->ParentFile);
      } else {
        out += "null";
      }
    }
    // JSON allows no comma after the last element: of three rows, 0 and 1 get one and 2 does not.
    out += i + 1 < rows.size() ? "},\n" : "}\n";
  }
  out += "]\n";
  return out;
}

}  // namespace

std::string FormatTable(const ReportView& view, TableFormat format, TableEncoding encoding) {
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return FormatTable(view, format, rows, JsonHiddenBy::Omitted, encoding);
}

std::string FormatTable(const ReportView& view, TableFormat format, std::span<const int> rows, JsonHiddenBy hiddenBy,
                        TableEncoding encoding) {
  std::vector<int> columns(static_cast<std::size_t>(view.ColumnCount()));
  std::iota(columns.begin(), columns.end(), 0);
  return FormatTable(view, format, rows, columns, hiddenBy, encoding);
}

std::string FormatTable(const ReportView& view, TableFormat format, std::span<const int> rows,
                        std::span<const int> columns, JsonHiddenBy hiddenBy, TableEncoding encoding) {
  // Checked before any output and for every format, so a wrong column is refused even when no rows
  // are given and FormatJson would never look at it. Row indexes are left to view.Row.
  for (const int column : columns) {
    if (column < 0 || column >= view.ColumnCount()) throw RangeError();
  }
  if (format == TableFormat::Json) return FormatJson(view, rows, columns, hiddenBy);
  std::string out;
  if (format == TableFormat::Csv && encoding == TableEncoding::Utf8) out += Utf8ByteOrderMark;
  AppendSeparatedLine(out, format, encoding, columns,
                      [&view](int column) -> const std::string& { return view.Column(column).Caption; });
  for (const int row : rows) {
    const ReportRow& item = view.Row(row);
    // The lambda names a reference as its return type because a deduced one would copy the text of
    // every cell.
    AppendSeparatedLine(out, format, encoding, columns,
                        [&item](int column) -> const std::string& { return item.Text(column); });
  }
  return out;
}

}  // namespace marrowick
