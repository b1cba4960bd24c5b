// Extract mode of ProcessArchive: copying every entry of an archive into a folder.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/outcome.h"
#include "archive/result.h"

namespace marrowick {

// True when an entry path from an archive, appended to a destination folder, could
// name something outside that folder: it begins with a separator, holds a drive
// colon, or has a ".." level. Both "\" and "/" count as separators, because a path
// inside an archive uses "\" and the system here uses "/".
bool LeadsOutOfFolder(std::string_view entryPath);

enum class ExtractOutcome {
  Extracted,  // every entry that could be written is in the folder (Failures, Skipped: the others)
  NotOpened,  // the archive could not be opened: nothing was written
  Damaged,    // RefuseDamaged found damaged files (DamagedFiles): nothing was written
  NoFolder,   // the folder could not be made or opened: every entry is in Failures
};

// What an extraction could not do, with the cause of each failure, for a caller that
// tells the user; the extraction itself shows nothing.
struct ExtractReport {
  // NotOpened: its sentence says why (OpenFailureText); NotOpened and NoFolder: its
  // cause is the library's or the system's error.
  archive::Outcome<ExtractOutcome> outcome{ExtractOutcome::NotOpened, {}, {}};
  struct Failure {
    std::string Destination;  // the directory or file that was not made
    archive::Error Cause;
  };
  std::vector<Failure> Failures;
  std::vector<std::string> Skipped;  // entry paths that would lead out of the folder
  struct Damaged {
    std::string Path;  // the entry's path inside the archive
    archive::Error Cause;
  };
  std::vector<Damaged> DamagedFiles;  // found by the check before writing (RefuseDamaged)
  // Pairs of entries of one kind whose paths differ only in letter case: the first of
  // its spelling in the archive, then the later one.
  std::vector<std::pair<std::string, std::string>> CaseClashes;
};

struct ExtractOptions {
  // Check every file's data before anything is written (without decoding it), and write
  // nothing when one is damaged: the damaged files are then in DamagedFiles.
  bool RefuseDamaged = false;
  // Create the folder (and the folders above it) when it is missing, once the check
  // has passed.
  bool CreateFolder = false;
};

// Copies every directory and file of the archive into folder, each under its path
// inside the archive appended directly to folder (which therefore ends with a
// separator). The archive is read once, and each file is written once, from its decoded
// content. Entries that would lead out of the folder are skipped, and no level below the
// folder is followed if it is a symbolic link. A file is never written over one that the
// same extraction wrote (entries whose names differ only in letter case, on a folder
// that ignores case). Creates directories one level at a time and, unless asked to,
// never the folder itself; shows no message.
ExtractReport ExtractArchive(const std::string& archivePath, const std::string& folder,
                             const ExtractOptions& options = {});

}  // namespace marrowick
