/*
 * Writes archives through the library's pack calls, reads them back the same way, and alters or
 * inspects them directly as bytes. The direct edits load the whole file into a StoredArchive, find
 * a place by its plain bytes, change it in memory and write the file back; without the closing
 * Save the disk stays as it was. StoredFiles instead takes names and records from ArchiveReader
 * and cuts each file's data out of its own decoded copy.
 */
#include "tests/support/test_archives.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string_view>

#include "archive/format/byte_order.h"
#include "archive/format/format.h"
#include "archive/format/key_layer.h"
#include "archive/read/reader.h"

namespace marrowick::fixtures {

FixtureEntry Directory(std::string path) { return {std::move(path), {}, true}; }
FixtureEntry File(std::string path, std::string bytes) { return {std::move(path), std::move(bytes), false}; }

void PrintTo(const FixtureEntry& entry, std::ostream* out) {
  if (entry.IsDir) {
    *out << "Directory(\"" << entry.Path << "\")";
  } else {
    *out << "File(\"" << entry.Path << "\", \"" << entry.Bytes << "\")";
  }
}

std::int32_t PackEntries(const std::string& path, const std::vector<FixtureEntry>& entries, std::int32_t compression) {
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  if (pack == 0) throw std::runtime_error("HPICreate failed for " + path);
  for (const FixtureEntry& entry : entries) {
    const std::int32_t added = entry.IsDir ? hpi::HPICreateDirectory(pack, entry.Path.c_str())
                                           : hpi::HPIAddFileFromMemory(pack, entry.Path.c_str(), entry.Bytes.data(),
                                                                       static_cast<std::int32_t>(entry.Bytes.size()));
    // A refused entry ends the pack here, so the handle is closed before the throw; no destructor
    // would do it.
    if (added == 0) {
      hpi::HPIClose(pack);  // abandons the pack
      throw std::runtime_error("the archive library refused " + entry.Path + " for " + path);
    }
  }
  // The result goes back unexamined, so that a test can check a failing pack; WriteArchive is the
  // variant that turns 0 into an exception.
  return hpi::HPIPackArchive(pack, compression);
}

void WriteArchive(const std::string& path, const std::vector<FixtureEntry>& entries, std::int32_t compression) {
  if (PackEntries(path, entries, compression) == 0) throw std::runtime_error("HPIPackArchive failed for " + path);
}

std::vector<FixtureEntry> ReadArchive(const std::string& path) {
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  if (archive == 0) throw std::runtime_error("HPIOpen failed for " + path);
  std::vector<FixtureEntry> entries;
  std::vector<char> name(hpi::NameBufferSize);
  std::int32_t kind = 0;
  std::int32_t size = 0;
  // Cursor 0 asks for the first entry, each returned cursor is passed in for the next, and a
  // returned 0 ends the loop. Every call refills the same name, kind and size, so the entry copies
  // the name before the next round.
  for (std::int32_t cursor = hpi::HPIGetFiles(archive, 0, name.data(), &kind, &size); cursor != 0;
       cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size)) {
    FixtureEntry entry{name.data(), {}, kind != hpi::KindFile};
    if (!entry.IsDir) {
      const std::uint32_t file = hpi::HPIOpenFile(archive, entry.Path.c_str());
      if (file == 0) {
        hpi::HPIClose(archive);
        throw std::runtime_error("HPIOpenFile failed for " + entry.Path + " in " + path);
      }
      // The string must have its full length first, because HPIGet writes straight into its
      // buffer. An empty file skips the call and keeps empty Bytes.
      entry.Bytes.resize(static_cast<std::size_t>(size));
      if (size > 0) hpi::HPIGet(entry.Bytes.data(), file, 0, size);
      hpi::HPICloseFile(file);
    }
    entries.push_back(std::move(entry));
  }
  hpi::HPIClose(archive);
  return entries;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// An archive's bytes as stored, with its file-level key layer, so that a test can look
// for plain bytes and change them in place.
class StoredArchive {
 public:
  explicit StoredArchive(const std::string& path) : path_(path), bytes_(WithHeader(ReadBytes(path), path)) {}

  // Reads the bytes as they are stored, without the key layer, so it suits only the header fields.
  // The offset is not checked; WithHeader has made sure that a whole header is there.
  std::uint32_t U32(std::size_t offset) const { return archive::LoadU32(Stored(offset)); }

  // The offset of the first place from start on, before end, where the plain bytes
  // are pattern; throws when there is none.
  std::size_t Find(std::string_view pattern, std::size_t start, std::size_t end, const std::string& what) const {
    // A match must lie wholly before end, and clamping end to the file size keeps the loop inside
    // the bytes.
    end = std::min(end, bytes_.size());
    for (std::size_t at = start; at + pattern.size() <= end; ++at) {
      // The layer is applied by file offset, so each candidate place is decoded on its own instead
      // of encoding the pattern once.
      if (Plain(at, pattern.size()) == pattern) return at;
    }
    throw std::runtime_error(what + " not found in " + path_);
  }

  // Writes plain bytes at offset, under the archive's key layer.
  void Put(std::size_t offset, std::string_view plain) {
    std::string stored(plain);
    // Applying the layer puts it on here and takes it off in Plain, so both must pass the same
    // file offset for the same byte.
    layer_.Apply(std::as_writable_bytes(std::span(stored.data(), stored.size())), offset);
    bytes_.replace(offset, stored.size(), stored);
  }
  // Near the end of the file the result can be shorter than count, so a caller that indexes it
  // checks the offset first.
  std::string Plain(std::size_t offset, std::size_t count) const {
    std::string plain = bytes_.substr(offset, count);
    layer_.Apply(std::as_writable_bytes(std::span(plain.data(), plain.size())), offset);
    return plain;
  }

