// The archive format's LZ77 variant (chunk method 1): a 4096-byte window whose write
// index starts at cell 1, flag bytes read least significant bit first, references of
// two bytes naming an absolute window cell (12 bits) and a length of 2..17 (4 bits),
// and the reference to cell 0 as the end marker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/result.h"

namespace marrowick::archive {

// Decodes `in` into exactly out.size() bytes. Fails when the input ends before the
// end marker, when the output would pass out.size(), or when the end marker comes
// early. Bytes after the end marker are ignored.
Status Lz77Decode(std::span<const std::byte> in, std::span<std::byte> out);

// Greedy longest-match encoder with a hashed match finder and one step of lazy
// matching. Each Encode call starts a fresh window, as every chunk must. It never
// addresses cell 0 and always ends the stream with the end marker. Keep one encoder
// per thread: it reuses its tables between calls.
class Lz77Encoder {
 public:
  Lz77Encoder();

  // Appends the encoding of `in` to `out`.
  void Encode(std::span<const std::byte> in, std::vector<std::byte>& out);

 private:
  struct Match {
    std::uint32_t length = 0;
    std::uint32_t source = 0;  // output position the copy starts from
  };
  Match FindMatch(std::span<const std::byte> in, std::size_t position) const;
  void Insert(std::span<const std::byte> in, std::size_t position);

  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> previous_;
  // Whether every slot of head_ is empty (-1): after an input smaller than the table,
  // only the slots its positions used are emptied again, which for the many small files
  // of a mod costs far less than clearing the whole table before each.
  bool headEmpty_ = true;
};

}  // namespace marrowick::archive
