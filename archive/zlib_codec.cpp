/*
 * Turns chunks into complete zlib streams and back, one whole chunk a call. Each codec object
 * holds one z_stream, set up by its first successful call and only reset by later ones, so an
 * object must not be used by two threads at once. A failed call does not spoil the object, since
 * the next one resets the stream first. Decoding demands an exact output size, while encoding
 * appends to the caller's vector.
 */
#include "archive/zlib_codec.h"

#include <zlib.h>

#include <limits>

namespace marrowick::archive {

struct Inflater::State {
  z_stream stream{};
  // Set only after inflateInit succeeds, so the destructor never ends a stream that was not set
  // up.
  bool initialised = false;
  ~State() {
    if (initialised) inflateEnd(&stream);
  }
};

Inflater::Inflater() : state_(std::make_unique<State>()) {}
Inflater::~Inflater() = default;

Status Inflater::Inflate(std::span<const std::byte> in, std::span<std::byte> out) {
  if (in.size() > std::numeric_limits<uInt>::max() || out.size() > std::numeric_limits<uInt>::max())
    return Error{"zlib chunk is too large"};
  z_stream& s = state_->stream;
  if (!state_->initialised) {
    if (inflateInit(&s) != Z_OK) return Error{"zlib could not start decoding"};
    state_->initialised = true;
  } else if (inflateReset(&s) != Z_OK) {
    return Error{"zlib could not restart decoding"};
  }
  // zlib does not write through next_in; the cast only satisfies its older API.
  s.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  // A spare byte of output lets a stream that holds too much data show itself.
  std::byte spare{};
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&s, Z_FINISH);
  // Output is full but the stream has not ended. With room for 10 bytes and a stream of 11, the
  // second call puts the 11th in the spare byte and avail_out drops to 0; a stream cut short
  // leaves the spare unused and fails below.
  if (rc == Z_BUF_ERROR && s.avail_out == 0) {
    s.next_out = reinterpret_cast<Bytef*>(&spare);
    s.avail_out = 1;
    rc = inflate(&s, Z_FINISH);
    if (s.avail_out == 0) return Error{"zlib chunk decodes to more than the chunk holds"};
  }
  if (rc != Z_STREAM_END) {
    if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT) return Error{"zlib chunk is damaged"};
    return Error{"zlib chunk ends before its stream does"};
  }
  if (s.total_out != out.size()) return Error{"zlib chunk decodes to fewer bytes than the chunk holds"};
  return {};
}

struct Deflater::State {
  z_stream stream{};
  bool initialised = false;
  ~State() {
    if (initialised) deflateEnd(&stream);
  }
};

Deflater::Deflater(int level) : state_(std::make_unique<State>()), level_(level) {}
Deflater::~Deflater() = default;

Status Deflater::Deflate(std::span<const std::byte> in, std::vector<std::byte>& out) {
  // Halving the limit leaves room for deflateBound, which exceeds the input size, to fit in
  // avail_out.
  if (in.size() > std::numeric_limits<uInt>::max() / 2) return Error{"data too large for zlib"};
  z_stream& s = state_->stream;
  if (!state_->initialised) {
    if (deflateInit(&s, level_) != Z_OK) return Error{"zlib could not start compressing"};
    state_->initialised = true;
  } else if (deflateReset(&s) != Z_OK) {
    return Error{"zlib could not restart compressing"};
  }
  const std::size_t start = out.size();
  const uLong bound = deflateBound(&s, static_cast<uLong>(in.size()));
  out.resize(start + bound);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  s.avail_out = static_cast<uInt>(bound);
  if (deflate(&s, Z_FINISH) != Z_STREAM_END) {
    out.resize(start);
    return Error{"zlib could not compress a chunk"};
  }
  // The reset zeroes total_out, so it counts this stream alone: 100 bytes already there, a bound
  // of 60 and a stream of 40 give 160, then 140.
  out.resize(start + s.total_out);
  return {};
}

}  // namespace marrowick::archive
