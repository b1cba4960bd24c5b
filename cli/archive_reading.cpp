/*
 * Loads one archive on construction, then lists, finds and reads its entries through that single
 * reader. AllEntries and Find both build their results with EntryAt, and Read takes such a result
 * back to fetch the content. Failed loads and reads end in CommandFailure, while a path that is
 * not found gives an empty optional.
 */
#include "cli/archive_reading.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "store/open_failure.h"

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
  std::replace(inside.begin(), inside.end(), '/', '\\');
  // A file wins over a directory of the same path. The root counts as not found, so its special
  // index never reaches EntryAt.
  auto index = Reader().Find(inside, archive::EntryKind::File);
  if (!index) index = Reader().Find(inside, archive::EntryKind::Directory);
  if (!index || *index == archive::ArchiveReader::RootDirectory) return std::nullopt;
  return EntryAt(*index);
}

std::string ReadableArchive::Read(const ListedEntry& entry) const {
  // Only Index selects the content, so entry must come from this same archive; Path merely words
  // the failure.
  auto content = Reader().ReadFile(entry.Index);
  if (!content) throw CommandFailure(path_ + ": " + entry.Path + ": " + content.message());
  const auto& bytes = content.value();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace marrowick::cli
