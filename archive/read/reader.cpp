/*
 * Opens an archive from memory or from an ArchiveSource and answers lookups and reads by entry
 * index. Both Open routes check the header, construct the reader, fill directory_ and pass it to
 * Walked, which removes the key layer, walks the tree into entries_ and children_, and builds
 * lookup_ last, since it hashes the finished entries. Entry names are views into directory_, so
 * that block must stay unchanged after the walk. File data is fetched on request: source_ decides
 * whether it is taken from archive_ or read into a buffer first.
 */
#include "archive/read/reader.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "archive/format/byte_order.h"
#include "archive/format/path.h"
#include "archive/read/stored_data.h"

namespace marrowick::archive {
namespace {

// Eight digits at least, so 26 becomes 0x0000001A; with its end the text takes 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Puts the parent and the kind into one number: parent 3 gives 7 for a directory and 6 for a file,
// so the two may share a name. The shift is done in 64 bits to keep the parent's top bit.
std::uint64_t LookupSeed(std::uint32_t parent, bool isDirectory) {
  return (std::uint64_t{parent} << 1) | (isDirectory ? 1u : 0u);
}

}  // namespace

// Walks the directory tree from the root record, checking every read against the
// directory block and refusing a second visit of any directory record.
class ArchiveReader::TreeWalker {
 public:
  // The limit is the number of entries that would fit if the whole directory block were nothing
  // but entries.
  explicit TreeWalker(ArchiveReader& reader)
      : r_(reader), maxEntries_((std::uint64_t{reader.directoryEnd_} - reader.directoryStart_) / EntrySize) {}

  // `record` is an offset in the archive, `parent` an index into entries_ or RootDirectory. Each
  // directory is walked as soon as its entry is met, so entries_ ends up depth first. A failure
  // leaves the reader half filled, and Walked then returns the error in its place.
  Status Walk(std::uint32_t record, std::uint32_t parent, std::uint32_t level) {
    if (!visited_.insert(record).second)
      return Error{"directory record at " + Hex(record) + " is reached twice (a cycle or a shared directory)"};
    std::uint32_t count = 0;
    std::uint32_t list = 0;
    if (!ReadU32(record, count) || !ReadU32(std::uint64_t{record} + 4, list))
      return Error{"directory record at " + Hex(record) + " lies outside the directory block"};
    if (list < r_.directoryStart_ || std::uint64_t{list} + std::uint64_t{count} * EntrySize > r_.directoryEnd_)
      return Error{"entry list at " + Hex(list) + " lies outside the directory block"};
    // visited_ watches directory records, not lists, so several records may point at one list of
    // files; this count keeps such repeats from growing the tree freely.
    if (r_.entries_.size() + std::uint64_t{count} > maxEntries_)
      return Error{"directory tree holds more entries than its block can"};
    // The root is level 0, so with a maxDepth of 1 its files are accepted and a folder in it must
    // be empty. This also bounds the recursion.
    if (count > 0 && level + 1 > r_.limits_.maxDepth) return Error{"directory tree is nested too deeply"};

    const auto first = static_cast<std::uint32_t>(r_.children_.size());
    // Reserves this directory's slots together before any subfolder adds its own, so that Children
    // can return one span. If the root has two entries and the first is a folder of three, the
    // root takes slots 0 and 1 and the folder 2 to 4.
    r_.children_.resize(r_.children_.size() + count);
    if (parent == RootDirectory) {
      r_.rootFirst_ = first;
      r_.rootCount_ = count;
    } else {
      // Reached by index each time, because push_back in a nested walk may move the entries.
      r_.entries_[parent].firstChild = first;
      r_.entries_[parent].childCount = count;
    }
    // The extra 1 is the separator: below a path of 5 characters, a name of 3 makes a path of 9.
    // Entries of the root have no separator.
    const std::uint32_t parentLength = parent == RootDirectory ? 0 : r_.entries_[parent].pathLength + 1;

    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t at = list + std::uint64_t{i} * EntrySize;
      std::uint32_t nameOffset = 0;
      std::uint32_t dataOffset = 0;
      // The results need no check here, since the whole list was found to lie inside the block
      // above.
      ReadU32(at, nameOffset);
      ReadU32(at + 4, dataOffset);
      const auto kind = static_cast<std::uint8_t>(Byte(at + 8));
      if (kind != KindFile && kind != KindDirectory)
        return Error{"entry at " + Hex(static_cast<std::uint32_t>(at)) + " has unknown kind " + std::to_string(kind)};

      DirectoryEntry entry;
      if (!ReadName(nameOffset, entry.name))
        return Error{"name at " + Hex(nameOffset) + " is outside the directory block or has no end"};
      entry.parent = parent;
      entry.isDirectory = kind == KindDirectory;
      const std::uint64_t pathLength = parentLength + entry.name.size();
      if (pathLength > r_.limits_.maxPathLength) return Error{"an entry's path is too long"};
      entry.pathLength = static_cast<std::uint32_t>(pathLength);
      if (!entry.isDirectory) {
        // The two reads prove the first 8 bytes to be inside the block; the last test covers the
        // rest of the record, which the unchecked Byte call below relies on.
        if (!ReadU32(dataOffset, entry.file.dataOffset) ||
            !ReadU32(std::uint64_t{dataOffset} + 4, entry.file.fileSize) ||
            std::uint64_t{dataOffset} + FileRecordSize > r_.directoryEnd_)
          return Error{"file record at " + Hex(dataOffset) + " lies outside the directory block"};
        entry.file.compression = static_cast<std::uint8_t>(Byte(std::uint64_t{dataOffset} + 8));
      }
      const auto index = static_cast<std::uint32_t>(r_.entries_.size());
      // Must be added before the nested walk, which writes firstChild and childCount into this
      // entry.
      r_.entries_.push_back(entry);
      r_.children_[first + i] = index;
      if (entry.isDirectory) {
        if (Status s = Walk(dataOffset, index, level + 1); !s) return s;
      }
    }
    return {};
  }

