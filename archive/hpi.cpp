// The twelve archive operations over ArchiveReader and ArchiveWriter. Each checks its
// handle through the handle table and reports failure as 0.
#include "archive/hpi.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "archive/format/byte_order.h"
#include "archive/handle_table.h"
#include "archive/hpi_state.h"
#include "archive/read/loaded_archive.h"
#include "archive/read/page_buffer.h"
#include "archive/read/reader.h"
#include "archive/system/atomic_file.h"
#include "archive/write/writer.h"

namespace marrowick::archive {
namespace {

struct ArchiveSession {
  std::unique_ptr<LoadedArchive> loaded;
  const ArchiveReader* reader = nullptr;  // loaded's reader
  std::mutex mutex;                       // guards the decoder, the directory cache and the spare pages
  ChunkDecoder decoder;
  std::string cachedDirectory;
  std::optional<std::uint32_t> cachedDirectoryIndex;
  // The pages of the last large file closed, for the next large file opened that fits:
  // a load opens, reads and closes one file after another, and many assets share a
  // size, so one mapping can serve them all without fresh page faults.
  PageBuffer sparePages;
};

// A file's decoded content, decoded straight into memory that is not zero-filled first.
// A large file gets pages of its own (PageBuffer), which leave the heap alone, so that
// loading one large file after another does not make the allocator hand fresh,
// unfaulted memory to the caller's buffers each time.
struct FileSession {
  static constexpr std::size_t OwnPagesFrom = std::size_t{2} << 20;
  std::unique_ptr<std::byte[]> small;
  PageBuffer large;
  std::span<std::byte> content;
  std::weak_ptr<ArchiveSession> archive;  // takes the large file's pages back on close

  FileSession() = default;
  FileSession(const FileSession&) = delete;
  FileSession& operator=(const FileSession&) = delete;
  ~FileSession() {
    if (large.capacity() == 0) return;
    if (const std::shared_ptr<ArchiveSession> owner = archive.lock()) {
      std::lock_guard lock(owner->mutex);
      if (owner->sparePages.capacity() < large.capacity()) owner->sparePages = std::move(large);
    }
  }
};

struct PackSession {
  std::filesystem::path target;
  ArchiveWriter writer;
};

using Handles = HandleTable<ArchiveSession, FileSession, PackSession>;

Handles& Table() {
  static Handles table;
  return table;
}

thread_local Error lastError;

// Records why an operation fails and gives the 0 that it returns.
constexpr std::int32_t Failed = 0;
std::int32_t Fail(Error error) {
  lastError = std::move(error);
  return Failed;
}
std::int32_t Fail(std::string message, ErrorKind kind = ErrorKind::Other) {
  return Fail(Error{std::move(message), kind});
}
std::int32_t OutOfMemory() { return Fail("out of memory"); }

void CopyName(std::string_view text, char* name) {
  const std::size_t length = std::min<std::size_t>(text.size(), hpi::NameBufferSize - 1);
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
}

void DeliverEntry(const DirectoryEntry& entry, std::int32_t* kind, std::int32_t* size) {
  if (kind) *kind = entry.isDirectory ? hpi::KindDirectory : hpi::KindFile;
  if (size) {
    *size = entry.isDirectory ? 0 : static_cast<std::int32_t>(std::min<std::uint32_t>(entry.file.fileSize, 0x7FFFFFFF));
  }
}

// Decodes a file into the memory given, or tells why the path names no readable file.
Status DecodeArchiveFile(ArchiveSession& session, const char* path, const ContentMemory& memory) {
  if (path == nullptr) return Error{"no path given"};
  const std::optional<std::uint32_t> index = session.reader->Find(path, EntryKind::File);
  if (!index) return Error{"no file " + std::string(path) + " in the archive", ErrorKind::NoSuchEntry};
  std::lock_guard lock(session.mutex);
  return session.reader->DecodeFile(*index, session.decoder, memory);
}

const char* const NoArchiveHandle = "no such archive handle";
const char* const NoPackHandle = "no such pack handle";

}  // namespace

void ResetHpiHandles() {
  Table().Clear();
  ClearHpiError();
}
std::size_t LiveHpiHandles() { return Table().size(); }
const Error& LastHpiError() { return lastError; }
void ClearHpiError() { lastError = Error{}; }

}  // namespace marrowick::archive

