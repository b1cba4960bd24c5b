// extract ARCHIVE FOLDER: every entry of the archive below FOLDER, through the store's
// extraction, with what the window's extract mode passes over silently made visible:
// entries whose path would lead out of FOLDER, entries whose names differ only in
// letter case, damaged entries and files that were not written, each with its cause.
#include <filesystem>
#include <memory>
#include <string>

#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/report_line.h"
#include "store/write/extract_archive.h"

namespace marrowick::cli {
namespace fs = std::filesystem;
namespace {

struct ExtractRequest {
  std::string Archive;
  std::string Folder;
};

// The folder as the store reads it: "\" in it separates, as in the entries' paths.
std::string FolderOnDisk(std::string folder) {
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  return folder;
}

int ExtractArchive(const ExtractRequest& request) {
  const std::string& archivePath = request.Archive;
  const fs::path folder = FolderOnDisk(request.Folder);

  // The store checks every file before it writes anything, so that a damaged archive
  // fails without leaving half of itself in the folder; the check does not decode.
  ExtractOptions options;
  options.RefuseDamaged = true;
  options.CreateFolder = true;
  const ExtractReport report = marrowick::ExtractArchive(archivePath, (folder / "").string(), options);
  if (report.outcome == ExtractOutcome::NotOpened) throw CommandFailure(report.outcome.sentence);
  if (report.outcome == ExtractOutcome::Damaged) {
    const ExtractReport::Damaged& damaged = report.DamagedFiles.front();
    throw CommandFailure(archivePath + ": " + damaged.Path + ": " + damaged.Cause.message);
  }
  if (report.outcome == ExtractOutcome::NoFolder) {
    throw CommandFailure(folder.string() + ": " + report.outcome.cause.message);
  }

  for (const std::string& path : report.Skipped) {
    ReportLine(archivePath + ": " + path + ": skipped, its path would lead out of " + folder.string());
  }
  for (const auto& [first, second] : report.CaseClashes) {
    ReportLine(archivePath + ": " + first + " and " + second + ": the names differ only in letter case");
  }
  for (const ExtractReport::Failure& failure : report.Failures) {
    ReportLine(failure.Destination + ": could not be written (" + failure.Cause.message + ")");
  }
  return report.Skipped.empty() && report.Failures.empty() ? 0 : 1;
}

}  // namespace

void AddExtractCommand(CommandSet& commands) {
  auto request = std::make_shared<ExtractRequest>();
  commands
      .Add("extract",
           "Every entry below FOLDER (created when missing). An entry whose path would\n"
           "lead out of FOLDER is skipped and reported, and so is a folder link inside\n"
           "FOLDER: nothing is written through it. Entries whose names differ only in\n"
           "letter case are reported; none overwrites another.",
           [request] { return ExtractArchive(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to extract")
      .Operand("FOLDER", request->Folder, "the folder to extract into");
}

}  // namespace marrowick::cli
