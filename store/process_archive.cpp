/*
 * Passes a request on to the load, pack or extract code by its mode, checking first that there is
 * a table for the two modes that dereference it.
 */
#include "store/process_archive.h"

#include "store/extract_archive.h"
#include "store/load_archive.h"
#include "store/pack_archive.h"

namespace marrowick {

void ProcessArchive(AllUnpacked* table, const std::string& archivePath,
                    const std::string& directory, std::uint8_t mode) {
  switch (mode) {
    case LoadMode:
      if (table != nullptr) LoadArchive(*table, archivePath, directory);
      break;
    case PackMode:
      if (table != nullptr) PackArchive(*table, archivePath);
      break;
    case ExtractMode:
      ExtractArchive(archivePath, directory);
      break;
    // Mode 2 has no case and ends here.
    default:
      break;
  }
}

}  // namespace marrowick
