/*
 * Looks up a list of paths in an archive on disk and returns one result for each, in the same
 * order. Only the header and directory block are read at first; they yield a case-folded index of
 * the files, and each wanted file is then read and decoded from its own extent. An archive that
 * cannot be opened or parsed fails the whole call, while a file that cannot be decoded only marks
 * its own entry as damaged.
 */
#include "archive/current_entries.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "archive/archive_file.h"
#include "archive/byte_order.h"
#include "archive/chunk.h"
#include "archive/file_content.h"
#include "archive/format.h"
#include "archive/path.h"
#include "archive/reader.h"
#include "archive/stored_data.h"

namespace marrowick::archive {
namespace {

std::string Folded(std::string_view path) {
  std::string folded(path);
  for (char& c : folded) c = AsciiUpper(c);
  return folded;
}

// The header and the directory block, which the reader walks.
Result<std::vector<std::byte>> ReadDirectory(const ArchiveFile& file) {
  std::byte header[HeaderSize] = {};
  const std::uint64_t headerBytes = std::min<std::uint64_t>(file.size(), HeaderSize);
  if (Status read = file.Read(0, std::span<std::byte>(header, static_cast<std::size_t>(headerBytes))); !read)
    return read.error();
  const std::uint64_t directoryEnd = headerBytes == HeaderSize ? LoadU32(header + 8) : 0;
  // With a file of 1000 bytes, a directory end of 5000 is cut to 1000 and one of 0 is raised to
  // the header's length. The read thus stays inside the file, and ArchiveReader judges what it
  // gets.
  return file.Read(0, std::clamp<std::uint64_t>(directoryEnd, headerBytes, file.size()));
}

// The plain content of one file, decoded from its stored data alone.
Result<std::vector<std::byte>> ContentOf(const ArchiveFile& file, const FileRecord& record, ChunkDecoder& decoder) {
  const Result<StoredExtent> extent = LocateStoredData(file, record);
  if (!extent) return extent.error();
  Result<std::vector<std::byte>> stored = file.Read(extent->offset, extent->size);
  if (!stored) return stored.error();
  FileRecord here = record;
  here.dataOffset = 0;  // the stored data on its own, as if it began the archive
  return ReadFileContent(*stored, KeyLayer(0), here, MaxFileSize, decoder);
}

}  // namespace

Result<std::vector<CurrentEntry>> ReadCurrentEntries(const std::filesystem::path& archivePath,
                                                     std::span<const std::string> paths) {
  Result<ArchiveFile> opened = ArchiveFile::Open(archivePath, MaxArchiveFileSize);
  if (!opened) return opened.error();
  ArchiveFile& file = *opened;
  Result<std::vector<std::byte>> directory = ReadDirectory(file);
  if (!directory) return directory.error();
  Result<ArchiveReader> parsed = ArchiveReader::Open(*directory);
  if (!parsed) return parsed.error();
  const ArchiveReader& reader = *parsed;
  // This has to precede the content reads: ContentOf decodes with a key layer of 0, so the bytes
  // from file.Read must arrive with the archive's key already taken off.
  file.SetHeaderKey(reader.headerKey());

  std::unordered_map<std::string, std::vector<std::uint32_t>> byFolded;
  std::vector<std::string> fullPaths(reader.entries().size());
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    // Directories stay out of the index, so a requested path that names one is reported as not
    // existing.
    if (reader.entry(i).isDirectory) continue;
    fullPaths[i] = reader.FullPath(i);
    // Indices are added in ascending order, which makes front() below the first match in archive
    // order.
    byFolded[Folded(fullPaths[i])].push_back(i);
  }
  std::vector<CurrentEntry> current(paths.size());
  ChunkDecoder decoder;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const auto found = byFolded.find(Folded(paths[p]));
    if (found == byFolded.end()) continue;
    // The file of exactly that path, else the first that differs only in letter case.
    const auto exact = std::find_if(found->second.begin(), found->second.end(),
                                    [&](std::uint32_t i) { return fullPaths[i] == paths[p]; });
    const std::uint32_t index = exact != found->second.end() ? *exact : found->second.front();
    CurrentEntry& entry = current[p];
    entry.exists = true;
    entry.path = fullPaths[index];
    Result<std::vector<std::byte>> content = ContentOf(file, reader.entry(index).file, decoder);
    if (content) {
      entry.content = std::move(*content);
    } else {
      entry.damaged = true;
      entry.cause = content.error();
    }
  }
  return current;
}

}  // namespace marrowick::archive