 private:
  // Offsets are counted from the start of the archive, not of the block. They are 64 bits wide, so
  // adding a size to a 32-bit offset from the file cannot wrap.
  bool Inside(std::uint64_t offset, std::uint64_t size) const {
    return offset >= r_.directoryStart_ && offset + size <= r_.directoryEnd_;
  }
  // Does no check: the caller must have proved that the offset lies inside the block.
  std::byte Byte(std::uint64_t offset) const { return r_.directory_[offset - r_.directoryStart_]; }
  bool ReadU32(std::uint64_t offset, std::uint32_t& value) const {
    if (!Inside(offset, 4)) return false;
    value = LoadU32(r_.directory_.data() + (offset - r_.directoryStart_));
    return true;
  }
  // The search for the terminating zero stops at the end of the block. The result is a view
  // without a copy, and an empty name is accepted.
  bool ReadName(std::uint32_t offset, std::string_view& name) const {
    if (!Inside(offset, 1)) return false;
    const char* begin = reinterpret_cast<const char*>(r_.directory_.data()) + (offset - r_.directoryStart_);
    const std::size_t available = r_.directoryEnd_ - offset;
    const void* nul = std::memchr(begin, 0, available);
    if (nul == nullptr) return false;
    name = std::string_view(begin, static_cast<std::size_t>(static_cast<const char*>(nul) - begin));
    return true;
  }

  ArchiveReader& r_;
  std::uint64_t maxEntries_;
  // Offsets of the directory records walked so far, which is what ends a cycle.
  std::unordered_set<std::uint32_t> visited_;
};

