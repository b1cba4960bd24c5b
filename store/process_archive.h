// Moving files between archives on disk and the in-memory tables.
#pragma once

#include <cstdint>
#include <string>

#include "store/unpacked.h"

namespace marrowick {

inline constexpr std::uint8_t LoadMode = 0;
inline constexpr std::uint8_t PackMode = 1;
inline constexpr std::uint8_t ExtractMode = 3;

// The directory argument that makes a load take the whole archive.
inline constexpr const char* AllFiles = "Allfiles";

// Load (append one archive directory, or the whole archive, to table), pack (write
// every entry of table to a new archive at archivePath) or extract (copy every entry
// into the folder named by directory; table may be null). Any other mode does nothing,
// and so do load and pack without a table.
// Failures of a pack are shown through the user interface, and a pack that the library
// refused an entry of keeps the old archive; a full table raises RangeError.
void ProcessArchive(AllUnpacked* table, const std::string& archivePath,
                    const std::string& directory, std::uint8_t mode);

}  // namespace marrowick
