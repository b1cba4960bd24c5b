/*
 * Compresses many files on several threads while handing them out in their original order. Work
 * moves through one shared step: a thread either reads the next file and queues its chunks, or
 * takes a queued chunk and encodes it into its own slot. The workers and the thread calling Next
 * both run that step, so the work finishes even with no workers. One mutex guards the queue and
 * the counters and is released while files are read or chunks encoded; one condition variable
 * announces every change a waiting thread may need.
 */
#include "archive/chunk_compressor.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace marrowick::archive {
namespace {

// Rounds up: one byte past a multiple of ChunkPlainSize takes a further chunk, and an empty file
// has none.
std::size_t ChunkCount(std::size_t plainSize) { return (plainSize + ChunkPlainSize - 1) / ChunkPlainSize; }

Error Failure(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return Error{"out of memory while compressing"};
  return Error{std::string("compressing failed: ") + e.what()};
}

}  // namespace

ChunkPipeline::ChunkPipeline(std::vector<Input> inputs, int zlibLevel, unsigned threads, std::size_t aheadLimit)
    : zlibLevel_(zlibLevel), aheadLimit_(aheadLimit), callerEncoder_(zlibLevel) {
  files_.reserve(inputs.size());
  for (Input& input : inputs) files_.push_back(File{std::move(input), {}, {}, 0, false});
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // The calling thread counts as one of `threads`, so asking for 8 starts 7 workers. `files_` is
  // filled before any of them starts and does not grow later, which keeps references to its
  // elements valid.
  workers_.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for still finish the work: the caller's thread does it.
  }
  std::lock_guard lock(mutex_);
  participants_ = static_cast<unsigned>(workers_.size()) + 1;
}

ChunkPipeline::~ChunkPipeline() {
  {
    // Setting the flag under the mutex keeps a worker from missing the wake-up between testing it
    // and starting to wait. A worker in the middle of a chunk finishes that chunk before it can be
    // joined.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Called with the mutex held. The first failure is kept and later ones are dropped.
void ChunkPipeline::Fail(Error error) {
  if (!failure_) failure_ = std::move(error);
  changed_.notify_all();
}

void ChunkPipeline::Work() {
  std::unique_lock lock(mutex_);
  try {
    ChunkEncoder encoder(zlibLevel_);
    while (!stopping_) {
      if (!Step(lock, encoder)) changed_.wait(lock);
    }
  } catch (const std::exception& e) {
    if (!lock.owns_lock()) lock.lock();
    Fail(Failure(e));
  }
}

// Does one piece of work and returns true, or returns false when there is nothing to do and the
// caller should wait. The lock is held on entry and on return, but not in between, so state read
// before the call may have changed.
bool ChunkPipeline::Step(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder) {
  if (stopping_ || failure_) return false;
  // Reading keeps a few chunks queued for every thread, so that nobody waits for it,
  // but stays within the limit of content read ahead of the caller.
  const bool canFeed = !feeding_ && nextFeed_ < files_.size() && ahead_ < aheadLimit_;
  if (canFeed && (tasks_.size() < 2 * participants_)) {
    Feed(lock);
    return true;
  }
  if (tasks_.empty()) return false;
  const Task task = tasks_.front();
  tasks_.pop_front();
  File& file = files_[task.file];
  const std::size_t at = task.chunk * ChunkPlainSize;
  const std::span<const std::byte> block =
      file.output.content.subspan(at, std::min<std::size_t>(ChunkPlainSize, file.output.content.size() - at));
  // The slot can be filled without the lock because Feed sized the vector before queueing, and
  // each slot belongs to one task.
  std::vector<std::byte>& chunk = file.output.chunks[task.chunk];
  lock.unlock();
  Status encoded;
  try {
    encoded = encoder.Encode(block, file.input.method, chunk);
  } catch (const std::exception& e) {
    encoded = Failure(e);
  }
  lock.lock();
  if (!encoded) {
    Fail(encoded.error());
  } else if (--file.pendingChunks == 0) {
    changed_.notify_all();
  }
  return true;
}

// Reads the next file (outside the lock) and queues its chunks.
void ChunkPipeline::Feed(std::unique_lock<std::mutex>& lock) {
  // Lets one thread read at a time, so files are fed in order while the others go on encoding.
  feeding_ = true;
  const std::size_t index = nextFeed_++;
  File& file = files_[index];
  lock.unlock();
  std::optional<Error> error;
  try {
    if (file.input.load) {
      Result<std::vector<std::byte>> loaded = file.input.load();
      if (loaded) {
        file.loaded = std::move(loaded).value();
        file.output.content = file.loaded;
      } else {
        error = loaded.error();
      }
    }
    if (!error && file.output.content.empty()) file.output.content = file.input.content;
    if (!error && file.output.content.size() > MaxFileSize)
      error = Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"};
    // A stored file gets no chunks and so counts as finished once it is fed.
    if (!error && file.input.method != Compression::Stored)
      file.output.chunks.resize(ChunkCount(file.output.content.size()));
  } catch (const std::exception& e) {
    error = Failure(e);
  }
  lock.lock();
  feeding_ = false;
  if (error) {
    Fail(*error);
    return;
  }
  ahead_ += file.output.content.size();
  file.pendingChunks = file.output.chunks.size();
  for (std::size_t k = 0; k < file.output.chunks.size(); ++k) tasks_.push_back(Task{index, k});
  file.fed = true;
  changed_.notify_all();
}

void ChunkPipeline::Release(std::size_t index) {
  File& file = files_[index];
  // Moved into locals so that the freeing happens after the lock is gone. The content view keeps
  // its size, which is still needed to lower `ahead_`.
  std::vector<std::byte> loaded = std::move(file.loaded);
  std::vector<std::vector<std::byte>> chunks = std::move(file.output.chunks);
  {
    std::lock_guard lock(mutex_);
    ahead_ -= file.output.content.size();
    file.output = Output{};
  }
  changed_.notify_all();
  // The memory goes back outside the lock.
}

// Releases the file handed out before, so the returned pointer is valid only until the next call.
// Releasing the same file again, as after a failure, subtracts 0 because its output was reset.
Result<const ChunkPipeline::Output*> ChunkPipeline::Next() {
  if (taken_ > 0 && taken_ <= files_.size()) Release(taken_ - 1);
  if (taken_ >= files_.size()) return Error{"every file has been taken"};
  std::unique_lock lock(mutex_);
  const File& file = files_[taken_];
  try {
    while (!failure_ && !(file.fed && file.pendingChunks == 0)) {
      if (!Step(lock, callerEncoder_)) changed_.wait(lock);
    }
  } catch (const std::exception& e) {
    if (!lock.owns_lock()) lock.lock();
    Fail(Failure(e));
  }
  if (failure_) return *failure_;
  ++taken_;
  return &file.output;
}

}  // namespace marrowick::archive