// With a source, `archive` is empty and the size comes from the source. The source is not owned
// and must outlive the reader. directory_ is still empty here; Open fills it.
ArchiveReader::ArchiveReader(std::span<const std::byte> archive, const ArchiveSource* source,
                             const ReaderLimits& limits, const Header& header)
    : archive_(archive),
      source_(source),
      archiveSize_(source != nullptr ? source->size() : archive.size()),
      limits_(limits),
      headerKey_(header.headerKey),
      keys_(header.headerKey),
      directoryStart_(header.directoryStart),
      directoryEnd_(header.directoryEnd) {}

// `start` may be the whole archive or only its first bytes, so the true size comes separately. The
// order decides which kind is reported: an empty file is Empty rather than NotArchive, and the
// version is looked at only once the marker fits.
Result<ArchiveReader::Header> ArchiveReader::CheckHeader(std::span<const std::byte> start, std::uint64_t archiveSize) {
  if (archiveSize == 0) return Error{"the file is empty", ErrorKind::Empty};
  if (archiveSize < HeaderSize || start.size() < HeaderSize)
    return Error{"not an archive: shorter than its 20-byte header", ErrorKind::NotArchive};
  const std::byte* header = start.data();
  if (LoadU32(header) != Marker) return Error{"not an archive: the HAPI marker is missing", ErrorKind::NotArchive};
  const std::uint32_t version = LoadU32(header + 4);
  if (version == Version2) return Error{"unsupported archive version 2", ErrorKind::UnsupportedVersion};
  if (version == SavedGameMarker) return Error{"saved game, not an archive", ErrorKind::SavedGame};
  if (version != Version1) return Error{"unknown archive version " + Hex(version), ErrorKind::NotArchive};
  Header h;
  h.directoryEnd = LoadU32(header + 8);
  h.headerKey = LoadU32(header + 12);
  h.directoryStart = LoadU32(header + 16);
  if (h.directoryStart < HeaderSize) return Error{"directory starts inside the header", ErrorKind::Damaged};
  // directoryEnd is the offset just past the block, not its length. This check also proves that it
  // is larger than directoryStart, so Open can subtract the two.
  if (std::uint64_t{h.directoryStart} + DirectoryRecordSize > h.directoryEnd)
    return Error{"directory block is too small to hold its root", ErrorKind::Damaged};
  if (h.directoryEnd > archiveSize)
    return Error{"directory block runs past the end of the archive", ErrorKind::Damaged};
  return h;
}

// Takes a reader whose directory_ holds the block as stored. The key layer must come off before
// the walk, which reads offsets and names from the plain bytes.
Result<ArchiveReader> ArchiveReader::Walked(ArchiveReader reader) {
  reader.keys_.Apply(reader.directory_, reader.directoryStart_);
  if (Status s = TreeWalker(reader).Walk(reader.directoryStart_, RootDirectory, 0); !s)
    return Error{s.message(), ErrorKind::Damaged};
  reader.BuildLookup();
  return reader;
}

Result<ArchiveReader> ArchiveReader::Open(std::span<const std::byte> archive, const ReaderLimits& limits) {
  const Result<Header> header = CheckHeader(archive, archive.size());
  if (!header) return header.error();
  ArchiveReader reader(archive, nullptr, limits, *header);
  reader.directory_.assign(archive.begin() + header->directoryStart, archive.begin() + header->directoryEnd);
  return Walked(std::move(reader));
}

Result<ArchiveReader> ArchiveReader::Open(const ArchiveSource& source, const ReaderLimits& limits) {
  std::byte start[HeaderSize] = {};
  // Asks for no more than the file has, so that a short file reaches CheckHeader and gets its
  // proper kind instead of a read error.
  const std::span<std::byte> first(start, static_cast<std::size_t>(std::min<std::uint64_t>(source.size(), HeaderSize)));
  if (Status read = source.Read(0, first); !read) return read.error();
  const Result<Header> header = CheckHeader(first, source.size());
  if (!header) return header.error();
  ArchiveReader reader({}, &source, limits, *header);
  // The directory block lies inside the archive (CheckHeader), so the archive backs it.
  reader.directory_.resize(header->directoryEnd - header->directoryStart);
  if (Status read = source.Read(header->directoryStart, reader.directory_); !read) return read.error();
  return Walked(std::move(reader));
}

