// The Edit Page's text as bytes, without a window: the bytes a save stores, storing
// them in an entry, and the weight list of the units view. The Edit Page's save is
// EditSession's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/result.h"
#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// One step of the size count: size plus a line of lineLength characters and its line
// end of lineEndLength. OverflowError ("Integer overflow") when the sum passes
// 2147483647.
std::int32_t AddLineSize(std::int32_t size, std::size_t lineLength, std::size_t lineEndLength);

// The size of the bytes SavedBytes builds from lines, counted with AddLineSize.
std::int32_t SavedSize(const LineList& lines, std::string_view lineEnd);

// The editor's lines as one file: each line, the last one too, followed by lineEnd; no
// lines give no bytes. The size is computed first, so an oversized text raises before
// any memory is taken.
std::string SavedBytes(const LineList& lines, std::string_view lineEnd);

// The bytes a save of lines into entry stores: each line followed by the entry's own
// line end, the first one its bytes use (CR LF when they have none), so that a file
// with LF keeps LF. A file that mixes line ends gets its first one after every line.
std::string SavedBytesOf(const UnPacked& entry, const LineList& lines);

// Replaces entry's bytes with SavedBytesOf(entry, lines) and sets Changed to 1. The new
// bytes are built before the old ones are released: when an error ("Integer overflow",
// "Out of memory") ends the call, the entry still holds its old bytes and size. A text
// larger than a definition file may be (MaxDefinitionFileSize) raises TooLargeError
// before any memory is taken for it.
void StoreLines(UnPacked& entry, const LineList& lines);
// The bytes StoreLines stores, leaving the entry as it is; for a text larger than a
// definition file may be, the error that says so (TooLargeDefinitionText, then "Nothing
// was saved."), before any memory is taken for it.
archive::Result<std::string> StoredBytes(const UnPacked& entry, const LineList& lines);

// One weight line per row of the units view, in the view's current order:
// "Weight " + sub-item 1 + " // " + sub-item 2 + " = " + sub-item 3.
LineList WeightList(const ReportView& unitView);

}  // namespace marrowick
