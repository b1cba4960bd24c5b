// Pack mode of ProcessArchive: writing a table into a new archive.
#pragma once

#include <string>

#include "archive/outcome.h"
#include "store/tables/unpacked.h"

namespace marrowick {

enum class PackOutcome {
  Packed,        // the archive at the path now holds the table's entries
  NotStarted,    // no archive could be started (no path given); nothing to tell
  EntryRefused,  // a directory or file was refused; the old archive stays
  PackFailed,    // the archive could not be written; the old archive stays
};

// What a pack did, for the caller to show.
struct PackReport {
  // How the pack ended. Its sentence is what the user is to be told: a message for each
  // refused directory ("Error creating directory D in A") or file ("Error adding file F
  // to A in memory") in slot order, each a paragraph of its own, or for a failed write
  // "Error packingA in memory."; each message is followed by the archive library's cause
  // on a line of its own. Empty when the archive was written. Its cause is the first
  // failure's.
  archive::Outcome<PackOutcome> outcome{PackOutcome::NotStarted, {}, {}};

  bool packed() const { return outcome == PackOutcome::Packed; }
};

// "Error packingA in memory.": an archive that could not be written (the words run
// together as they always have).
std::string PackFailedText(const std::string& archivePath);

// Writes slots 0 to Count - 1 of table, in slot order, to a new archive at archivePath
// (LZ77 chunks) that replaces the file there once it is complete. Every entry is tried,
// so that each refusal is reported; when any was refused, nothing is written, so that
// the old archive never loses an entry. Raises RangeError for an empty table, or for a
// slot whose PFileSize does not fit its Data, before anything is written.
PackReport PackArchive(const AllUnpacked& table, const std::string& archivePath);

}  // namespace marrowick