// Goes through the entries in index order, so among equal names in one folder the one stored first
// wins. With "Units" and then "units", a lookup of either finds the first; the second is still
// reached through Children and FindAll.
void ArchiveReader::BuildLookup() {
  lookup_.reserve(entries_.size());
  for (std::uint32_t index = 0; index < entries_.size(); ++index) {
    const DirectoryEntry& e = entries_[index];
    const std::uint64_t key = FoldedNameHash(e.name, LookupSeed(e.parent, e.isDirectory));
    // Keep only the first of several names that are equal ignoring case.
    bool seen = false;
    // Different names can share a hash, so an equal key alone does not make a duplicate; parent,
    // kind and name are compared too.
    for (auto [it, end] = lookup_.equal_range(key); it != end && !seen; ++it) {
      const DirectoryEntry& other = entries_[it->second];
      seen = other.parent == e.parent && other.isDirectory == e.isDirectory && NamesEqual(other.name, e.name);
    }
    if (!seen) lookup_.emplace(key, index);
  }
}

// The indices come in stored order. A file gives an empty span, while an index past the entries
// throws from at(). The span points into children_ and is valid only as long as the reader is.
std::span<const std::uint32_t> ArchiveReader::Children(std::uint32_t directory) const {
  if (directory == RootDirectory) return std::span<const std::uint32_t>(children_).subspan(rootFirst_, rootCount_);
  const DirectoryEntry& e = entries_.at(directory);
  if (!e.isDirectory) return {};
  return std::span<const std::uint32_t>(children_).subspan(e.firstChild, e.childCount);
}

// Fills the path from its end while climbing to the root, in a string sized beforehand from
// pathLength. For "a\bc" that is 4: "bc" goes to position 2, the separator to 1 and "a" to 0.
std::string ArchiveReader::FullPath(std::uint32_t index) const {
  std::string path(entries_.at(index).pathLength, '\0');
  std::size_t end = path.size();
  for (std::uint32_t i = index; i != RootDirectory; i = entries_[i].parent) {
    const std::string_view name = entries_[i].name;
    end -= name.size();
    std::memcpy(path.data() + end, name.data(), name.size());
    if (end > 0) path[--end] = '\\';
  }
  return path;
}

// The hash only narrows the search; the comparison decides. The seed must be formed as in
// BuildLookup, or nothing would be found.
std::optional<std::uint32_t> ArchiveReader::FindChild(std::uint32_t directory, std::string_view name,
                                                      bool wantDirectory) const {
  const std::uint64_t key = FoldedNameHash(name, LookupSeed(directory, wantDirectory));
  for (auto [it, end] = lookup_.equal_range(key); it != end; ++it) {
    const DirectoryEntry& e = entries_[it->second];
    if (e.parent == directory && e.isDirectory == wantDirectory && NamesEqual(e.name, name)) return it->second;
  }
  return std::nullopt;
}

// Each part but the last must be a directory; `kind` applies to the last. An empty path names the
// root, which has no entry and so matches only as a directory.
std::optional<std::uint32_t> ArchiveReader::Find(std::string_view path, EntryKind kind) const {
  const std::vector<std::string_view> parts = SplitArchivePath(path);
  if (parts.empty()) {
    if (kind == EntryKind::Directory) return RootDirectory;
    return std::nullopt;
  }
  std::uint32_t current = RootDirectory;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const bool wantDirectory = !last || kind == EntryKind::Directory;
    // Follows one folder per level and does not turn back. If "Units" and "UNITS" both exist and
    // only the second holds the file, the result is nullopt; FindAll searches both.
    const std::optional<std::uint32_t> next = FindChild(current, parts[i], wantDirectory);
    if (!next) return std::nullopt;
    current = *next;
  }
  return current;
}

