// One compressed chunk of a file: the 19-byte "SQSH" header, the chunk-level
// scrambling of its payload, its checksum, and the decoding and encoding of one
// block of at most 65536 plain bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/format/format.h"
#include "archive/format/lz77.h"
#include "archive/format/zlib_codec.h"
#include "archive/result.h"

namespace marrowick::archive {

struct ChunkHeader {
  std::uint32_t marker = ChunkMarker;
  std::uint8_t version = ChunkVersion;
  std::uint8_t method = 0;
  std::uint8_t scrambled = 1;
  std::uint32_t compressedSize = 0;
  std::uint32_t decompressedSize = 0;
  std::uint32_t checksum = 0;
};

ChunkHeader ParseChunkHeader(std::span<const std::byte, ChunkHeaderSize> bytes);
void WriteChunkHeader(const ChunkHeader& header, std::span<std::byte, ChunkHeaderSize> bytes);

// Sum modulo 2^32 of the payload bytes as stored (before unscrambling).
std::uint32_t ChunkChecksum(std::span<const std::byte> payload);

// The chunk-level transform; i is the byte's index within the payload.
void ScramblePayload(std::span<std::byte> payload);    // stored = (plain ^ i) + i
void UnscramblePayload(std::span<std::byte> payload);  // plain = (stored - i) ^ i
// The same, from `stored` into `plain` (of the same size), so that the stored bytes
// can stay where they are.
void UnscramblePayload(std::span<const std::byte> stored, std::span<std::byte> plain);

// Decodes chunks; keeps its zlib state between chunks.
class ChunkDecoder {
 public:
  // `chunk` holds the chunk's T[k] bytes with the file-level layer already removed; it
  // is left as it is, so it may lie in the archive's own bytes. Writes exactly
  // out.size() bytes, which must be the block size the file expects for this chunk.
  Status Decode(std::span<const std::byte> chunk, std::span<std::byte> out);

  // Memory for a whole file's data as it is stored, for a reader that copies it out of
  // the archive before decoding it; it serves file after file.
  std::vector<std::byte>& StoredData() { return stored_; }

 private:
  Inflater inflater_;
  std::vector<std::byte> unscrambled_;  // a scrambled payload, unscrambled for its codec
  std::vector<std::byte> stored_;
};

// Encodes one block of plain bytes as a complete chunk (header and scrambled payload)
// appended to `out`. `method` is Lz77 or Zlib; a writer never emits method 0.
class ChunkEncoder {
 public:
  explicit ChunkEncoder(int zlibLevel = 6) : deflater_(zlibLevel) {}
  Status Encode(std::span<const std::byte> plain, Compression method, std::vector<std::byte>& out);

 private:
  Lz77Encoder lz77_;
  Deflater deflater_;
};

}  // namespace marrowick::archive
