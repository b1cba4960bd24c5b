/*
 * Turns the bytes of a CSV into records and line problems in one forward pass. One cursor and one
 * line counter are shared by all steps. Each turn of the loop in Read takes a whole record, cell
 * by cell; when a cell is malformed, the cells read so far are dropped, the problem is filed under
 * the line the record began on, and reading resumes after the line where the cursor stopped.
 */
#include "catalogue/changes/csv_reading.h"

namespace marrowick {
namespace {

class CsvReader {
 public:
  explicit CsvReader(std::string_view bytes) : bytes_(bytes) {
    // Left in, the mark would become part of the first column key in the header.
    if (bytes_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  CsvContent Read() {
    CsvContent content;
    while (at_ < bytes_.size()) {
      CsvRecord record;
      record.Line = line_;
      // Asked before reading, because afterwards an empty line and a line holding only "" look the
      // same: both give one empty cell, but only the first is left out.
      const bool emptyLine = AtLineEnd();
      std::string reason;
      if (ReadRecord(record.Cells, reason)) {
        if (!emptyLine) content.Records.push_back(std::move(record));
      } else {
        content.Problems.push_back({record.Line, std::move(reason)});
        // After a quote that is never closed the cursor is at the end of the input, so nothing is
        // left to skip and the loop ends.
        SkipLine();
      }
    }
    return content;
  }

 private:
  bool AtLineEnd() const { return at_ < bytes_.size() && (bytes_[at_] == '\r' || bytes_[at_] == '\n'); }

  // Steps over one line end (CR LF, LF or CR) at at_.
  void TakeLineEnd(std::string* into = nullptr) {
    // CR LF must count as one line end, or every later line number would be too high.
    const bool crlf = bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n';
    const std::size_t length = crlf ? 2 : 1;
    if (into != nullptr) into->append(bytes_.substr(at_, length));
    at_ += length;
    ++line_;
  }

  void SkipLine() {
    while (at_ < bytes_.size() && !AtLineEnd()) ++at_;
    if (at_ < bytes_.size()) TakeLineEnd();
  }

  // Reads one record's cells up to and over its line end; false with a reason for a
  // line that cannot be read (at_ then stands within that line or at the input's end).
  bool ReadRecord(std::vector<std::string>& cells, std::string& reason) {
    for (;;) {
      std::string cell;
      if (at_ < bytes_.size() && bytes_[at_] == '"') {
        if (!ReadQuoted(cell, reason)) return false;
      } else {
        while (at_ < bytes_.size() && bytes_[at_] != ',' && !AtLineEnd()) {
          if (bytes_[at_] == '"') {
            reason = "a quote inside a cell that does not begin with one";
            return false;
          }
          cell += bytes_[at_++];
        }
      }
      cells.push_back(std::move(cell));
      if (at_ < bytes_.size() && bytes_[at_] == ',') {
        // The loop goes round even when the comma was the last byte, so "a," gives two cells, the
        // second empty.
        ++at_;
        continue;
      }
      if (at_ < bytes_.size()) TakeLineEnd();
      return true;
    }
  }

  bool ReadQuoted(std::string& cell, std::string& reason) {
    const int opened = line_;
    ++at_;
    for (;;) {
      if (at_ >= bytes_.size()) {
        reason = "a quote opened on line " + std::to_string(opened) + " is never closed";
        return false;
      }
      const char c = bytes_[at_];
      if (c == '"') {
        if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '"') {
          cell += '"';
          at_ += 2;
          continue;
        }
        ++at_;
        if (at_ < bytes_.size() && bytes_[at_] != ',' && !AtLineEnd()) {
          reason = "text after the quote that closes a cell";
          return false;
        }
        return true;
      }
      if (c == '\r' || c == '\n') {
        // Goes through TakeLineEnd so that line breaks inside a cell are kept byte for byte and
        // still counted.
        TakeLineEnd(&cell);
        continue;
      }
      cell += c;
      ++at_;
    }
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

CsvContent ReadCsv(std::string_view bytes) { return CsvReader(bytes).Read(); }

}  // namespace marrowick