namespace hpi {

using namespace marrowick::archive;

std::uint32_t HPIOpen(const char* archivePath) {
  if (archivePath == nullptr || *archivePath == '\0') return static_cast<std::uint32_t>(Fail("no archive path given"));
  try {
    Result<std::unique_ptr<LoadedArchive>> loaded = LoadedArchive::Read(archivePath);
    if (!loaded) return static_cast<std::uint32_t>(Fail(loaded.error()));
    auto session = std::make_shared<ArchiveSession>();
    session->loaded = std::move(loaded).value();
    session->reader = &session->loaded->reader();
    return Table().Add(std::move(session));
  } catch (const std::bad_alloc&) {
    return static_cast<std::uint32_t>(OutOfMemory());
  }
}

// Closes an open archive; given an archive under construction, abandons it without
// writing anything, so that a caller that gives up a pack can release its copies.
std::int32_t HPIClose(std::uint32_t archive) {
  if (Table().Take<ArchiveSession>(archive)) return 1;
  if (Table().Take<PackSession>(archive)) return 1;
  return Fail(NoArchiveHandle);
}

std::int32_t HPIDir(std::uint32_t archive, std::int32_t cursor, const char* directory, char* name, std::int32_t* kind,
                    std::int32_t* size) {
  const auto session = Table().Find<ArchiveSession>(archive);
  if (!session) return Fail(NoArchiveHandle);
  if (directory == nullptr || name == nullptr || cursor < 0) return Fail("no directory, name buffer or cursor given");
  std::optional<std::uint32_t> folder;
  {
    // Enumerations call once per entry with the same directory: look it up once.
    std::lock_guard lock(session->mutex);
    if (session->cachedDirectoryIndex && session->cachedDirectory == directory) {
      folder = session->cachedDirectoryIndex;
    } else {
      folder = session->reader->Find(directory, EntryKind::Directory);
      if (folder) {
        session->cachedDirectory = directory;
        session->cachedDirectoryIndex = folder;
      }
    }
  }
  if (!folder) return Fail("no directory " + std::string(directory) + " in the archive", ErrorKind::NoSuchEntry);
  const std::span<const std::uint32_t> children = session->reader->Children(*folder);
  if (static_cast<std::size_t>(cursor) >= children.size()) return Fail("no further entry");
  const DirectoryEntry& entry = session->reader->entry(children[static_cast<std::size_t>(cursor)]);
  CopyName(entry.name, name);
  DeliverEntry(entry, kind, size);
  return cursor + 1;
}

std::int32_t HPIGetFiles(std::uint32_t archive, std::int32_t cursor, char* name, std::int32_t* kind,
                         std::int32_t* size) {
  const auto session = Table().Find<ArchiveSession>(archive);
  if (!session) return Fail(NoArchiveHandle);
  if (name == nullptr || cursor < 0) return Fail("no name buffer or cursor given");
  const auto index = static_cast<std::uint32_t>(cursor);
  if (index >= session->reader->entries().size()) return Fail("no further entry");
  try {
    CopyName(session->reader->FullPath(index), name);
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
  DeliverEntry(session->reader->entry(index), kind, size);
  return cursor + 1;
}

std::uint32_t HPIOpenFile(std::uint32_t archive, const char* path) {
  const auto session = Table().Find<ArchiveSession>(archive);
  if (!session) return static_cast<std::uint32_t>(Fail(NoArchiveHandle));
  try {
    auto file = std::make_shared<FileSession>();
    file->archive = session;
    // Called with the session's mutex held (DecodeArchiveFile).
    const ContentMemory memory = [&file, &session](std::size_t size) {
      if (size >= FileSession::OwnPagesFrom) {
        if (session->sparePages.capacity() >= size) {
          file->large = std::move(session->sparePages);
          file->large.Resize(size);
        } else {
          file->large = PageBuffer(size);
        }
        file->content = file->large.bytes();
      } else {
        file->small = std::make_unique_for_overwrite<std::byte[]>(size);
        file->content = std::span<std::byte>(file->small.get(), size);
      }
      return file->content;
    };
    if (Status decoded = DecodeArchiveFile(*session, path, memory); !decoded)
      return static_cast<std::uint32_t>(Fail(decoded.error()));
    return Table().Add(std::move(file));
  } catch (const std::bad_alloc&) {
    return static_cast<std::uint32_t>(OutOfMemory());
  }
}

std::int32_t HPIGet(void* destination, std::uint32_t file, std::int32_t offset, std::int32_t count) {
  const auto session = Table().Find<FileSession>(file);
  if (!session) return Fail("no such file handle");
  if (offset < 0 || count <= 0 || destination == nullptr) return Fail("nothing to read");
  const std::span<const std::byte> content = session->content;
  if (static_cast<std::size_t>(offset) >= content.size()) return Fail("offset lies past the end of the file");
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(count), content.size() - static_cast<std::size_t>(offset));
  std::memcpy(destination, content.data() + offset, length);
  return static_cast<std::int32_t>(length);
}

std::int32_t HPICloseFile(std::uint32_t file) {
  if (Table().Take<FileSession>(file)) return 1;
  return Fail("no such file handle");
}

std::int32_t HPIExtractFile(std::uint32_t archive, const char* path, const char* destination) {
  const auto session = Table().Find<ArchiveSession>(archive);
  if (!session) return Fail(NoArchiveHandle);
  if (destination == nullptr || *destination == '\0') return Fail("no destination given");
  try {
    std::unique_ptr<std::byte[]> buffer;
    std::span<std::byte> content;
    const ContentMemory memory = [&](std::size_t size) {
      buffer = std::make_unique_for_overwrite<std::byte[]>(size);
      content = std::span<std::byte>(buffer.get(), size);
      return content;
    };
    if (Status decoded = DecodeArchiveFile(*session, path, memory); !decoded) return Fail(decoded.error());
    // On a system whose separator is "/", "\" in the destination separates too.
    std::string target(destination);
    if (std::filesystem::path::preferred_separator == '/') std::replace(target.begin(), target.end(), '\\', '/');
    // Extraction writes many small files, without a flush apiece; a link found at the
    // destination is replaced rather than written through.
    if (Status written = WriteNewOrReplace(target, content); !written) return Fail(written.error());
    return 1;
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

std::uint32_t HPICreate(const char* archivePath, std::int32_t /*callback: progress reports are not offered*/) {
  if (archivePath == nullptr || *archivePath == '\0') return static_cast<std::uint32_t>(Fail("no archive path given"));
  try {
    auto pack = std::make_shared<PackSession>();
    pack->target = archivePath;
    return Table().Add(std::move(pack));
  } catch (const std::bad_alloc&) {
    return static_cast<std::uint32_t>(OutOfMemory());
  }
}

std::int32_t HPICreateDirectory(std::uint32_t pack, const char* directory) {
  const auto session = Table().Find<PackSession>(pack);
  if (!session) return Fail(NoPackHandle);
  if (directory == nullptr) return Fail("no directory given");
  try {
    if (Status added = session->writer.AddDirectory(directory); !added) return Fail(added.error());
    return 1;
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

std::int32_t HPIAddFileFromMemory(std::uint32_t pack, const char* path, const void* data, std::int32_t size) {
  const auto session = Table().Find<PackSession>(pack);
  if (!session) return Fail(NoPackHandle);
  if (path == nullptr || size < 0 || (data == nullptr && size > 0)) return Fail("no path or content given");
  try {
    if (Status added = session->writer.AddFile(path, AsBytes(data, static_cast<std::size_t>(size))); !added)
      return Fail(added.error());
    return 1;
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

std::int32_t HPIPackArchive(std::uint32_t pack, std::int32_t compress) {
  // The pack handle is used up by this call, whatever its outcome.
  const auto session = Table().Take<PackSession>(pack);
  if (!session) return Fail(NoPackHandle);
  if (compress != CompressStored && compress != CompressLz77 && compress != CompressZlib)
    return Fail("unknown compression " + std::to_string(compress));
  WriteOptions options;
  options.compression = static_cast<Compression>(compress);
  try {
    if (Status written = session->writer.WriteTo(session->target, options); !written) return Fail(written.error());
    return 1;
  } catch (const std::bad_alloc&) {
    return OutOfMemory();
  }
}

}  // namespace hpi
