// Compresses the files of an archive into chunks on all cores while their content is
// still being read, and hands them over file by file in archive order, so that the
// caller writes the first files while later ones are read and compressed. Each 64 KiB
// block is compressed on its own, so the chunks do not depend on the number of
// threads or on which thread made them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "archive/chunk.h"
#include "archive/format.h"
#include "archive/result.h"

namespace marrowick::archive {

// Gives a file's content when it is about to be compressed. Called once, on any thread.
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
    std::vector<std::vector<std::byte>> chunks;
  };

  // Starts `threads` - 1 workers (0: one thread per core); the caller's thread is the
  // last, working while it waits in Next. At most about `aheadLimit` bytes of content
  // are read ahead of the file the caller takes, plus one file.
  ChunkPipeline(std::vector<Input> inputs, int zlibLevel, unsigned threads,
                std::size_t aheadLimit = std::size_t{32} << 20);
  ~ChunkPipeline();
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;

  // The next file in the order of the inputs, once it is read and compressed; it stays
  // valid until the next call. After the first failure (a file that could not be read,
  // a chunk that could not be compressed) every call returns that error.
  Result<const Output*> Next();

 private:
  struct File {
    Input input;
    std::vector<std::byte> loaded;  // content that `load` gave
    Output output;
    std::size_t pendingChunks = 0;
    bool fed = false;
  };
  struct Task {
    std::size_t file;
    std::size_t chunk;
  };

  void Work();
  // One step of work under `lock`: compress a chunk or read the next file. False when
  // there is nothing to do now.
  bool Step(std::unique_lock<std::mutex>& lock, ChunkEncoder& encoder);
  void Feed(std::unique_lock<std::mutex>& lock);
  void Fail(Error error);  // with the lock held
  void Release(std::size_t file);

  std::vector<File> files_;
  int zlibLevel_;
  std::size_t aheadLimit_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  std::size_t nextFeed_ = 0;   // the next file to read
  bool feeding_ = false;       // a thread is reading a file
  std::size_t ahead_ = 0;      // bytes of content read and not yet released
  std::size_t taken_ = 0;      // files handed to the caller
  std::optional<Error> failure_;
  bool stopping_ = false;
  unsigned participants_ = 1;  // the workers and the caller
  ChunkEncoder callerEncoder_;
  std::vector<std::thread> workers_;
};

}  // namespace marrowick::archive
