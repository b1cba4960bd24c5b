// Archives for the tests of every layer: written from a list of entries through the
// twelve archive operations, read back the same way, and damaged on disk in the ways
// that the library itself never writes. Failures throw std::runtime_error with a text
// that names what failed, so that any test framework reports them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "archive/hpi.h"

namespace marrowick::fixtures {

// One entry of a test archive: a directory when IsDir is set, else a file with Bytes.
struct FixtureEntry {
  std::string Path;  // "\" between levels
  std::string Bytes;
  bool IsDir = false;

  bool operator==(const FixtureEntry&) const = default;
};

FixtureEntry Directory(std::string path);
FixtureEntry File(std::string path, std::string bytes);
// How a test framework prints an entry: Directory("...") or File("...", "...").
void PrintTo(const FixtureEntry& entry, std::ostream* out);

// Packs entries, in order, into a new archive at path with the given pack compression
// (hpi::CompressStored, CompressLz77 or CompressZlib) and returns what HPIPackArchive
// returns. A pack that cannot start or an entry that is refused throws.
std::int32_t PackEntries(const std::string& path, const std::vector<FixtureEntry>& entries,
                         std::int32_t compression = hpi::CompressLz77);

// As PackEntries, but a failed pack throws too.
void WriteArchive(const std::string& path, const std::vector<FixtureEntry>& entries,
                  std::int32_t compression = hpi::CompressLz77);

// Every entry of the archive at path in the library's order, a file with its content.
// Throws when the archive or one of its files cannot be opened.
std::vector<FixtureEntry> ReadArchive(const std::string& path);

// Flips a checksum byte of the archive's chunk number chunkIndex, counted over the
// whole file from 0 (a file below 64 KiB has one chunk, an empty one none, in entry
// order), so that the library can no longer read that file.
void DamageChunk(const std::string& archivePath, std::size_t chunkIndex);

// Replaces the stored name `from` by `to` (of the same length) inside the archive's
// directory, so that a test can give an entry a name the library would never write.
void RenameStored(const std::string& archivePath, const std::string& from, const std::string& to);

// One file of an archive as it is stored: its full path, the Compression of its record,
// its plain size, and its data as it lies in the archive with the file-level key layer
// removed: the stored bytes, or the chunk-size table and the chunks.
struct StoredFile {
  std::string Path;
  int Compression = 0;
  std::uint32_t Size = 0;
  std::string Data;

  bool operator==(const StoredFile&) const = default;
};
void PrintTo(const StoredFile& file, std::ostream* out);

// Every file of the archive at path, in the archive's order. Throws when it is no
// archive or a file's data does not lie inside it.
std::vector<StoredFile> StoredFiles(const std::string& archivePath);

// The archive's HeaderKey.
std::uint32_t HeaderKeyOf(const std::string& archivePath);

// The bytes of a file on disk, and a file written with exactly the given bytes.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace marrowick::fixtures
