/*
 * Compares two archives by content. FilesOf turns each archive into a list in data order plus a
 * map from lower-case path to list position; CompareArchiveFiles then walks the newer list,
 * looking up each file in the older map, and afterwards the older list for paths the newer one
 * lacks. Files are decoded one at a time and only their hashes are kept, through one decoder that
 * both archives share.
 */
#include "archive/read/archive_diff.h"

#include <algorithm>
#include <unordered_map>

#include "archive/format/chunk.h"
#include "archive/format/path.h"

namespace marrowick::archive {
namespace {

struct File {
  std::string key;  // the path in lower case
  std::string path;
  std::uint32_t index = 0;
};

// The files of the archive to compare in the order they lie (read in that order, their
// data is read in few large pieces), the first of each path, and where each path is.
struct Files {
  std::vector<File> files;
  std::unordered_map<std::string, std::size_t> byKey;
};

Files FilesOf(const ArchiveReader& reader, const std::function<bool(std::string_view)>& compared) {
  Files files;
  for (std::uint32_t i = 0; i < reader.entries().size(); ++i) {
    if (reader.entry(i).isDirectory) continue;
    std::string path = reader.FullPath(i);
    if (compared && !compared(path)) continue;
    std::string key = LowerCaseName(path);
    // Entries come in index order, so a later entry whose path differs only in case is dropped
    // here. The position stored is provisional, since the sort below moves the files.
    if (!files.byKey.try_emplace(key, files.files.size()).second) continue;
    files.files.push_back(File{std::move(key), std::move(path), i});
  }
  std::sort(files.files.begin(), files.files.end(), [&reader](const File& a, const File& b) {
    return reader.entry(a.index).file.dataOffset < reader.entry(b.index).file.dataOffset;
  });
  // The sort has changed the positions: a file put in at 0 may now stand at 2, and without this
  // pass a lookup would reach another file's record.
  for (std::size_t i = 0; i < files.files.size(); ++i) files.byKey[files.files[i].key] = i;
  return files;
}

}  // namespace

FileDifferences CompareArchiveFiles(const ArchiveReader& older, const ArchiveReader& newer,
                                    const std::function<bool(std::string_view path)>& compared) {
  const Files before = FilesOf(older, compared);
  const Files after = FilesOf(newer, compared);
  FileDifferences differences;
  ChunkDecoder decoder;  // reused from file to file
  // A file that fails in both archives is recorded twice, once for each side.
  const auto hashOf = [&](const ArchiveReader& reader, const File& file, bool inOlder) -> std::optional<ContentHash> {
    Result<std::vector<std::byte>> content = reader.ReadFile(file.index, decoder);
    if (!content) {
      differences.unread.push_back({file.path, inOlder, content.error()});
      return std::nullopt;
    }
    return ContentHashOf(*content);
  };

  for (const File& file : after.files) {
    FileDifference difference;
    difference.path = file.path;
    difference.newSize = newer.entry(file.index).file.fileSize;
    difference.newHash = hashOf(newer, file, false);
    const auto old = before.byKey.find(file.key);
    if (old == before.byKey.end()) {
      // An added file that cannot be read is still reported, without a hash, and is in the unread
      // list too.
      difference.kind = FileDifferenceKind::Added;
    } else {
      const File& was = before.files[old->second];
      difference.oldSize = older.entry(was.index).file.fileSize;
      difference.oldHash = hashOf(older, was, true);
      // What cannot be read on either side is told of as unread, not as a change.
      if (!difference.oldHash || !difference.newHash || *difference.oldHash == *difference.newHash) continue;
    }
    differences.files.push_back(std::move(difference));
  }
  for (const File& file : before.files) {
    // Paths in both archives were settled by the loop above.
    if (after.byKey.contains(file.key)) continue;
    FileDifference difference;
    difference.kind = FileDifferenceKind::Removed;
    difference.path = file.path;
    difference.oldSize = older.entry(file.index).file.fileSize;
    difference.oldHash = hashOf(older, file, true);
    differences.files.push_back(std::move(difference));
  }
  std::sort(differences.files.begin(), differences.files.end(),
            [](const FileDifference& a, const FileDifference& b) { return CompareNamesThenBytes(a.path, b.path) < 0; });
  std::sort(differences.unread.begin(), differences.unread.end(),
            [](const UnreadFile& a, const UnreadFile& b) { return CompareNamesThenBytes(a.path, b.path) < 0; });
  return differences;
}

}  // namespace marrowick::archive
