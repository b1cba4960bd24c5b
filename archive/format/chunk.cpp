/*
 * Decodes and encodes single chunks. Decode checks the header against the room given and the
 * checksum against the payload before a codec sees the data, then unscrambles if the header says
 * so and decompresses by the header's method. Encode goes the other way: compress, scramble,
 * checksum, and the header last, because it holds the results of the other steps. The checksum and
 * scrambling loops work on wide words first and finish byte by byte, with the same result.
 */
#include "archive/format/chunk.h"

#include <algorithm>
#include <string>

#include "archive/format/byte_order.h"
#include "archive/format/swar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace marrowick::archive {

// The fields are packed without padding, so the 32-bit ones after the three single bytes lie at
// the odd offsets 7, 11 and 15. Nothing is validated here; that is left to the caller.
ChunkHeader ParseChunkHeader(std::span<const std::byte, ChunkHeaderSize> bytes) {
  ChunkHeader h;
  h.marker = LoadU32(bytes.data());
  h.version = static_cast<std::uint8_t>(bytes[4]);
  h.method = static_cast<std::uint8_t>(bytes[5]);
  h.scrambled = static_cast<std::uint8_t>(bytes[6]);
  h.compressedSize = LoadU32(bytes.data() + 7);
  h.decompressedSize = LoadU32(bytes.data() + 11);
  h.checksum = LoadU32(bytes.data() + 15);
  return h;
}

void WriteChunkHeader(const ChunkHeader& h, std::span<std::byte, ChunkHeaderSize> bytes) {
  StoreU32(bytes.data(), h.marker);
  bytes[4] = static_cast<std::byte>(h.version);
  bytes[5] = static_cast<std::byte>(h.method);
  bytes[6] = static_cast<std::byte>(h.scrambled);
  StoreU32(bytes.data() + 7, h.compressedSize);
  StoreU32(bytes.data() + 11, h.decompressedSize);
  StoreU32(bytes.data() + 15, h.checksum);
}

std::uint32_t ChunkChecksum(std::span<const std::byte> payload) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sums of absolute differences against zero add up 8 bytes into each 64-bit lane,
  // 16 bytes an instruction; the lanes cannot overflow for any chunk size.
  const std::size_t blocks = payload.size() / 16 * 16;
  __m128i lanes = _mm_setzero_si128();
  for (; i < blocks; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(payload.data() + i));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(bytes, _mm_setzero_si128()));
  }
  // Adds the two 64-bit lanes; the cast keeps the sum modulo 2^32.
  sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(lanes) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#else
  constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFull;
  const std::size_t words = payload.size() / 8 * 8;
  while (i < words) {
    // Four 16-bit lanes take at most 510 a word: 128 words fit before they overflow.
    const std::size_t end = std::min(words, i + 8 * 128);
    std::uint64_t lanes = 0;
    for (; i < end; i += 8) {
      const std::uint64_t w = swar::Load(payload.data() + i);
      lanes += (w & EvenBytes) + (w >> 8 & EvenBytes);
    }
    // Folds the four 16-bit lanes, each at most 128 * 510 = 65280, into two 32-bit ones, and then
    // those into one sum.
    lanes = (lanes & 0x0000FFFF0000FFFFull) + (lanes >> 16 & 0x0000FFFF0000FFFFull);
    sum += static_cast<std::uint32_t>(lanes + (lanes >> 32));
  }
#endif
  for (; i < payload.size(); ++i) sum += static_cast<std::uint8_t>(payload[i]);
  return sum;
}

// The index is cut to 8 bits, so it starts again at 0 after 256 bytes. At index 3, 0x41 becomes
// (0x41 ^ 3) + 3 = 0x45, and unscrambling gives (0x45 - 3) ^ 3 = 0x41.
void ScramblePayload(std::span<std::byte> payload) {
  std::size_t i = 0;
  for (; i + 8 <= payload.size(); i += 8) {
    const std::uint64_t index = swar::Sequence(static_cast<std::uint8_t>(i));
    swar::Store(payload.data() + i, swar::Add(swar::Load(payload.data() + i) ^ index, index));
  }
  for (; i < payload.size(); ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    payload[i] =
        static_cast<std::byte>(static_cast<std::uint8_t>((static_cast<std::uint8_t>(payload[i]) ^ index) + index));
  }
}

