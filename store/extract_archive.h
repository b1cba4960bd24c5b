// Extract mode of ProcessArchive: copying every entry of an archive into a folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/result.h"

namespace marrowick {

// True when an entry path from an archive, appended to a destination folder, could
// name something outside that folder: it begins with a separator, holds a drive
// colon, or has a ".." level. Both "\" and "/" count as separators, because a path
// inside an archive uses "\" and the system here uses "/".
bool LeadsOutOfFolder(std::string_view entryPath);

// What an extraction could not do, with the cause of each failure, for a caller that
// tells the user; the extraction itself shows nothing.
struct ExtractReport {
  bool Opened = false;          // the library opened the archive
  archive::Error OpenFailure;   // why it could not, when it could not
  struct Failure {
    std::string Destination;    // the directory or file that was not made
    archive::Error Cause;
  };
  std::vector<Failure> Failures;
};

// Copies every directory and file of the archive into folder, each under its path
// inside the archive appended directly to folder (which therefore ends with a
// separator). Entries that would lead out of the folder are skipped. Creates
// directories one level at a time and never the folder itself; shows no message.
ExtractReport ExtractArchive(const std::string& archivePath, const std::string& folder);

}  // namespace marrowick
