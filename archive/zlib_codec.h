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

// Appends one complete zlib stream of `in` at compression level `level` (0..9) to `out`.
Status Deflate(std::span<const std::byte> in, int level, std::vector<std::byte>& out);

}  // namespace marrowick::archive
