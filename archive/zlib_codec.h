// zlib-wrapped deflate streams (chunk method 2), with every stream ended on every
// path. An Inflater keeps its zlib state between chunks so that decoding many chunks
// costs one set-up.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates one complete zlib stream into exactly out.size() bytes. The stream must
  // end (reach its Adler-32 trailer) with exactly that many bytes.
  Status Inflate(std::span<const std::byte> in, std::span<std::byte> out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Deflater {
 public:
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Appends one complete zlib stream of `in` to `out`.
  Status Deflate(std::span<const std::byte> in, std::vector<std::byte>& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
  int level_;
};

}  // namespace marrowick::archive