// Works in place because each word or byte is loaded before its own position is overwritten.
void UnscramblePayload(std::span<std::byte> payload) { UnscramblePayload(payload, payload); }

void UnscramblePayload(std::span<const std::byte> stored, std::span<std::byte> plain) {
  std::size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    const std::uint64_t index = swar::Sequence(static_cast<std::uint8_t>(i));
    swar::Store(plain.data() + i, swar::Sub(swar::Load(stored.data() + i), index) ^ index);
  }
  for (; i < stored.size(); ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    plain[i] = static_cast<std::byte>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(stored[i]) - index) ^ index);
  }
}

Status ChunkDecoder::Decode(std::span<const std::byte> chunk, std::span<std::byte> out) {
  if (chunk.size() < ChunkHeaderSize) return Error{"chunk is shorter than its header"};
  const ChunkHeader h = ParseChunkHeader(chunk.first<ChunkHeaderSize>());
  if (h.marker != ChunkMarker) return Error{"chunk does not start with SQSH"};
  // The subtraction cannot go below zero after the length check above, and unlike adding 19 to
  // compressedSize it cannot overflow. Bytes left over behind the payload are ignored.
  if (h.compressedSize > chunk.size() - ChunkHeaderSize) return Error{"chunk payload runs past its chunk"};
  if (h.decompressedSize != out.size())
    return Error{"chunk holds " + std::to_string(h.decompressedSize) + " bytes where " + std::to_string(out.size()) +
                 " are expected"};
  std::span<const std::byte> payload = chunk.subspan(ChunkHeaderSize, h.compressedSize);
  if (ChunkChecksum(payload) != h.checksum) return Error{"chunk checksum does not match"};
  if (h.method == static_cast<std::uint8_t>(Compression::Stored)) {
    if (payload.size() != out.size()) return Error{"uncompressed chunk has the wrong size"};
    if (h.scrambled != 0) {
      UnscramblePayload(payload, out);
    } else {
      std::copy(payload.begin(), payload.end(), out.begin());
    }
    return {};
  }
  if (h.method != static_cast<std::uint8_t>(Compression::Lz77) &&
      h.method != static_cast<std::uint8_t>(Compression::Zlib))
    return Error{"chunk uses unknown method " + std::to_string(h.method)};
  if (h.scrambled != 0) {
    // Only a growing payload costs an allocation; chunks hold at most 64 KiB plain.
    if (unscrambled_.size() < payload.size()) unscrambled_.resize(payload.size());
    // The buffer may be longer, left so by an earlier chunk, so the view is cut to this payload.
    const std::span<std::byte> plain(unscrambled_.data(), payload.size());
    UnscramblePayload(payload, plain);
    payload = plain;
  }
  if (h.method == static_cast<std::uint8_t>(Compression::Lz77)) return Lz77Decode(payload, out);
  return inflater_.Inflate(payload, out);
}

Status ChunkEncoder::Encode(std::span<const std::byte> plain, Compression method, std::vector<std::byte>& out) {
  // Kept as an index, not a pointer, because appending may move the buffer; for the same reason
  // the payload span is taken only after compressing.
  const std::size_t start = out.size();
  out.resize(start + ChunkHeaderSize);
  if (method == Compression::Lz77) {
    lz77_.Encode(plain, out);
  } else if (method == Compression::Zlib) {
    if (Status s = deflater_.Deflate(plain, out); !s) {
      // Takes back the header room and anything the codec appended, so a failed call leaves out at
      // its old length.
      out.resize(start);
      return s;
    }
  } else {
    out.resize(start);
    return Error{"a chunk is compressed with LZ77 or zlib"};
  }
  std::span<std::byte> payload(out.data() + start + ChunkHeaderSize, out.size() - start - ChunkHeaderSize);
  ScramblePayload(payload);
  ChunkHeader h;
  h.method = static_cast<std::uint8_t>(method);
  h.scrambled = 1;
  h.compressedSize = static_cast<std::uint32_t>(payload.size());
  h.decompressedSize = static_cast<std::uint32_t>(plain.size());
  // Taken after scrambling, since Decode sums the payload before it unscrambles.
  h.checksum = ChunkChecksum(payload);
  WriteChunkHeader(h, std::span<std::byte, ChunkHeaderSize>(out.data() + start, ChunkHeaderSize));
  return {};
}

}  // namespace marrowick::archive
