/*
 * Serves ranges of an open archive file, with the key layer taken off. The reads and copies reach
 * the disk through ReadUpTo, except for what CopyTo lets the system copy directly; it reads at
 * explicit offsets, so calls share no file position. Ranges are checked against the size taken at
 * opening, and a file that has shrunk since then shows up as a short read, which Read turns into
 * an error.
 */
#include "archive/read/archive_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "archive/format/format.h"
#include "archive/system/atomic_file.h"
#include "archive/system/os_error.h"

namespace marrowick::archive {
namespace {

// Bytes read at a time when a copy without inspection passes through this process.
constexpr std::size_t CopyBlock = 1 << 20;

Error Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return OsError(what + " " + path.string(), error);
}

}  // namespace

Result<ArchiveFile> ArchiveFile::Open(const std::filesystem::path& path, std::uint64_t maxSize) {
  // Non-blocking, so that a named pipe given as an archive cannot stall the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Describe("cannot open", path, errno);
  // The object takes the descriptor before the checks, so a return on failure needs no close of
  // its own.
  ArchiveFile file(fd, path, 0);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Describe("cannot examine", path, errno);
  if (!S_ISREG(info.st_mode)) return Error{path.string() + " is not a regular file"};
  if (static_cast<std::uint64_t>(info.st_size) > maxSize) return Error{path.string() + " is too large"};
  file.size_ = static_cast<std::uint64_t>(info.st_size);
  file.linkCount_ = info.st_nlink;
  return file;
}

Status ArchiveFile::Read(std::uint64_t offset, std::span<std::byte> out) const {
  const Result<std::size_t> filled = ReadUpTo(offset, out);
  if (!filled) return filled.error();
  if (*filled < out.size()) return Error{path_.string() + " became shorter while it was read"};
  return {};
}

Result<std::size_t> ArchiveFile::ReadUpTo(std::uint64_t offset, std::span<std::byte> out) const {
  // Subtracting after the first test avoids the overflow that offset + out.size() could have: with
  // a size of 100, 20 bytes at 90 are refused since 20 > 10.
  if (offset > size_ || out.size() > size_ - offset)
    return Error{"data runs past the end of the archive", ErrorKind::Damaged};
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got =
        ::pread(fd_.get(), out.data() + filled, out.size() - filled, static_cast<off_t>(offset + filled));
    if (got < 0) {
      // A signal interrupted the call before it read anything, so it is simply repeated.
      if (errno == EINTR) continue;
      return Describe("cannot read", path_, errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  // The header is never under the key layer.
  if (keys_.active() && offset + filled > HeaderSize) {
    // A read of 16 bytes at offset 12 skips 8 with a 20-byte header, and the layer starts at
    // offset 20, because the key depends on the place in the file, not in the buffer.
    const std::uint64_t skip = offset < HeaderSize ? HeaderSize - offset : 0;
    keys_.Apply(out.first(filled).subspan(static_cast<std::size_t>(skip)), offset + skip);
  }
  return filled;
}

Result<std::vector<std::byte>> ArchiveFile::Read(std::uint64_t offset, std::uint64_t count) const {
  // Checked before the vector is made, so a damaged count cannot ask for more memory than the
  // file's size.
  if (offset > size_ || count > size_ - offset)
    return Error{"data runs past the end of the archive", ErrorKind::Damaged};
  std::vector<std::byte> bytes(static_cast<std::size_t>(count));
  if (Status read = Read(offset, bytes); !read) return read.error();
  return bytes;
}

Status ArchiveFile::CopyTo(FileSink& sink, std::uint64_t offset, std::uint64_t size) const {
  if (offset > size_ || size > size_ - offset)
    return Error{"data runs past the end of the archive", ErrorKind::Damaged};
  std::uint64_t copied = 0;
  // A copy inside the system would carry the key layer along, so it is used only without one.
  if (!keys_.active()) {
    Result<std::uint64_t> inSystem = sink.CopyInSystem(fd_.get(), offset, size);
    if (!inSystem) return inSystem.error();
    copied = *inSystem;
  }
  // What the system could not copy, and everything under a key layer, passes through
  // one reused block.
  std::vector<std::byte> block;
  while (copied < size) {
    // The last block may be shorter: 2.5 MiB goes in blocks of 1, 1 and 0.5 MiB.
    block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(CopyBlock, size - copied)));
    if (Status read = Read(offset + copied, block); !read) return read;
    if (Status written = sink.Write(block); !written) return written;
    copied += block.size();
  }
  return {};
}

Status ArchiveFile::CopyThrough(FileSink& sink, std::uint64_t offset, std::uint64_t size, std::span<std::byte> buffer,
                                const DataInspector& inspect) const {
  if (offset > size_ || size > size_ - offset)
    return Error{"data runs past the end of the archive", ErrorKind::Damaged};
  if (size > buffer.size()) return Error{"the copy buffer is too small"};
  const std::span<std::byte> bytes = buffer.first(static_cast<std::size_t>(size));
  if (Status read = Read(offset, bytes); !read) return read;
  if (inspect) inspect(offset, bytes);
  return sink.Write(bytes);
}

}  // namespace marrowick::archive
