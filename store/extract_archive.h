// Extract mode of ProcessArchive: copying every entry of an archive into a folder.
#pragma once

#include <string>
#include <string_view>

namespace marrowick {

// True when an entry path from an archive, appended to a destination folder, could
// name something outside that folder: it begins with a separator, holds a drive
// colon, or has a ".." level. Both "\" and "/" count as separators, because a path
// inside an archive uses "\" and the system here uses "/".
bool LeadsOutOfFolder(std::string_view entryPath);

// Copies every directory and file of the archive into folder, each under its path
// inside the archive appended directly to folder (which therefore ends with a
// separator). Entries that would lead out of the folder are skipped. Creates
// directories one level at a time and never the folder itself; shows no message.
void ExtractArchive(const std::string& archivePath, const std::string& folder);

}  // namespace marrowick
