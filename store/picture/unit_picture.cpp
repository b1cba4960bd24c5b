/*
 * Finds a unit's picture among several archives and decodes it. One loop opens the archives in
 * turn and keeps the highest-ranked one that holds the file; only after the loop is that archive's
 * copy read and passed to ReadPcxImage. An archive that cannot be opened ends the search at once,
 * even when a copy was already found.
 */
#include "store/picture/unit_picture.h"

#include <memory>
#include <optional>

#include "archive/read/loaded_archive.h"
#include "store/load/archive_rank.h"
#include "store/messages/open_failure.h"
#include "store/picture/pcx_image.h"

namespace marrowick {

archive::Result<UnitPicture> ReadUnitPicture(const LineList& archives, std::string_view unitName) {
  const std::string path = UnitPicturePath(unitName);
  // Entry comes from the reader of Loaded and is used with that reader, so the two are replaced
  // together.
  struct Held {
    std::unique_ptr<archive::LoadedArchive> Loaded;
    std::string Archive;
    std::uint32_t Entry = 0;
  };
  std::optional<Held> used;
  for (const std::string& archivePath : archives) {
    archive::Result<std::unique_ptr<archive::LoadedArchive>> loaded = archive::LoadedArchive::Read(archivePath);
    if (!loaded) return archive::Error{OpenFailureText(archivePath, loaded.error()), loaded.error().kind};
    const std::optional<std::uint32_t> entry = (*loaded)->reader().Find(path, archive::EntryKind::File);
    if (!entry) continue;
    // Only a higher rank replaces the one held, so of two equal ranks the earlier in the list
    // stays.
    if (!used || CompareArchiveRanks(archivePath, used->Archive) > 0) {
      used = Held{std::move(loaded).value(), archivePath, *entry};
    }
  }
  if (!used) return archive::Error{"no archive holds " + path, archive::ErrorKind::NoSuchEntry};

  const archive::ArchiveReader& reader = used->Loaded->reader();
  const std::string where = used->Archive + ": " + reader.FullPath(used->Entry) + ": ";
  const archive::Result<std::vector<std::byte>> bytes = reader.ReadFile(used->Entry);
  if (!bytes) return archive::Error{where + bytes.message(), bytes.error().kind};
  archive::Result<RgbImage> image =
      ReadPcxImage(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!image) return archive::Error{where + image.message(), image.error().kind};
  return UnitPicture{std::move(image).value(), used->Archive, reader.FullPath(used->Entry)};
}

}  // namespace marrowick
