// Pack mode of ProcessArchive: writing a table into a new archive.
#pragma once

#include <string>

#include "store/unpacked.h"

namespace marrowick {

enum class PackOutcome {
  Packed,        // the archive at the path now holds the table's entries
  NotStarted,    // the library could not start a new archive; nothing was shown
  EntryRefused,  // the library refused a directory or file; the old archive stays
  PackFailed,    // the library could not write the archive; the old archive stays
};

// Writes slots 0 to Count - 1 of table, in slot order, to a new archive at archivePath
// that replaces the file there. Every directory or file that the library refuses is
// shown as a message; then nothing is written, so that the old archive never loses
// an entry. A failed write is shown as a message as well. Each message ends with the
// archive library's cause, on a line of its own. Raises RangeError for an empty table
// once the new archive has been started.
PackOutcome PackArchive(const AllUnpacked& table, const std::string& archivePath);

}  // namespace marrowick
