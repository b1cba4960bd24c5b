/*
 * Packs a block of plain bytes into a chunk, which is a header followed by a compressed and
 * scrambled payload, and unpacks it again. Encoding compresses, scrambles and then sums; decoding
 * undoes this in reverse, so on both sides the checksum covers the scrambled bytes. The encoder
 * appends to the caller's buffer, while the decoder fills an output whose size must equal the one
 * in the header.
 */
#include "archive/chunk.h"

#include <algorithm>
#include <string>

#include "archive/byte_order.h"

namespace marrowick::archive {

// The fields lie without padding: a four-byte marker, three single bytes, then four-byte values at
// 7, 11 and 15. They are therefore loaded one by one, not copied as a struct. No value is checked
// here; Decode does that.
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
  for (std::byte b : payload) sum += static_cast<std::uint8_t>(b);
  return sum;
}

// The index is the position modulo 256, and the sum wraps in a byte. At position 3, 0x10 becomes
// (0x10 ^ 3) + 3 = 0x16; UnscramblePayload subtracts first, giving 0x13, and the XOR then restores
// 0x10.
void ScramblePayload(std::span<std::byte> payload) {
  for (std::size_t i = 0; i < payload.size(); ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    payload[i] = static_cast<std::byte>(static_cast<std::uint8_t>((static_cast<std::uint8_t>(payload[i]) ^ index) + index));
  }
}

void UnscramblePayload(std::span<std::byte> payload) {
  for (std::size_t i = 0; i < payload.size(); ++i) {
    const auto index = static_cast<std::uint8_t>(i);
    payload[i] = static_cast<std::byte>(static_cast<std::uint8_t>(static_cast<std::uint8_t>(payload[i]) - index) ^ index);
  }
}

Status ChunkDecoder::Decode(std::span<std::byte> chunk, std::span<std::byte> out) {
  if (chunk.size() < ChunkHeaderSize) return Error{"chunk is shorter than its header"};
  const ChunkHeader h = ParseChunkHeader(chunk.first<ChunkHeaderSize>());
  if (h.marker != ChunkMarker) return Error{"chunk does not start with SQSH"};
  // The subtraction cannot wrap, since the chunk is known to hold a full header. Spare bytes after
  // the payload are accepted and ignored.
  if (h.compressedSize > chunk.size() - ChunkHeaderSize) return Error{"chunk payload runs past its chunk"};
  if (h.decompressedSize != out.size())
    return Error{"chunk holds " + std::to_string(h.decompressedSize) + " bytes where " +
                 std::to_string(out.size()) + " are expected"};
  std::span<std::byte> payload = chunk.subspan(ChunkHeaderSize, h.compressedSize);
  if (ChunkChecksum(payload) != h.checksum) return Error{"chunk checksum does not match"};
  // This changes the caller's buffer, so the chunk need not match its checksum afterwards and
  // should not be decoded twice.
  if (h.scrambled != 0) UnscramblePayload(payload);
  switch (h.method) {
    case static_cast<std::uint8_t>(Compression::Stored):
      if (payload.size() != out.size()) return Error{"uncompressed chunk has the wrong size"};
      std::copy(payload.begin(), payload.end(), out.begin());
      return {};
    case static_cast<std::uint8_t>(Compression::Lz77):
      return Lz77Decode(payload, out);
    case static_cast<std::uint8_t>(Compression::Zlib):
      return inflater_.Inflate(payload, out);
    default:
      return Error{"chunk uses unknown method " + std::to_string(h.method)};
  }
}

Status ChunkEncoder::Encode(std::span<const std::byte> plain, Compression method, std::vector<std::byte>& out) {
  const std::size_t start = out.size();
  out.resize(start + ChunkHeaderSize);
  if (method == Compression::Lz77) {
    lz77_.Encode(plain, out);
  } else if (method == Compression::Zlib) {
    if (Status s = Deflate(plain, zlibLevel_, out); !s) {
      // Takes back the header space and anything Deflate appended, leaving the earlier chunks in
      // the buffer as they were.
      out.resize(start);
      return s;
    }
  } else {
    out.resize(start);
    return Error{"a chunk is compressed with LZ77 or zlib"};
  }
  // The span is made only now because compressing grows the buffer and may move its storage.
  std::span<std::byte> payload(out.data() + start + ChunkHeaderSize, out.size() - start - ChunkHeaderSize);
  ScramblePayload(payload);
  ChunkHeader h;
  h.method = static_cast<std::uint8_t>(method);
  h.scrambled = 1;
  h.compressedSize = static_cast<std::uint32_t>(payload.size());
  h.decompressedSize = static_cast<std::uint32_t>(plain.size());
  h.checksum = ChunkChecksum(payload);
  WriteChunkHeader(h, std::span<std::byte, ChunkHeaderSize>(out.data() + start, ChunkHeaderSize));
  return {};
}

}  // namespace marrowick::archive
