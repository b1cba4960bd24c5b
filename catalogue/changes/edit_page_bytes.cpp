/*
 * Turns the editor's lines into a file's bytes in two passes: a checked count of the size, then a
 * reservation and an append. The line end comes from the entry's current bytes, so it is found
 * before StoreLines replaces them. StoredBytes reports a text over the limit as an error value,
 * which StoreLines turns into an exception.
 */
#include "catalogue/changes/edit_page_bytes.h"

#include <limits>
#include <string>
#include <utility>

#include "catalogue/changes/value_in_place.h"
#include "catalogue/text/line_ends.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// a + b, or OverflowError when the sum passes the largest 32-bit signed value.
std::int32_t CheckedAdd(std::int32_t a, std::size_t b) {
  constexpr std::size_t Largest = std::numeric_limits<std::int32_t>::max();
  // Compares b with the room left, as a sum taken first could wrap: with a = 2147483640 the room
  // is 7, so b = 7 passes and b = 8 throws.
  if (a < 0 || b > Largest - static_cast<std::size_t>(a)) throw OverflowError();
  return static_cast<std::int32_t>(static_cast<std::size_t>(a) + b);
}

}  // namespace

std::int32_t AddLineSize(std::int32_t size, std::size_t lineLength, std::size_t lineEndLength) {
  return CheckedAdd(CheckedAdd(size, lineLength), lineEndLength);
}

std::int32_t SavedSize(const LineList& lines, std::string_view lineEnd) {
  std::int32_t size = 0;
  for (const std::string& line : lines) size = AddLineSize(size, line.size(), lineEnd.size());
  return size;
}

std::string SavedBytes(const LineList& lines, std::string_view lineEnd) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(SavedSize(lines, lineEnd)));
  for (const std::string& line : lines) {
    bytes += line;
    bytes += lineEnd;
  }
  return bytes;
}

std::string SavedBytesOf(const UnPacked& entry, const LineList& lines) {
  return SavedBytes(lines, FirstLineEnd(EntryBytes(entry)));
}

void StoreLines(UnPacked& entry, const LineList& lines) {
  archive::Result<std::string> stored = StoredBytes(entry, lines);
  if (!stored) throw TooLargeError(stored.message());
  std::string bytes = std::move(stored).value();
  // Only now, with the new bytes in hand, does the entry give up its old ones.
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  // The size is read before this move, which leaves bytes with unspecified contents.
  entry.Data = std::move(bytes);
  entry.Changed = 1;
}

archive::Result<std::string> StoredBytes(const UnPacked& entry, const LineList& lines) {
  const std::string_view lineEnd = FirstLineEnd(EntryBytes(entry));
  // A size equal to the limit still passes. A count past 32 bits leaves SavedSize as an
  // OverflowError, not as an error in the result.
  if (const std::int32_t size = SavedSize(lines, lineEnd); size > MaxDefinitionFileSize) {
    return archive::Error{TooLargeDefinitionText(size) + " Nothing was saved."};
  }
  return SavedBytes(lines, lineEnd);
}

LineList WeightList(const ReportView& unitView) {
  LineList lines;
  lines.reserve(static_cast<std::size_t>(unitView.RowCount()));
  for (int i = 0; i < unitView.RowCount(); ++i) {
    const ReportRow& row = unitView.Row(i);
    lines.push_back("Weight " + row.Text(1) + " // " + row.Text(2) + " = " + row.Text(3));
  }
  return lines;
}

}  // namespace marrowick
