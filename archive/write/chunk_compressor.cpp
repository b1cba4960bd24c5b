#include "archive/write/chunk_compressor.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "archive/system/processors.h"

namespace marrowick::archive {
namespace {

std::size_t ChunkCount(std::size_t plainSize) { return (plainSize + ChunkPlainSize - 1) / ChunkPlainSize; }

// The content of one task: one whole chunk, or the chunks of small files in a row.
constexpr std::size_t TaskBytes = ChunkPlainSize;
// The most content in memory that one feed hands out at once.
constexpr std::size_t FeedBytes = 4 * TaskBytes;

Error Failure(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return Error{"out of memory while compressing"};
  return Error{std::string("compressing failed: ") + e.what()};
}

// The chunks that the inputs hold, as far as can be told before they are read: an
// input that is still to be read may hold any number.
std::size_t KnownChunks(const std::vector<ChunkPipeline::Input>& inputs) {
  std::size_t chunks = 0;
  for (const ChunkPipeline::Input& input : inputs) {
    if (input.load) return std::numeric_limits<std::size_t>::max();
    if (input.method != Compression::Stored) chunks += ChunkCount(input.content.size());
  }
  return chunks;
}

}  // namespace

ChunkPipeline::ChunkPipeline(std::vector<Input> inputs, int zlibLevel, unsigned threads, std::size_t aheadLimit)
    : zlibLevel_(zlibLevel), aheadLimit_(aheadLimit), callerEncoder_(zlibLevel) {
  threads = threads != 0 ? ThreadsFor(KnownChunks(inputs), threads) : ThreadsFor(KnownChunks(inputs));
  files_.reserve(inputs.size());
  for (Input& input : inputs) files_.push_back(File{std::move(input), {}, {}, {}, 0, false});
  participants_ = threads;
  workers_.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for still finish the work: the caller's thread does it.
    std::lock_guard lock(mutex_);
    participants_ = static_cast<unsigned>(workers_.size()) + 1;
  }
}

ChunkPipeline::~ChunkPipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workerWake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool ChunkPipeline::WakeCaller() {
  if (!callerSleeping_ || callerWoken_) return false;
  callerWoken_ = true;
  callerWake_.notify_one();
  return true;
}

void ChunkPipeline::Wake(std::size_t count) {
  if (count > 0 && WakeCaller()) --count;
  for (; count > 0 && sleepingWorkers_ > workerWakes_; --count) {
    ++workerWakes_;
    workerWake_.notify_one();
  }
}

void ChunkPipeline::Fail(Error error) {
  if (!failure_) failure_ = std::move(error);
  WakeCaller();
}

void ChunkPipeline::Work() {
  std::unique_lock lock(mutex_, std::defer_lock);
  try {
    ChunkEncoder encoder(zlibLevel_);
    lock.lock();
    while (!stopping_) {
      if (Step(lock, encoder)) continue;
      ++sleepingWorkers_;
      workerWake_.wait(lock, [this] { return workerWakes_ > 0 || stopping_; });
      --sleepingWorkers_;
      if (workerWakes_ > 0) --workerWakes_;
    }
  } catch (const std::exception& e) {
    if (!lock.owns_lock()) lock.lock();
    Fail(Failure(e));
  }
}

bool ChunkPipeline::Step(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder) {
  if (stopping_ || failure_) return false;
  // Reading keeps a few tasks queued for every thread, so that nobody waits for it,
  // but stays within the limit of content read ahead of the caller.
  const bool canFeed = nextFeed_ < files_.size() && ahead_ < aheadLimit_;
  if (canFeed && tasks_.size() < 2 * participants_) {
    Feed(lock);
    return true;
  }
  if (tasks_.empty()) return false;
  Encode(lock, encoder);
  return true;
}

// Reads the next files (outside the lock), the files in memory up to FeedBytes of them
// or one file that a loader gives, and queues their chunks as tasks.
void ChunkPipeline::Feed(std::unique_lock<std::mutex>& lock) {
  const std::size_t first = nextFeed_;
  std::size_t claimed = 0;
  do {
    const Input& input = files_[nextFeed_++].input;
    if (input.load) break;
    claimed += input.content.size();
  } while (nextFeed_ < files_.size() && claimed < FeedBytes && !files_[nextFeed_].input.load);
  const std::size_t last = nextFeed_;
  // Files on disk are read on as many threads as there is reading to do.
  if (files_[first].input.load && nextFeed_ < files_.size()) Wake(1);
  lock.unlock();

  std::optional<Error> error;
  std::size_t bytes = 0;
  std::vector<Task> made;
  std::size_t taskBytes = 0;  // in the last task made
  try {
    for (std::size_t i = first; i < last && !error; ++i) {
      File& file = files_[i];
      if (file.input.load) {
        Result<std::vector<std::byte>> loaded = file.input.load();
        if (!loaded) {
          error = loaded.error();
          break;
        }
        file.loaded = std::move(loaded).value();
        file.output.content = file.loaded;
      } else {
        file.output.content = file.input.content;
      }
      const std::size_t size = file.output.content.size();
      if (size > MaxFileSize) {
        error = Error{"file is larger than " + std::to_string(MaxFileSize) + " bytes"};
        break;
      }
      bytes += size;
      if (file.input.method == Compression::Stored) continue;
      file.output.chunks.resize(ChunkCount(size));
      for (std::size_t k = 0; k < file.output.chunks.size(); ++k) {
        const std::size_t block = std::min<std::size_t>(ChunkPlainSize, size - k * ChunkPlainSize);
        if (made.empty() || taskBytes + block > TaskBytes) {
          made.push_back(Task{i, k, 0});
          taskBytes = 0;
        }
        ++made.back().count;
        taskBytes += block;
      }
    }
  } catch (const std::exception& e) {
    error = Failure(e);
  }
  lock.lock();
  if (error) {
    Fail(*error);
    return;
  }
  ahead_ += bytes;
  for (std::size_t i = first; i < last; ++i) {
    files_[i].pendingChunks = files_[i].output.chunks.size();
    files_[i].fed = true;
  }
  tasks_.insert(tasks_.end(), made.begin(), made.end());
  // A file without chunks is done once it is read.
  if (taken_ >= first && taken_ < last && FileDone(taken_)) WakeCaller();
  Wake(made.size());
}

