#include "store/pack_archive.h"

#include <cstdint>

#include "archive/hpi.h"
#include "archive/hpi_state.h"
#include "store/errors.h"
#include "store/user_interface.h"

namespace marrowick {
namespace {

// Adds one slot to the archive under construction; shows the library's refusal.
bool AddEntry(std::uint32_t pack, const UnPacked& slot, const std::string& archivePath) {
  if (slot.IsDir == DirectoryMark) {
    if (hpi::HPICreateDirectory(pack, slot.UnpackedFile.c_str()) != 0) return true;
    CurrentUserInterface().ShowMessage(
        WithCause("Error creating directory " + slot.UnpackedFile + " in " + archivePath, archive::LastHpiError()));
    return false;
  }
  // The library reads PFileSize bytes from the block, so they must all be there.
  if (slot.PFileSize < 0 || static_cast<std::size_t>(slot.PFileSize) > slot.Data.size()) {
    throw RangeError();
  }
  const void* bytes = slot.PFileSize == 0 ? nullptr : slot.Data.data();
  if (hpi::HPIAddFileFromMemory(pack, slot.UnpackedFile.c_str(), bytes, slot.PFileSize) != 0) {
    return true;
  }
  CurrentUserInterface().ShowMessage(WithCause(
      "Error adding file " + slot.UnpackedFile + " to " + archivePath + " in memory", archive::LastHpiError()));
  return false;
}

}  // namespace

PackOutcome PackArchive(const AllUnpacked& table, const std::string& archivePath) {
  const std::uint32_t pack = hpi::HPICreate(archivePath.c_str(), 0);
  if (pack == 0) return PackOutcome::NotStarted;
  // A pack given up before HPIPackArchive (an error, a refused entry) is abandoned,
  // so the library lets go of the copies it holds; the file on disk is not touched.
  struct AbandonUnlessPacked {
    std::uint32_t pack;
    bool packed = false;
    ~AbandonUnlessPacked() {
      if (!packed) hpi::HPIClose(pack);
    }
  } abandon{pack};

  // The slots are counted with a 16-bit index up to Count - 1, which an empty
  // table does not have.
  if (table.Count == 0) throw RangeError();

  // Every entry is tried, so that each refusal is reported, not only the first.
  bool allAdded = true;
  for (std::uint16_t i = 0; i < table.Count; ++i) {
    if (!AddEntry(pack, SlotAt(table, i), archivePath)) allAdded = false;
  }
  // Writing the archive without a refused entry would drop that entry from the file
  // on disk, so the old archive is kept instead.
  if (!allAdded) return PackOutcome::EntryRefused;

  abandon.packed = true;  // HPIPackArchive uses up the handle whatever its outcome
  if (hpi::HPIPackArchive(pack, hpi::CompressLz77) == 0) {
    CurrentUserInterface().ShowMessage(WithCause("Error packing" + archivePath + " in memory.", archive::LastHpiError()));
    return PackOutcome::PackFailed;
  }
  return PackOutcome::Packed;
}

}  // namespace marrowick
