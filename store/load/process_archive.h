// Moving files between archives on disk and the in-memory tables.
#pragma once

#include <cstdint>
#include <string>

#include "store/load/load_archive.h"
#include "store/tables/unpacked.h"
#include "store/write/extract_archive.h"
#include "store/write/pack_archive.h"

namespace marrowick {

inline constexpr std::uint8_t LoadMode = 0;
inline constexpr std::uint8_t PackMode = 1;
inline constexpr std::uint8_t ExtractMode = 3;

// The directory argument that makes a load take the whole archive.
inline constexpr const char* AllFiles = "Allfiles";

// What a ProcessArchive call did: the report of the mode that ran; the others stay as
// they are made.
struct ProcessReport {
  LoadReport Load;
  PackReport Pack;
  ExtractReport Extract;
};

// Load (append one archive directory, or the whole archive, to table: LoadArchive),
// pack (write every entry of table to a new archive at archivePath: PackArchive) or
// extract (copy every entry into the folder named by directory: ExtractArchive; table
// may be null). Any other mode does nothing, and so do load and pack without a table.
// Nothing is shown: what went wrong is in the report, for the caller to tell. A pack
// that had an entry refused keeps the old archive; a load grows the table as it needs.
ProcessReport ProcessArchive(AllUnpacked* table, const std::string& archivePath, const std::string& directory,
                             std::uint8_t mode);

}  // namespace marrowick
