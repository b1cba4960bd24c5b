// pack FOLDER ARCHIVE [--compression C]: a new archive of everything below FOLDER.
#include <memory>
#include <string>

#include "archive/format/format.h"
#include "archive/write/folder_pack.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "cli/support/write_turn.h"
#include "store/write/entry_save.h"

namespace marrowick::cli {
namespace {

// Builds a whole archive from a folder on disk, so it calls the packer directly instead of the
// change runner that mkdir and mv use. Compression and the writers' turn travel in the options; a
// failed result becomes a command failure, and success ends with 0.
struct PackRequest {
  std::string Folder;
  std::string Archive;
  // Applies when --compression is omitted; the option's help text states the same default, so
  // change the two together.
  archive::Compression Compression = archive::Compression::Lz77;
};

int PackFolder(const PackRequest& request) {
  archive::FolderPackOptions options;
  options.compression = request.Compression;
  // Set before the pack call, which receives the turn for the target archive through its options.
  options.lock = WriteTurn("pack", request.Archive);
  const archive::Result<archive::FolderPack> packed = archive::PackFolder(request.Folder, request.Archive, options);
  if (!packed) throw CommandFailure(packed.message());
  // A count of 1 is an ordinary file and prints nothing; from 2 up a warning is reported, but the
  // exit status stays 0.
  if (packed->linkCount > 1) ReportLine(HardLinkWarning(request.Archive, packed->linkCount));
  return 0;
}

}  // namespace

void AddPackCommand(CommandSet& commands) {
  auto request = std::make_shared<PackRequest>();
  commands
      .Add("pack",
           "A new archive of every folder and file below FOLDER, in case-insensitive\n"
           "name order. ARCHIVE is replaced only when the new archive is complete.\n"
           "Writers of one archive take turns, as with put; the lock files and the\n"
           "temporary files that writers leave beside archives are not packed.",
           [request] { return PackFolder(*request); })
      .Operand("FOLDER", request->Folder, "the folder to pack")
      .Operand("ARCHIVE", request->Archive, "the archive to write")
      .Choice("--compression", request->Compression,
              Choices<archive::Compression>{{"lz77", archive::Compression::Lz77},
                                            {"zlib", archive::Compression::Zlib},
                                            {"none", archive::Compression::Stored}},
              "how chunks are compressed (default lz77, which every install of the game reads)");
}

}  // namespace marrowick::cli
