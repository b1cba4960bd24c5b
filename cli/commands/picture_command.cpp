// picture ARCHIVE... UNITNAME --out FILE: a unit's build picture, unitpics\UNITNAME.PCX,
// from the archive that the game takes it from, written as a PNG file.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "archive/system/atomic_file.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/png_writing.h"
#include "cli/usage_error.h"
#include "store/picture/unit_picture.h"
#include "store/tables/unpacked.h"

namespace marrowick::cli {
namespace {

struct PictureRequest {
  LineList Operands;  // archives, then the unit's name
  std::optional<std::string> Out;
};

int WritePicture(const PictureRequest& request) {
  if (request.Operands.size() < 2) throw UsageError("picture: name the archives, then the unit");
  if (!request.Out) throw UsageError("picture: name the PNG file to write with --out FILE");
  const LineList archives(request.Operands.begin(), request.Operands.end() - 1);
  const archive::Result<UnitPicture> picture = ReadUnitPicture(archives, request.Operands.back());
  if (!picture) throw CommandFailure(picture.message());
  const archive::Result<std::string> png = PngFileBytes(picture->Image);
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