// Compares names directly instead of using lookup_, which keeps just one of several equal names.
std::vector<std::uint32_t> ArchiveReader::FindAll(std::string_view path, EntryKind kind) const {
  const std::vector<std::string_view> parts = SplitArchivePath(path);
  if (parts.empty()) {
    if (kind == EntryKind::Directory) return {RootDirectory};
    return {};
  }
  // The folders found so far at each level; a folder's entries follow each other in
  // stored order, and the folders do too, so the whole list keeps that order.
  std::vector<std::uint32_t> current{RootDirectory};
  for (std::size_t i = 0; i < parts.size() && !current.empty(); ++i) {
    const bool wantDirectory = i + 1 < parts.size() || kind == EntryKind::Directory;
    std::vector<std::uint32_t> next;
    for (const std::uint32_t folder : current) {
      for (const std::uint32_t child : Children(folder)) {
        const DirectoryEntry& e = entries_[child];
        if (e.isDirectory == wantDirectory && NamesEqual(e.name, parts[i])) next.push_back(child);
      }
    }
    current = std::move(next);
  }
  return current;
}

// Gathers the file's stored bytes with the key layer removed and passes them to CheckStoredData.
// With a source, ReadStoredData does the gathering; for an archive in memory the range is worked
// out below.
Status ArchiveReader::CheckFile(std::uint32_t index) const {
  if (index >= entries_.size()) return Error{"no such entry"};
  const DirectoryEntry& e = entries_[index];
  if (e.isDirectory) return Error{"entry is a directory"};
  const FileRecord& record = e.file;
  if (source_ != nullptr) {
    if (Status size = CheckFileSize(record, limits_.maxFileSize); !size) return size;
    std::vector<std::byte> stored;
    if (Status read = ReadStoredData(record, stored); !read) return read;
    return CheckStoredData(stored, record, limits_.maxFileSize);
  }
  const std::uint64_t begin = record.dataOffset;
  std::uint64_t end = begin + record.fileSize;
  if (record.compression == static_cast<std::uint8_t>(Compression::Lz77) ||
      record.compression == static_cast<std::uint8_t>(Compression::Zlib)) {
    const std::uint64_t count = (std::uint64_t{record.fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
    // The range covers the table and then the chunks: with the data at 1000 and two chunks of 100
    // and 50 bytes, the table ends at 1008 and the range at 1158.
    end = begin + 4 * count;
    if (end > archive_.size()) return Error{"chunk table runs past the end of the archive", ErrorKind::Damaged};
    std::vector<std::byte> table(archive_.begin() + static_cast<std::ptrdiff_t>(begin),
                                 archive_.begin() + static_cast<std::ptrdiff_t>(end));
    keys_.Apply(table, begin);
    for (std::uint64_t k = 0; k < count; ++k) end += LoadU32(table.data() + 4 * k);
  } else if (record.compression != static_cast<std::uint8_t>(Compression::Stored)) {
    return Error{"file uses unknown compression " + std::to_string(record.compression), ErrorKind::Damaged};
  }
  if (end > archive_.size()) return Error{"file data runs past the end of the archive", ErrorKind::Damaged};
  std::span<const std::byte> data =
      archive_.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
  std::vector<std::byte> plain;
  // Without a key layer the archive's own bytes are checked in place. Otherwise the whole range is
  // copied, table included, since the table above was only a copy.
  if (keys_.active()) {
    plain.assign(data.begin(), data.end());
    keys_.Apply(plain, begin);
    data = plain;
  }
  return CheckStoredData(data, record, limits_.maxFileSize);
}

// Makes a decoder for this one call; a caller that reads many files can pass its own to the
// overload below.
Result<std::vector<std::byte>> ArchiveReader::ReadFile(std::uint32_t index) const {
  ChunkDecoder decoder;
  return ReadFile(index, decoder);
}

Result<std::vector<std::byte>> ArchiveReader::ReadFile(std::uint32_t index, ChunkDecoder& decoder) const {
  std::vector<std::byte> content;
  const ContentMemory memory = [&content](std::size_t size) {
    content.resize(size);
    return std::span<std::byte>(content);
  };
  if (Status decoded = DecodeFile(index, decoder, memory); !decoded) return decoded.error();
  return content;
}

// From memory the file is decoded where it lies. From a source its stored bytes are first read
// into a buffer and then decoded as a small archive of their own. On failure, memory already
// handed out may be partly filled.
Status ArchiveReader::DecodeFile(std::uint32_t index, ChunkDecoder& decoder, const ContentMemory& memory) const {
  if (index >= entries_.size()) return Error{"no such entry"};
  const DirectoryEntry& e = entries_[index];
  if (e.isDirectory) return Error{"entry is a directory"};
  if (source_ == nullptr) return DecodeFileContent(archive_, keys_, e.file, limits_.maxFileSize, decoder, memory);
  // Nothing is read of a file that is too large to be decoded.
  if (Status size = CheckFileSize(e.file, limits_.maxFileSize); !size) return size;
  // The buffer belongs to the decoder and is overwritten here, so one decoder must not serve two
  // calls at once.
  std::vector<std::byte>& stored = decoder.StoredData();
  if (Status read = ReadStoredData(e.file, stored); !read) return read;
  FileRecord alone = e.file;
  alone.dataOffset = 0;  // the stored data on its own, as if it began the archive
  // ReadStoredData has already removed the key layer, so keys_ must not be passed again.
  return DecodeFileContent(stored, KeyLayer(0), alone, limits_.maxFileSize, decoder, memory);
}

// Needs a source. Leaves in `stored` the plain table, if there is one, followed directly by the
// chunks or the stored data. It reads twice for a chunked file, because the length of the chunks
// is known only from the table. After a failure the buffer's content is not to be used.
Status ArchiveReader::ReadStoredData(const FileRecord& record, std::vector<std::byte>& stored) const {
  const std::uint64_t begin = record.dataOffset;
  std::uint64_t end = begin + record.fileSize;
  stored.clear();
  if (record.compression == static_cast<std::uint8_t>(Compression::Lz77) ||
      record.compression == static_cast<std::uint8_t>(Compression::Zlib)) {
    const std::uint64_t count = (std::uint64_t{record.fileSize} + ChunkPlainSize - 1) / ChunkPlainSize;
    end = begin + 4 * count;
    if (end > archiveSize_) return Error{"chunk table runs past the end of the archive", ErrorKind::Damaged};
    // The table and every chunk header take 23 bytes per chunk.
    if (begin + count * (4 + ChunkHeaderSize) > archiveSize_)
      return Error{"file claims more chunks than the archive holds", ErrorKind::Damaged};
    stored.resize(static_cast<std::size_t>(4 * count));
    if (Status read = source_->Read(begin, stored); !read) return read;
    keys_.Apply(stored, begin);
    for (std::uint64_t k = 0; k < count; ++k) end += LoadU32(stored.data() + 4 * k);
  } else if (record.compression != static_cast<std::uint8_t>(Compression::Stored)) {
    return Error{"file uses unknown compression " + std::to_string(record.compression), ErrorKind::Damaged};
  }
  // Comes before the larger resize, so the sizes claimed by the table cannot make the buffer
  // exceed the archive.
  if (end > archiveSize_) return Error{"file data runs past the end of the archive", ErrorKind::Damaged};
  // Length of the table already in the buffer: 8 for two chunks, 0 for a stored file, whose data
  // is then read in one go.
  const std::size_t table = stored.size();
  stored.resize(static_cast<std::size_t>(end - begin));
  const std::span<std::byte> rest = std::span<std::byte>(stored).subspan(table);
  if (Status read = source_->Read(begin + table, rest); !read) return read;
  // Applied to the new part alone and with its own offset, since the table had its turn above.
  keys_.Apply(rest, begin + table);
  return {};
}

}  // namespace marrowick::archive
