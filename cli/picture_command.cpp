// picture ARCHIVE... UNITNAME --out FILE: a unit's build picture, unitpics\UNITNAME.PCX,
// from the archive that the game takes it from, written as a PNG file.
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/atomic_file.h"
#include "archive/path.h"
#include "cli/archive_reading.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/png_writing.h"
#include "cli/standard_output.h"
#include "cli/usage_error.h"
#include "store/picture/pcx_image.h"
#include "store/picture/unit_picture.h"
#include "store/unpacked.h"

namespace marrowick::cli {
namespace {

struct PictureRequest {
  LineList Operands;  // archives, then the unit's name
  std::optional<std::string> Out;
};

// The place of an archive's kind in the game's order of reading: a file that several
// archives hold is taken from the one of the highest kind (.gp* over .ccx over .ufo
// over .hpi); any other name ranks below them all. Stands in for the core's ranking
// of archives, which gives the same order.
int KindRank(const std::string& path) {
  const std::string extension = archive::LowerCaseName(std::filesystem::path(path).extension().string());
  if (extension.starts_with(".gp")) return 3;
  if (extension == ".ccx") return 2;
  if (extension == ".ufo") return 1;
  if (extension == ".hpi") return 0;
  return -1;
}

// Whether the game takes a file from archive first rather than from other: of two of
// one kind, from the one whose file name comes later in letter-case-insensitive order.
bool GameTakesFrom(const std::string& first, const std::string& other) {
  const int firstRank = KindRank(first);
  const int otherRank = KindRank(other);
  if (firstRank != otherRank) return firstRank > otherRank;
  return archive::CompareNamesIgnoringCase(std::filesystem::path(first).filename().string(),
                                           std::filesystem::path(other).filename().string()) > 0;
}

struct HeldPicture {
  std::unique_ptr<ReadableArchive> Archive;
  ListedEntry Entry;
};

int WritePicture(const PictureRequest& request) {
  if (request.Operands.size() < 2) throw UsageError("picture: name the archives, then the unit");
  if (!request.Out) throw UsageError("picture: name the PNG file to write with --out FILE");
  const std::string path = UnitPicturePath(request.Operands.back());

  // Every archive is opened, so that one that cannot be read is named rather than
  // passed over for a copy that the game would not use.
  std::optional<HeldPicture> used;
  for (auto archivePath = request.Operands.begin(); archivePath + 1 != request.Operands.end(); ++archivePath) {
    auto archive = std::make_unique<ReadableArchive>(*archivePath);
    const std::optional<ListedEntry> entry = archive->Find(path);
    if (!entry || entry->IsDirectory) continue;
    if (!used || GameTakesFrom(archive->Path(), used->Archive->Path())) used = HeldPicture{std::move(archive), *entry};
  }
  if (!used) throw CommandFailure("no archive holds " + path);

  const std::string pcx = used->Archive->Read(used->Entry);
  const archive::Result<RgbImage> image = ReadPcxImage(pcx);
  if (!image) throw CommandFailure(used->Archive->Path() + ": " + used->Entry.Path + ": " + image.message());
  const archive::Result<std::string> png = PngFileBytes(*image);
  if (!png) throw CommandFailure(png.message());
  if (*request.Out == "-") {
    WriteOut(*png);
    return 0;
  }
  // A new file beside the target replaces it only once it is whole.
  const archive::Status written =
      archive::ReplaceFile(*request.Out, std::as_bytes(std::span(png->data(), png->size())));
  if (!written) throw CommandFailure(written.message());
  return 0;
}

}  // namespace

void AddPictureCommand(CommandSet& commands) {
  auto request = std::make_shared<PictureRequest>();
  commands
      .Add("picture",
           "A unit's build picture, unitpics\\UNITNAME.PCX (letter case does not matter),\n"
           "written as a PNG file. Where several archives hold it, the one the game uses:\n"
           ".gp* before .ccx before .ufo before .hpi, and of two of one kind the one whose\n"
           "name comes later in letter-case-insensitive order.\n"
           "  e.g. picture mod.ufo patch.ufo VELSCOUT --out VELSCOUT.png",
           [request] { return WritePicture(*request); })
      .Operands("ARCHIVE... UNITNAME", request->Operands, "the archives, then the unit's name")
      .Option("--out", "FILE", request->Out, "the PNG file, replaced once whole (-: standard output)");
}

}  // namespace marrowick::cli
