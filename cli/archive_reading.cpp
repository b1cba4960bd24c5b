#include "cli/archive_reading.h"

#include <algorithm>

#include "archive/atomic_file.h"
#include "cli/command_failure.h"

namespace marrowick::cli {
namespace {

// The largest file that the archive library's own open accepts.
constexpr std::uint64_t MaxArchiveFileSize = 0xFFFFFFFFu;

}  // namespace

ReadableArchive::ReadableArchive(const std::string& path) : path_(path) {
  auto bytes = archive::ReadWholeFile(path, MaxArchiveFileSize);
  if (!bytes) throw CommandFailure(bytes.message());  // names the file itself
  bytes_ = std::move(bytes).value();
  auto reader = archive::ArchiveReader::Open(bytes_);
  if (!reader) throw CommandFailure(path + ": " + reader.message());
  reader_.emplace(std::move(reader).value());
}

ArchiveEntry ReadableArchive::EntryAt(std::uint32_t index) const {
  const archive::ArchiveEntry& stored = reader_->entry(index);
  ArchiveEntry entry;
  entry.Index = index;
  entry.Path = reader_->FullPath(index);
  entry.IsDirectory = stored.isDirectory;
  entry.Size = stored.isDirectory ? 0 : stored.file.fileSize;
  return entry;
}

std::vector<ArchiveEntry> ReadableArchive::AllEntries() const {
  std::vector<ArchiveEntry> entries;
  const auto count = static_cast<std::uint32_t>(reader_->entries().size());
  entries.reserve(count);
  for (std::uint32_t index = 0; index < count; ++index) entries.push_back(EntryAt(index));
  return entries;
}

std::vector<ArchiveEntry> ReadableArchive::DirectoryEntries(const std::string& directory) const {
  std::vector<ArchiveEntry> entries;
  const auto folder = reader_->Find(directory, archive::EntryKind::Directory);
  if (!folder) return entries;
  for (std::uint32_t index : reader_->Children(*folder)) entries.push_back(EntryAt(index));
  return entries;
}

std::optional<ArchiveEntry> ReadableArchive::Find(const std::string& path) const {
  std::string inside = path;
  std::replace(inside.begin(), inside.end(), '/', '\\');
  auto index = reader_->Find(inside, archive::EntryKind::File);
  if (!index) index = reader_->Find(inside, archive::EntryKind::Directory);
  if (!index || *index == archive::ArchiveReader::RootDirectory) return std::nullopt;
  return EntryAt(*index);
}

std::string ReadableArchive::Read(const ArchiveEntry& entry) const {
  auto content = reader_->ReadFile(entry.Index);
  if (!content) throw CommandFailure(path_ + ": " + entry.Path + ": " + content.message());
  const auto& bytes = content.value();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace marrowick::cli
