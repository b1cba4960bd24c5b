#include "archive/chunk_compressor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "archive/chunk.h"

namespace marrowick::archive {

Result<std::vector<std::vector<std::byte>>> CompressChunks(const std::vector<std::span<const std::byte>>& blocks,
                                                           Compression method, int zlibLevel, unsigned threads) {
  std::vector<std::vector<std::byte>> chunks(blocks.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, blocks.size()));

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::optional<Error> firstError;
  auto fail = [&](Error error) {
    std::lock_guard lock(errorMutex);
    if (!firstError) firstError = std::move(error);
    failed = true;
  };
  // Each worker takes the next block from the shared list until none is left.
  auto work = [&] {
    try {
      ChunkEncoder encoder(zlibLevel);
      for (std::size_t i = next++; i < blocks.size() && !failed; i = next++) {
        if (Status s = encoder.Encode(blocks[i], method, chunks[i]); !s) fail(s.error());
      }
    } catch (const std::bad_alloc&) {
      fail(Error{"out of memory while compressing"});
    } catch (const std::exception& e) {
      fail(Error{std::string("compressing failed: ") + e.what()});
    }
  };

  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
      for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for still finish the list.
    }
    work();
    for (std::thread& t : pool) t.join();
  }
  if (firstError) return *firstError;
  return chunks;
}

}  // namespace marrowick::archive
