/*
 * Copies ranges of an archive out of memory or out of a file. Both sources check the range first;
 * FileSource then answers small reads from one window that its callers share under a mutex, and
 * refills it from the offset asked for when it misses.
 */
#include "archive/read/archive_source.h"

#include <algorithm>
#include <cstring>

namespace marrowick::archive {
namespace {

bool Inside(std::uint64_t size, std::uint64_t offset, std::size_t count) {
  return offset <= size && count <= size - offset;
}

Error PastTheEnd() { return Error{"data runs past the end of the archive", ErrorKind::Damaged}; }

}  // namespace

Status MemorySource::Read(std::uint64_t offset, std::span<std::byte> out) const {
  if (!Inside(bytes_.size(), offset, out.size())) return PastTheEnd();
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
  return {};
}

Result<std::unique_ptr<FileSource>> FileSource::Open(const std::filesystem::path& path, std::uint64_t maxSize) {
  Result<ArchiveFile> file = ArchiveFile::Open(path, maxSize);
  if (!file) return file.error();
  return std::unique_ptr<FileSource>(new FileSource(std::move(file).value()));
}

Status FileSource::Read(std::uint64_t offset, std::span<std::byte> out) const {
  if (!Inside(size(), offset, out.size())) return PastTheEnd();
  // Larger reads neither take the lock nor disturb the window.
  if (out.size() > WindowSize) return file_.Read(offset, out);
  std::lock_guard lock(mutex_);
  // With 500 bytes held from 1000 on, 200 bytes at 1400 miss, since 400 + 200 > 500; the window
  // then moves to 1400.
  if (offset < windowStart_ || offset - windowStart_ + out.size() > windowFilled_) {
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(WindowSize, size()));
    if (!window_) window_ = std::make_unique_for_overwrite<std::byte[]>(capacity);
    // A failed read may leave the buffer partly overwritten, so it counts as empty until the new
    // fill is known.
    windowFilled_ = 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size() - offset));
    // The window takes what the file holds now: a file cut short since it was opened
    // still serves the reads that lie in what is left of it.
    const Result<std::size_t> filled = file_.ReadUpTo(offset, std::span<std::byte>(window_.get(), wanted));
    if (!filled) return filled.error();
    windowStart_ = offset;
    windowFilled_ = *filled;
    if (out.size() > windowFilled_) return Error{file_.path().string() + " became shorter while it was read"};
  }
  // An empty read can get here before a window exists.
  if (!out.empty()) std::memcpy(out.data(), window_.get() + (offset - windowStart_), out.size());
  return {};
}

}  // namespace marrowick::archive
