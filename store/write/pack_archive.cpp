#include "store/write/pack_archive.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "archive/write/writer.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// A refusal: the message the user is told, and the library's cause.
struct Refusal {
  std::string message;
  archive::Error cause;
};

// Adds one slot to the archive under construction; the refusal, or none.
std::optional<Refusal> AddEntry(archive::ArchiveWriter& writer, const UnPacked& slot, const std::string& archivePath) {
  if (slot.IsDir == DirectoryMark) {
    if (archive::Status added = writer.AddDirectory(slot.UnpackedFile); !added) {
      return Refusal{WithCause("Error creating directory " + slot.UnpackedFile + " in " + archivePath, added.error()),
                     added.error()};
    }
    return std::nullopt;
  }
  // The writer borrows PFileSize bytes of the slot's Data, so they must all be there.
  if (slot.PFileSize < 0 || static_cast<std::size_t>(slot.PFileSize) > slot.Data.size()) throw RangeError();
  const auto content = std::as_bytes(std::span(slot.Data.data(), static_cast<std::size_t>(slot.PFileSize)));
  if (archive::Status added = writer.AddFile(slot.UnpackedFile, content); !added) {
    return Refusal{WithCause("Error adding file " + slot.UnpackedFile + " to " + archivePath + " in memory",
                             added.error()),
                   added.error()};
  }
  return std::nullopt;
}

}  // namespace

std::string PackFailedText(const std::string& archivePath) { return "Error packing" + archivePath + " in memory."; }

PackReport PackArchive(const AllUnpacked& table, const std::string& archivePath) {
  PackReport report;
  if (archivePath.empty()) return report;
  // The slots are counted up to Count - 1, which an empty table does not have.
  if (table.Count == 0) throw RangeError();

  archive::ArchiveWriter writer;
  for (std::int32_t i = 0; i < table.Count; ++i) {
    if (std::optional<Refusal> refused = AddEntry(writer, SlotAt(table, i), archivePath)) {
      if (report.outcome.sentence.empty()) {
        report.outcome.cause = std::move(refused->cause);
      } else {
        report.outcome.sentence += "\n\n";
      }
      report.outcome.sentence += refused->message;
    }
  }
  // Writing the archive without a refused entry would drop that entry from the file
  // on disk, so the old archive is kept instead.
  if (!report.outcome.sentence.empty()) {
    report.outcome.kind = PackOutcome::EntryRefused;
    return report;
  }

  archive::WriteOptions options;
  options.compression = archive::Compression::Lz77;
  if (archive::Status written = writer.WriteTo(archivePath, options); !written) {
    std::string sentence = WithCause(PackFailedText(archivePath), written.error());
    report.outcome = {PackOutcome::PackFailed, std::move(sentence), written.error()};
    return report;
  }
  report.outcome.kind = PackOutcome::Packed;
  return report;
}

}  // namespace marrowick
