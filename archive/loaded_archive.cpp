#include "archive/loaded_archive.h"

#include <atomic>

#include "archive/atomic_file.h"

namespace marrowick::archive {
namespace {

// The largest file that an archive's 32-bit offsets can describe.
constexpr std::uint64_t MaxArchiveFileSize = 0xFFFFFFFFu;

std::atomic<std::size_t> readCount{0};

}  // namespace

Result<std::unique_ptr<LoadedArchive>> LoadedArchive::Read(const std::filesystem::path& path) {
  readCount.fetch_add(1, std::memory_order_relaxed);
  std::unique_ptr<LoadedArchive> loaded(new LoadedArchive());
  Result<std::size_t> filled = ReadWholeFileInto(path, MaxArchiveFileSize, [&loaded](std::size_t size) {
    loaded->bytes_ = PageBuffer(size);
    return loaded->bytes_.bytes();
  });
  if (!filled) return filled.error();
  loaded->bytes_.Resize(*filled);
  Result<ArchiveReader> reader = ArchiveReader::Open(loaded->bytes_.bytes());
  if (!reader) return reader.error();
  loaded->reader_.emplace(std::move(reader).value());
  return loaded;
}

std::size_t ArchiveReadCount() { return readCount.load(std::memory_order_relaxed); }
void ResetArchiveReadCount() { readCount.store(0, std::memory_order_relaxed); }

}  // namespace marrowick::archive
