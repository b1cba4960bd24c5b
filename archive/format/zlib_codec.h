// zlib-wrapped deflate streams (chunk method 2), coded whole-buffer by libdeflate:
// every chunk holds at most 64 KiB and is decoded into or encoded from one buffer, so
// no streaming state is needed. An Inflater or Deflater keeps its libdeflate state
// between chunks so that coding many chunks costs one set-up; one object serves one
// thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "archive/result.h"

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace marrowick::archive {

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates one complete zlib stream into exactly out.size() bytes. The stream must
  // end (reach its Adler-32 trailer, which is checked) with exactly that many bytes.
  Status Inflate(std::span<const std::byte> in, std::span<std::byte> out);

 private:
  struct Free {
    void operator()(libdeflate_decompressor* d) const;
  };
  std::unique_ptr<libdeflate_decompressor, Free> state_;
};

class Deflater {
 public:
  // `level` is zlib's scale (0 to 9; -1 for zlib's default, 6); the streams written
  // are plain zlib streams that zlib's own inflate reads.
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Appends one complete zlib stream of `in` to `out`.
  Status Deflate(std::span<const std::byte> in, std::vector<std::byte>& out);

 private:
  struct Free {
    void operator()(libdeflate_compressor* c) const;
  };
  std::unique_ptr<libdeflate_compressor, Free> state_;
  int level_;
};

}  // namespace marrowick::archive