void ChunkPipeline::Advance(std::size_t& file, std::size_t& chunk) const {
  if (++chunk < files_[file].output.chunks.size()) return;
  chunk = 0;
  do {
    ++file;
  } while (files_[file].output.chunks.empty());
}

void ChunkPipeline::Encode(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder) {
  const Task task = tasks_.front();
  tasks_.pop_front();
  lock.unlock();
  Status encoded;
  Block made;
  try {
    // One block for all of the task's chunks, taken at once: as much as LZ77 takes at
    // worst, which is more than zlib does.
    std::size_t file = task.file;
    std::size_t chunk = task.chunk;
    std::size_t bound = 0;
    for (std::size_t n = 0; n < task.count; ++n) {
      if (n > 0) Advance(file, chunk);
      const std::size_t plain =
          std::min<std::size_t>(ChunkPlainSize, files_[file].output.content.size() - chunk * ChunkPlainSize);
      bound += ChunkHeaderSize + plain + plain / 8 + 4;
    }
    auto block = std::make_shared<std::vector<std::byte>>();
    block->reserve(bound);
    std::vector<std::size_t> ends;
    ends.reserve(task.count);
    file = task.file;
    chunk = task.chunk;
    for (std::size_t n = 0; n < task.count && encoded; ++n) {
      if (n > 0) Advance(file, chunk);
      const File& f = files_[file];
      const std::size_t at = chunk * ChunkPlainSize;
      const std::span<const std::byte> plain =
          f.output.content.subspan(at, std::min<std::size_t>(ChunkPlainSize, f.output.content.size() - at));
      encoded = encoder.Encode(plain, f.input.method, *block);
      ends.push_back(block->size());
    }
    // The chunks' places, once the block has stopped growing.
    file = task.file;
    chunk = task.chunk;
    for (std::size_t n = 0; n < ends.size() && encoded; ++n) {
      if (n > 0) Advance(file, chunk);
      File& f = files_[file];
      const std::size_t begin = n == 0 ? 0 : ends[n - 1];
      f.output.chunks[chunk] = std::span<const std::byte>(*block).subspan(begin, ends[n] - begin);
    }
    made = std::move(block);
  } catch (const std::exception& e) {
    encoded = Failure(e);
  }
  lock.lock();
  if (!encoded) {
    Fail(encoded.error());
    return;
  }
  // No file of the task can be handed over, nor released, before its count is off. A
  // large file's chunks lie in the blocks of several tasks, which other threads may
  // finish at the same time: its blocks are noted under the lock.
  std::size_t file = task.file;
  std::size_t chunk = task.chunk;
  bool callersFile = false;
  for (std::size_t n = 0; n < task.count; ++n) {
    if (n > 0) Advance(file, chunk);
    File& f = files_[file];
    if (f.blocks.empty() || f.blocks.back() != made) f.blocks.push_back(made);
    if (--f.pendingChunks == 0 && file == taken_) callersFile = true;
  }
  if (callersFile) WakeCaller();
}

void ChunkPipeline::Release(std::size_t index) {
  File& file = files_[index];
  std::vector<std::byte> loaded = std::move(file.loaded);
  std::vector<Block> blocks = std::move(file.blocks);
  std::lock_guard lock(mutex_);
  ahead_ -= file.output.content.size();
  file.output = Output{};
  // Reading may go on now; the memory goes back once the lock is let go.
  if (nextFeed_ < files_.size() && ahead_ < aheadLimit_) Wake(1);
}

Result<const ChunkPipeline::Output*> ChunkPipeline::Next() {
  if (taken_ > 0 && taken_ <= files_.size()) Release(taken_ - 1);
  if (taken_ >= files_.size()) return Error{"every file has been taken"};
  std::unique_lock lock(mutex_);
  try {
    while (!failure_ && !FileDone(taken_)) {
      if (Step(lock, callerEncoder_)) continue;
      callerSleeping_ = true;
      callerWake_.wait(lock, [this] { return callerWoken_ || failure_ || FileDone(taken_); });
      callerSleeping_ = false;
      callerWoken_ = false;
    }
  } catch (const std::exception& e) {
    if (!lock.owns_lock()) lock.lock();
    Fail(Failure(e));
  }
  if (failure_) return *failure_;
  return &files_[taken_++].output;
}

}  // namespace marrowick::archive
