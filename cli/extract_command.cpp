// extract ARCHIVE FOLDER: every entry of the archive below FOLDER, through the store's
// extraction, with what the window's extract mode passes over silently made visible:
// entries whose path would lead out of FOLDER, damaged entries and files that were not
// written, each with its cause.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/archive_reading.h"
#include "cli/command_failure.h"
#include "cli/commands.h"
#include "cli/report_line.h"
#include "store/extract_archive.h"

namespace marrowick::cli {
namespace fs = std::filesystem;
namespace {

struct ExtractRequest {
  std::string Archive;
  std::string Folder;
};

struct ExpectedEntry {
  ArchiveEntry Entry;
  std::size_t ContentHash = 0;
};

// Where the store's extract puts an entry: its path with "\" read as the separator.
fs::path Destination(const fs::path& folder, const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return folder / native;
}

std::size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

// True when destination holds what the entry should have given.
bool Landed(const fs::path& destination, const ExpectedEntry& expected) {
  std::error_code error;
  if (expected.Entry.IsDirectory) return fs::is_directory(destination, error);
  if (!fs::is_regular_file(destination, error)) return false;
  if (fs::file_size(destination, error) != static_cast<std::uintmax_t>(expected.Entry.Size) || error) {
    return false;
  }
  std::ifstream file(destination, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return !file.bad() && HashOf(content) == expected.ContentHash;
}

int ExtractArchive(const ExtractRequest& request) {
  const std::string& archivePath = request.Archive;
  // The store reads "\" in a destination as a separator, so the folder is created and
  // checked with the same reading.
  const fs::path folder = Destination("", request.Folder);

  // Every entry is read once before anything is written, so that a damaged archive
  // fails without leaving half of itself in the folder.
  std::vector<ExpectedEntry> expected;
  std::vector<std::string> skipped;
  {
    const ReadableArchive archive(archivePath);
    for (ArchiveEntry& entry : archive.AllEntries()) {
      if (LeadsOutOfFolder(entry.Path)) {
        skipped.push_back(entry.Path);
        continue;
      }
      ExpectedEntry item;
      if (!entry.IsDirectory) item.ContentHash = HashOf(archive.Read(entry));
      item.Entry = std::move(entry);
      expected.push_back(std::move(item));
    }
  }

  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    throw CommandFailure(folder.string() + ": " + (error ? error.message() : "not a folder"));
  }

  for (const std::string& path : skipped) {
    ReportLine(archivePath + ": " + path + ": skipped, its path would lead out of " + folder.string());
  }
  // The store appends each entry path directly to the folder argument.
  const ExtractReport report = marrowick::ExtractArchive(archivePath, (folder / "").string());
  std::map<fs::path, std::string> causes;
  for (const ExtractReport::Failure& failure : report.Failures) {
    causes[Destination("", failure.Destination)] = failure.Cause.message;
  }

  bool allLanded = skipped.empty();
  for (const ExpectedEntry& item : expected) {
    const fs::path destination = Destination(folder, item.Entry.Path);
    if (!Landed(destination, item)) {
      const auto cause = causes.find(destination);
      ReportLine(destination.string() + ": could not be written" +
                 (cause == causes.end() ? "" : " (" + cause->second + ")"));
      allLanded = false;
    }
  }
  return allLanded ? 0 : 1;
}

}  // namespace

void AddExtractCommand(CommandSet& commands) {
  auto request = std::make_shared<ExtractRequest>();
  commands
      .Add("extract",
           "Every entry below FOLDER (created when missing). An entry whose path would\n"
           "lead out of FOLDER is skipped and reported.",
           [request] { return ExtractArchive(*request); })
      .Operand("ARCHIVE", request->Archive, "the archive to extract")
      .Operand("FOLDER", request->Folder, "the folder to extract into");
}

}  // namespace marrowick::cli
