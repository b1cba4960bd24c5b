#include "archive/format/zlib_codec.h"

#include <libdeflate.h>

#include <cstdint>
#include <limits>
#include <string>

namespace marrowick::archive {

void Inflater::Free::operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
void Deflater::Free::operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }

Inflater::Inflater() = default;
Inflater::~Inflater() = default;

Status Inflater::Inflate(std::span<const std::byte> in, std::span<std::byte> out) {
  if (in.size() > std::numeric_limits<std::uint32_t>::max() || out.size() > std::numeric_limits<std::uint32_t>::max())
    return Error{"zlib chunk is too large"};
  if (!state_) {
    state_.reset(libdeflate_alloc_decompressor());
    if (!state_) return Error{"out of memory while starting to decode zlib"};
  }
  // Bytes after the end of the stream are ignored, as zlib's inflate ignores them;
  // without an actual-size pointer a stream that makes fewer bytes is refused.
  switch (libdeflate_zlib_decompress(state_.get(), in.data(), in.size(), out.data(), out.size(), nullptr)) {
    case LIBDEFLATE_SUCCESS: return {};
    case LIBDEFLATE_SHORT_OUTPUT: return Error{"zlib chunk decodes to fewer bytes than the chunk holds"};
    case LIBDEFLATE_INSUFFICIENT_SPACE: return Error{"zlib chunk decodes to more than the chunk holds"};
    default:
      // A cut stream, a wrong check value and data that is not a zlib stream at all
      // are one case to libdeflate.
      return Error{"zlib chunk is damaged"};
  }
}

Deflater::Deflater(int level) : level_(level < 0 ? 6 : level) {}
Deflater::~Deflater() = default;

Status Deflater::Deflate(std::span<const std::byte> in, std::vector<std::byte>& out) {
  if (level_ > 9) return Error{"zlib level " + std::to_string(level_) + " is not between 0 and 9"};
  if (in.size() > std::numeric_limits<std::uint32_t>::max() / 2) return Error{"data too large for zlib"};
  if (!state_) {
    state_.reset(libdeflate_alloc_compressor(level_));
    if (!state_) return Error{"out of memory while starting to compress with zlib"};
  }
  const std::size_t start = out.size();
  const std::size_t bound = libdeflate_zlib_compress_bound(state_.get(), in.size());
  out.resize(start + bound);
  const std::size_t written = libdeflate_zlib_compress(state_.get(), in.data(), in.size(), out.data() + start, bound);
  if (written == 0) {
    out.resize(start);
    return Error{"zlib could not compress a chunk"};
  }
  out.resize(start + written);
  return {};
}

}  // namespace marrowick::archive
