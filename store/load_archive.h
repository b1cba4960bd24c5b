// Load mode of ProcessArchive: appending archive entries to a table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/result.h"
#include "store/archive_handles.h"
#include "store/unpacked.h"

namespace marrowick {

// A file that the archive library could not open, and why.
struct UnreadableFile {
  std::string Path;
  archive::Error Cause;
  bool TooLarge = false;  // left unread for its size, before any memory was taken for it

  bool operator==(const UnreadableFile& other) const {
    return Path == other.Path && Cause.message == other.Cause.message && Cause.kind == other.Cause.kind;
  }
};

// What a load could not take. A file that the archive library refused to open is left
// out of the table without a message; an archive that cannot be opened adds nothing.
struct LoadReport {
  bool Opened = false;                          // the library opened the archive
  archive::Error OpenFailure;                   // why it could not, when it could not
  std::vector<UnreadableFile> UnreadableFiles;  // the files it could not open
};

// Appends every entry of the archive directory named by directory (or of the whole
// archive when directory is AllFiles) to table, after the entries it already holds.
// A directory load enables the Close commands of the user interface. An archive that
// cannot be opened adds nothing. Raises RangeError when the table runs out of slots
// and std::bad_alloc when an entry's bytes find no memory; the entries stored before
// stay in the table.
LoadReport LoadArchive(AllUnpacked& table, const std::string& archivePath,
                       const std::string& directory);

// As above, from an archive opened once by the caller, so that the loads of several
// directories share one read of the archive. archivePath is what the entries record as
// their ParentFile.
LoadReport LoadArchive(AllUnpacked& table, const OpenArchive& archive, const std::string& archivePath,
                       const std::string& directory);

// The same, leaving unread every file larger than maxFileSize bytes (each an
// UnreadableFile marked TooLarge, its cause giving its size), so that no memory is
// taken for it. fileLoaded, when given, hears of each file's slot once it holds the
// file; the slot does not change any more during the load.
LoadReport LoadArchive(AllUnpacked& table, const OpenArchive& archive, const std::string& archivePath,
                       const std::string& directory, std::int64_t maxFileSize,
                       const std::function<void(UnPacked&)>& fileLoaded = {});

}  // namespace marrowick
