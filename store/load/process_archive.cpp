/*
 * Runs the one operation that mode selects and puts its result in the matching field of a fresh
 * report; load and pack need a table, while extract works from the paths alone.
 */
#include "store/load/process_archive.h"

namespace marrowick {

ProcessReport ProcessArchive(AllUnpacked* table, const std::string& archivePath, const std::string& directory,
                             std::uint8_t mode) {
  ProcessReport report;
  switch (mode) {
    case LoadMode:
      if (table != nullptr) report.Load = LoadArchive(*table, archivePath, directory);
      break;
    case PackMode:
      if (table != nullptr) report.Pack = PackArchive(*table, archivePath);
      break;
    case ExtractMode: report.Extract = ExtractArchive(archivePath, directory); break;
    default: break;
  }
  return report;
}

}  // namespace marrowick
