/*
 * Loads an archive on construction and turns its directory into ListedEntry values, whose Index
 * leads Read back to the stored entry. An archive that cannot be loaded or content that cannot be
 * read ends in a CommandFailure, while a path that is not found gives an empty optional.
 */
#include "cli/support/archive_reading.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "store/messages/open_failure.h"

namespace marrowick::cli {

ReadableArchive::ReadableArchive(const std::string& path) : path_(path) {
  auto loaded = archive::LoadedArchive::Read(path);
  if (!loaded) throw CommandFailure(OpenFailureText(path, loaded.error()));
  loaded_ = std::move(loaded).value();
}

ListedEntry ReadableArchive::EntryAt(std::uint32_t index) const {
  const archive::DirectoryEntry& stored = Reader().entry(index);
  ListedEntry entry;
  entry.Index = index;
  entry.Path = Reader().FullPath(index);
  entry.IsDirectory = stored.isDirectory;
  entry.Size = stored.isDirectory ? 0 : stored.file.fileSize;
  return entry;
}

std::vector<ListedEntry> ReadableArchive::AllEntries() const {
  std::vector<ListedEntry> entries;
  const auto count = static_cast<std::uint32_t>(Reader().entries().size());
  entries.reserve(count);
  for (std::uint32_t index = 0; index < count; ++index) entries.push_back(EntryAt(index));
  return entries;
}

std::optional<ListedEntry> ReadableArchive::Find(const std::string& path) const {
  std::string inside = path;
  // "units/a.fbi" becomes "units\a.fbi", the form in which it is searched for and compared with
  // FullPath.
  std::replace(inside.begin(), inside.end(), '/', '\\');
  // Of entries whose paths differ only in letter case ("units\\A.FBI" beside
  // "UNITS\\a.fbi", as two folders of the game's one can hold them), the one spelled as
  // asked, else the first.
  for (const archive::EntryKind kind : {archive::EntryKind::File, archive::EntryKind::Directory}) {
    // Files are searched first, so a directory is returned only when no file matches.
    const std::vector<std::uint32_t> found = Reader().FindAll(inside, kind);
    if (found.empty()) continue;
    const auto exact = std::find_if(found.begin(), found.end(), [&](std::uint32_t index) {
      // The root is ruled out first, so that FullPath is not called with RootDirectory.
      return index != archive::ArchiveReader::RootDirectory && Reader().FullPath(index) == inside;
    });
    const std::uint32_t index = exact != found.end() ? *exact : found.front();
    if (index == archive::ArchiveReader::RootDirectory) return std::nullopt;
    return EntryAt(index);
  }
  return std::nullopt;
}

std::string ReadableArchive::Read(const ListedEntry& entry) const {
  auto content = Reader().ReadFile(entry.Index);
  if (!content) throw CommandFailure(path_ + ": " + entry.Path + ": " + content.message());
  const auto& bytes = content.value();
  // The explicit size keeps zero bytes in the content from ending the string early.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace marrowick::cli
