#include "store/write/extract_archive.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/format/path.h"
#include "archive/read/loaded_archive.h"
#include "archive/system/extract_folder.h"
#include "archive/system/os_error.h"
#include "store/messages/open_failure.h"

namespace marrowick {
using archive::Result;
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

// The levels of an entry path as the file system will see them: "\" and "/" both
// separate, as they do in OnDisk.
std::vector<std::string_view> LevelsOf(std::string_view path) {
  std::vector<std::string_view> levels;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      levels.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return levels;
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

ExtractReport ExtractArchive(const std::string& archivePath, const std::string& folder, const ExtractOptions& options) {
  ExtractReport report;
  Result<std::unique_ptr<archive::LoadedArchive>> loaded = archive::LoadedArchive::Read(archivePath);
  if (!loaded) {
    std::string sentence = OpenFailureText(archivePath, loaded.error());
    report.outcome = {ExtractOutcome::NotOpened, std::move(sentence), loaded.error()};
    return report;
  }
  report.outcome.kind = ExtractOutcome::Extracted;
  const archive::ArchiveReader& reader = (*loaded)->reader();

  // What goes where, in the archive's order (a directory before what it holds).
  struct Planned {
    std::uint32_t Index;
    std::string Path;
  };
  std::vector<Planned> planned;
  std::unordered_map<std::string, std::string> firstSpelling[2];  // by kind: files, directories
  const auto count = static_cast<std::uint32_t>(reader.entries().size());
  for (std::uint32_t index = 0; index < count; ++index) {
    std::string path = reader.FullPath(index);
    if (LeadsOutOfFolder(path)) {
      report.Skipped.push_back(std::move(path));
      continue;
    }
    auto& spellings = firstSpelling[reader.entry(index).isDirectory ? 1 : 0];
    const auto [first, isNew] = spellings.emplace(archive::LowerCaseName(path), path);
    if (!isNew && first->second != path) report.CaseClashes.emplace_back(first->second, path);
    planned.push_back({index, std::move(path)});
  }

  if (options.RefuseDamaged) {
    for (const Planned& entry : planned) {
      if (reader.entry(entry.Index).isDirectory) continue;
      if (archive::Status check = reader.CheckFile(entry.Index); !check) {
        report.DamagedFiles.push_back({entry.Path, check.error()});
      }
    }
    if (!report.DamagedFiles.empty()) {
      report.outcome.kind = ExtractOutcome::Damaged;
      return report;
    }
  }

  const std::filesystem::path root = OnDisk(folder);
  if (options.CreateFolder) {
    std::error_code error;
    std::filesystem::create_directories(root, error);
    if (error) {
      archive::Error cause = archive::OsError("cannot create " + root.string(), error.value());
      report.outcome = {ExtractOutcome::NoFolder, {}, std::move(cause)};
      return report;
    }
  }
  int folderError = 0;
  Result<archive::ExtractFolder> target = archive::ExtractFolder::Open(root.empty() ? "." : root, &folderError);
  if (!target) {
    // Nothing can be made in a folder that is not there: each entry fails for that cause.
    report.outcome = {ExtractOutcome::NoFolder, {}, target.error()};
    for (const Planned& entry : planned) {
      const std::string destination = OnDisk(folder + entry.Path).string();
      report.Failures.push_back({destination, archive::OsError("cannot create " + destination, folderError)});
    }
    return report;
  }

  archive::ChunkDecoder decoder;
  // One buffer serves every file, growing to the largest: decoded into without being
  // zero-filled, and its pages faulted in once rather than once a file.
  std::unique_ptr<std::byte[]> buffer;
  std::size_t capacity = 0;
  std::span<std::byte> content;
  const archive::ContentMemory memory = [&](std::size_t size) {
    if (size > capacity) {
      buffer.reset();
      buffer = std::make_unique_for_overwrite<std::byte[]>(size);
      capacity = size;
    }
    content = std::span<std::byte>(buffer.get(), size);
    return content;
  };
  for (const Planned& entry : planned) {
    const std::string destination = OnDisk(folder + entry.Path).string();
    const std::vector<std::string_view> levels = LevelsOf(entry.Path);
    if (reader.entry(entry.Index).isDirectory) {
      if (archive::Status made = target->MakeDirectory(levels, destination); !made) {
        report.Failures.push_back({destination, made.error()});
      }
      continue;
    }
    if (archive::Status decoded = reader.DecodeFile(entry.Index, decoder, memory); !decoded) {
      report.Failures.push_back({destination, decoded.error()});
      continue;
    }
    if (archive::Status written = target->WriteFile(levels, content, destination); !written) {
      report.Failures.push_back({destination, written.error()});
    }
  }
  return report;
}

}  // namespace marrowick
