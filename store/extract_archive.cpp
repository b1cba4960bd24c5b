#include "store/extract_archive.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "archive/hpi.h"
#include "archive/hpi_state.h"
#include "archive/os_error.h"
#include "store/archive_handles.h"

namespace marrowick {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The destination as the file system reads it: where "/" is the separator, a "\"
// from the folder constant or from the entry path is a separator too, just as the
// archive library treats it when it extracts a file.
std::filesystem::path OnDisk(const std::string& destination) {
  std::string native = destination;
  if constexpr (std::filesystem::path::preferred_separator == '/') {
    for (char& c : native) {
      if (c == '\\') c = '/';
    }
  }
  return std::filesystem::path(native);
}

}  // namespace

bool LeadsOutOfFolder(std::string_view entryPath) {
  if (!entryPath.empty() && IsSeparator(entryPath.front())) return true;
  if (entryPath.find(':') != std::string_view::npos) return true;
  std::size_t levelStart = 0;
  for (std::size_t i = 0; i <= entryPath.size(); ++i) {
    if (i == entryPath.size() || IsSeparator(entryPath[i])) {
      if (entryPath.substr(levelStart, i - levelStart) == "..") return true;
      levelStart = i + 1;
    }
  }
  return false;
}

ExtractReport ExtractArchive(const std::string& archivePath, const std::string& folder) {
  ExtractReport report;
  OpenArchive archive(archivePath.c_str());
  if (archive.Handle() == 0) {
    report.OpenFailure = archive.Failure();
    return report;
  }
  report.Opened = true;

  std::vector<char> name(hpi::NameBufferSize, '\0');
  std::int32_t cursor = 0;
  for (;;) {
    std::int32_t kind = 0;
    std::int32_t size = 0;
    cursor = hpi::HPIGetFiles(archive.Handle(), cursor, name.data(), &kind, &size);
    if (cursor == 0) break;

    const std::string entryPath(name.data(), strnlen(name.data(), name.size()));
    if (LeadsOutOfFolder(entryPath)) continue;

    const std::string destination = folder + entryPath;
    if (kind == hpi::KindFile) {
      if (hpi::HPIExtractFile(archive.Handle(), entryPath.c_str(), destination.c_str()) == 0) {
        report.Failures.push_back({destination, archive::LastHpiError()});
      }
    } else {
      // One level only; a folder that is missing or cannot be created is passed over.
      std::error_code error;
      const std::filesystem::path onDisk = OnDisk(destination);
      if (!std::filesystem::create_directory(onDisk, error) && error) {
        report.Failures.push_back({destination, archive::OsError("cannot create " + onDisk.string(), error.value())});
      }
    }
  }
  return report;
}

}  // namespace marrowick
