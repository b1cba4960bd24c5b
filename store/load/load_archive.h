// Load mode of ProcessArchive: appending archive entries to a table.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "archive/outcome.h"
#include "archive/read/loaded_archive.h"
#include "archive/result.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// A file that the archive library could not read, and why.
struct UnreadableFile {
  std::string Path;
  archive::Error Cause;
  bool TooLarge = false;  // left unread for its size, before any memory was taken for it

  bool operator==(const UnreadableFile& other) const {
    return Path == other.Path && Cause.message == other.Cause.message && Cause.kind == other.Cause.kind;
  }
};

enum class LoadOutcome {
  Opened,     // the archive was read and opened
  NotOpened,  // it could not be: nothing was added
};

// NotOpened, its sentence "Could not open P: " and the cause in plain words
// (OpenFailureText), its cause the library's error.
archive::Outcome<LoadOutcome> NotOpened(const std::string& archivePath, archive::Error cause);

// What a load did and could not take, for the caller to show. A file that could not be
// read is left out of the table; an archive that cannot be opened adds nothing.
struct LoadReport {
  archive::Outcome<LoadOutcome> outcome{LoadOutcome::NotOpened, {}, {}};
  std::vector<UnreadableFile> UnreadableFiles;  // the files it could not read

  bool opened() const { return outcome == LoadOutcome::Opened; }
};

// Appends every entry of the archive directory named by directory (or of the whole
// archive when directory is AllFiles) to table, after the entries it already holds:
// reads the archive at archivePath once and loads from it as below. An archive that
// cannot be read or opened adds nothing. The table grows as the load needs; raises
// std::bad_alloc when an entry's bytes or slot find no memory, the entries stored
// before staying in the table.
LoadReport LoadArchive(AllUnpacked& table, const std::string& archivePath, const std::string& directory);

// Hears of each file's slot once it holds the file; the slot does not change any more
// during the load.
using FileLoaded = std::function<void(UnPacked&)>;

// The same from an archive that the caller has read (LoadedArchive::Read), so that the
// loads of several directories share one read. The directory is found as the reader
// finds paths (letter case aside), and its entries are taken in stored order, each
// path being directory, "\" and the entry's name. Where the archive holds several
// folders of the directory's name in other letter case ("UNITS" beside "units"), the
// entries of each are taken, folder after folder in stored order, each under its full
// path as stored, so that no two files of different folders share a path. The whole
// archive gives every entry under its full path, a directory before what it holds. Each file is decoded straight
// into its slot's Data. archivePath is what the entries record as their ParentFile.
// Every file larger than maxFileSize bytes is left unread (an UnreadableFile marked
// TooLarge, its cause giving its size), so that no memory is taken for it.
LoadReport LoadArchive(AllUnpacked& table, const archive::LoadedArchive& archive, const std::string& archivePath,
                       const std::string& directory,
                       std::int64_t maxFileSize = std::numeric_limits<std::int64_t>::max(),
                       const FileLoaded& fileLoaded = {});

}  // namespace marrowick
