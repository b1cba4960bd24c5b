// Compresses the files of an archive into chunks on several threads while their content
// is still being read, and hands them over file by file in archive order, so that the
// caller writes the first files while later ones are read and compressed. Each 64 KiB
// block is compressed on its own, so the chunks do not depend on the number of
// threads or on which thread made them.
//
// The work goes out in tasks of about 64 KiB of content: one chunk of a large file, or
// the chunks of many small files in a row, so that a mod of thousands of small
// definitions costs a few hundred turns of the lock, not thousands. A thread that
// finds no work sleeps until it is woken for some: one thread for each task queued,
// never every thread for every file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "archive/format/chunk.h"
#include "archive/format/format.h"
#include "archive/result.h"

namespace marrowick::archive {

// Gives a file's content when it is about to be compressed. Called once, on any
// thread; the loaders of different files may run at the same time.
using ContentLoader = std::function<Result<std::vector<std::byte>>()>;

class ChunkPipeline {
 public:
  struct Input {
    std::span<const std::byte> content;  // borrowed content, unless `load` is set
    ContentLoader load;
    Compression method = Compression::Stored;  // Stored: the content is only read
  };
  // A file ready to be written: its plain content and, unless it is stored, its chunks.
  struct Output {
    std::span<const std::byte> content;
    std::vector<std::span<const std::byte>> chunks;
  };

  // Works on `threads` threads (0: the processors this process may use), but on no more
  // than the inputs have chunks; the caller's thread is one of them, working while it
  // waits in Next. At most about `aheadLimit` bytes of content are read ahead of the
  // file the caller takes, plus what one thread reads at once.
  ChunkPipeline(std::vector<Input> inputs, int zlibLevel, unsigned threads,
                std::size_t aheadLimit = std::size_t{32} << 20);
  ~ChunkPipeline();
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;

  // The threads at work, the caller's included.
  unsigned threads() const { return participants_; }

  // The next file in the order of the inputs, once it is read and compressed; it stays
  // valid until the next call. After the first failure (a file that could not be read,
  // a chunk that could not be compressed) every call returns that error.
  Result<const Output*> Next();

 private:
  // The chunks of one task, made one after the other into one block of memory, which
  // goes back once every file that has chunks in it has been released.
  using Block = std::shared_ptr<const std::vector<std::byte>>;
  struct File {
    Input input;
    std::vector<std::byte> loaded;  // content that `load` gave
    Output output;
    std::vector<Block> blocks;  // where output.chunks lie
    std::size_t pendingChunks = 0;
    bool fed = false;
  };
  // `count` chunks in archive order from chunk `chunk` of file `file` on, passing over
  // files without chunks; all of them of files that one feed read.
  struct Task {
    std::size_t file;
    std::size_t chunk;
    std::size_t count;
  };

  void Work();
  // One step of work under `lock`: compress a task or read the next files. False when
  // there is nothing to do now.
  bool Step(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder);
  void Feed(std::unique_lock<std::mutex>& lock);
  void Encode(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder);
  // Moves on to the next chunk in archive order, over files without chunks.
  void Advance(std::size_t& file, std::size_t& chunk) const;
  // Wakes up to `count` sleeping threads for work that has come, the caller first.
  void Wake(std::size_t count);
  bool WakeCaller();       // false when it is not sleeping or already woken
  void Fail(Error error);  // with the lock held
  void Release(std::size_t file);
  bool FileDone(std::size_t file) const { return files_[file].fed && files_[file].pendingChunks == 0; }

  std::vector<File> files_;
  int zlibLevel_;
  std::size_t aheadLimit_;

  std::mutex mutex_;
  std::deque<Task> tasks_;
  std::size_t nextFeed_ = 0;  // the next file to read
  std::size_t ahead_ = 0;     // bytes of content read and not yet released
  std::size_t taken_ = 0;     // files handed to the caller
  std::optional<Error> failure_;
  bool stopping_ = false;
  unsigned participants_ = 1;  // the workers and the caller

  // Sleeping threads, and the wake-ups given to them and not yet taken.
  std::condition_variable workerWake_;
  std::size_t sleepingWorkers_ = 0;
  std::size_t workerWakes_ = 0;
  std::condition_variable callerWake_;
  bool callerSleeping_ = false;
  bool callerWoken_ = false;

  ChunkEncoder callerEncoder_;
  std::vector<std::thread> workers_;
};

}  // namespace marrowick::archive