  std::size_t size() const { return bytes_.size(); }
  void Save() const { WriteBytes(path_, bytes_); }

 private:
  static std::string WithHeader(std::string bytes, const std::string& path) {
    if (bytes.size() < archive::HeaderSize) throw std::runtime_error(path + " is too short to be an archive");
    return bytes;
  }
  const std::byte* Stored(std::size_t offset) const {
    return reinterpret_cast<const std::byte*>(bytes_.data() + offset);
  }

  std::string path_;
  std::string bytes_;
  // Built from bytes_, so it must stay declared after it: members are initialised in declaration
  // order.
  archive::KeyLayer layer_{U32(12)};
};

}  // namespace

void DamageChunk(const std::string& archivePath, std::size_t chunkIndex) {
  StoredArchive archive(archivePath);
  std::size_t at = archive.U32(8);  // file data begins where the directory ends
  // Stepping 4 bytes past a marker keeps the next search from finding it again. For chunkIndex 1
  // the first hit has seen 0 and moves on, and the second has seen 1 and stops. Too few markers
  // make Find throw.
  for (std::size_t seen = 0;; ++seen, at += 4) {
    at = archive.Find("SQSH", at, archive.size(), "chunk " + std::to_string(chunkIndex));
    if (seen == chunkIndex) break;
  }
  // The lowest byte of the chunk's checksum.
  const std::size_t checksum = at + 15;
  if (checksum >= archive.size()) throw std::runtime_error("chunk " + std::to_string(chunkIndex) + " is cut short");
  // Flipping one bit always changes the byte, whatever it held; a second call on the same chunk
  // would restore it.
  archive.Put(checksum, std::string(1, static_cast<char>(archive.Plain(checksum, 1)[0] ^ 0x01)));
  archive.Save();
}

void RenameStored(const std::string& archivePath, const std::string& from, const std::string& to) {
  if (from.size() != to.size()) throw std::runtime_error("a stored name can only change to one of its length");
  StoredArchive archive(archivePath);
  // A stored name ends with a NUL; matching it too keeps "AB" from hitting "ABC".
  const std::size_t at = archive.Find(from + '\0', archive::HeaderSize, archive.U32(8), "the name " + from);
  // Only the name's own bytes are overwritten, so the NUL after it stays, and equal lengths keep
  // all later offsets valid. Only the first match changes.
  archive.Put(at, to);
  archive.Save();
}

void PrintTo(const StoredFile& file, std::ostream* out) {
  *out << "StoredFile(\"" << file.Path << "\", compression " << file.Compression << ", size " << file.Size << ", "
       << file.Data.size() << " bytes stored)";
}

std::vector<StoredFile> StoredFiles(const std::string& archivePath) {
  const std::string stored = ReadBytes(archivePath);
  std::vector<std::byte> bytes(reinterpret_cast<const std::byte*>(stored.data()),
                               reinterpret_cast<const std::byte*>(stored.data() + stored.size()));
  auto reader = archive::ArchiveReader::Open(bytes);
  if (!reader) throw std::runtime_error(archivePath + ": " + reader.message());
  // The tree comes from the reader; the data is taken by the format's own rule: FileSize
  // bytes, or a table of N chunk sizes and the chunks that it sizes.
  const archive::KeyLayer layer(reader->headerKey());
  std::vector<std::byte> plain = bytes;
  // The header is stored without the layer, so decoding starts behind it, with the offset passed
  // on to keep the layer in step with file positions.
  layer.Apply(std::span<std::byte>(plain).subspan(archive::HeaderSize), archive::HeaderSize);
  const auto take = [&](std::uint64_t offset, std::uint64_t size) {
    if (offset + size > plain.size()) throw std::runtime_error(archivePath + ": file data lies outside the archive");
    return std::string(reinterpret_cast<const char*>(plain.data() + offset), static_cast<std::size_t>(size));
  };
  std::vector<StoredFile> files;
  for (std::uint32_t i = 0; i < reader->entries().size(); ++i) {
    const archive::DirectoryEntry& entry = reader->entry(i);
    if (entry.isDirectory) continue;
    StoredFile file{reader->FullPath(i), entry.file.compression, entry.file.fileSize, {}};
    std::uint64_t size = entry.file.fileSize;
    if (file.Compression != 0) {
      // Rounds up: with chunks of 65536 bytes, a file of 65537 bytes has 2 chunks, and an empty
      // one has 0 and so an empty table.
      const std::uint64_t chunks =
          (std::uint64_t{entry.file.fileSize} + archive::ChunkPlainSize - 1) / archive::ChunkPlainSize;
      const std::string table = take(entry.file.dataOffset, 4 * chunks);
      // Counts the table itself, then each chunk by its entry: two chunks of 300 and 200 bytes
      // give 8 + 300 + 200 = 508. The take below starts at dataOffset again, so Data begins with
      // the table.
      size = table.size();
      for (std::uint64_t k = 0; k < chunks; ++k)
        size += archive::LoadU32(reinterpret_cast<const std::byte*>(table.data() + 4 * k));
    }
    file.Data = take(entry.file.dataOffset, size);
    files.push_back(std::move(file));
  }
  return files;
}

std::uint32_t HeaderKeyOf(const std::string& archivePath) { return StoredArchive(archivePath).U32(12); }

}  // namespace marrowick::fixtures
