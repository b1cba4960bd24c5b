/*
 * Decodes a whole archive held in memory into a flat list of entries, working on a private copy of
 * the bytes. The constructor checks the header and takes the key layer off, so that all later
 * offsets index plain bytes. Walk then descends from the root record and hands each file record to
 * ReadFile, which joins the chunks that Chunk and Lz77 decode. Reads go through bounds checks
 * against the directory's end or the archive's end, and the first failure throws, so a caller gets
 * the full list or none.
 */
#include "tests/support/independent_reader.h"

#include <zlib.h>

#include <set>
#include <stdexcept>

namespace marrowick::fixtures {
namespace {

class Archive {
 public:
  explicit Archive(const std::string& stored) : bytes_(stored) {
    // The 20 header bytes must exist before the fields at 4, 8, 12 and 16 are read.
    if (bytes_.size() < 20 || bytes_.compare(0, 4, "HAPI") != 0) throw std::runtime_error("no HAPI header");
    if (U32(4) != 0x00010000) throw std::runtime_error("not version 1");
    const std::uint32_t key = U32(12);
    if (key != 0) {
      // Only the low byte of the mix is kept: key 0x41 gives 0x104 | 0x01, so r is 0x05. The byte
      // at 20 (0x14) is then XORed with 0x05 ^ 0x14 = 0x11. The header itself is not keyed, so the
      // loop starts behind it.
      const auto r = static_cast<unsigned char>((key << 2) | (key >> 6));
      for (std::size_t at = 20; at < bytes_.size(); ++at)
        bytes_[at] = static_cast<char>(static_cast<unsigned char>(bytes_[at]) ^ r ^ (at & 0xFF));
    }
    directoryEnd_ = U32(8);
    // With this bound, a position checked against directoryEnd_ also lies inside bytes_, which the
    // unchecked indexing in Walk relies on.
    if (directoryEnd_ > bytes_.size()) throw std::runtime_error("directory past the end");
  }

  // Good for one call on each Archive: visited_ keeps the root record, so a second walk would
  // throw.
  std::vector<ReadEntry> Entries() {
    std::vector<ReadEntry> entries;
    Walk(U32(16), "", 0, entries);
    return entries;
  }

 private:
  // Least significant byte first: 00 00 01 00 reads as 0x00010000.
  std::uint32_t U32(std::size_t at) const {
    if (at + 4 > bytes_.size()) throw std::runtime_error("u32 past the end");
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }
  std::uint32_t DirU32(std::size_t at) const {
    if (at + 4 > directoryEnd_) throw std::runtime_error("directory record past the block");
    return U32(at);
  }
  std::string Take(std::size_t at, std::size_t count) const {
    if (at + count > bytes_.size()) throw std::runtime_error("data past the end");
    return bytes_.substr(at, count);
  }

  void Walk(std::uint32_t record, const std::string& prefix, int depth, std::vector<ReadEntry>& out) {
    // A record reached twice is refused even without a loop, as when two folders share one record.
    if (depth > 64 || !visited_.insert(record).second) throw std::runtime_error("directory cycle or too deep");
    const std::uint32_t count = DirU32(record);
    const std::uint32_t list = DirU32(record + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      // Entries are 9 bytes: name offset, data offset, kind. The 64-bit factor keeps a large count
      // from wrapping the position back into range.
      const std::size_t entry = list + 9ull * i;
      const std::uint32_t nameAt = DirU32(entry);
      const std::uint32_t dataAt = DirU32(entry + 4);
      // The two reads above cover the first 8 bytes; this covers the kind byte.
      if (entry + 9 > directoryEnd_) throw std::runtime_error("entry past the block");
      const std::size_t nul = bytes_.find('\0', nameAt);
      if (nul == std::string::npos || nul >= directoryEnd_) throw std::runtime_error("name without its NUL");
      ReadEntry read;
      read.Path = prefix + bytes_.substr(nameAt, nul - nameAt);
      const auto kind = static_cast<unsigned char>(bytes_[entry + 8]);
      if (kind == 1) {
        read.IsDir = true;
        // Pushed before the descent, so that the folder precedes its contents.
        out.push_back(read);
        Walk(dataAt, read.Path + "\\", depth + 1, out);
      } else if (kind == 0) {
        if (dataAt + 9 > directoryEnd_) throw std::runtime_error("file record past the block");
        ReadFile(U32(dataAt), U32(dataAt + 4), static_cast<unsigned char>(bytes_[dataAt + 8]), read);
        out.push_back(read);
      } else {
        throw std::runtime_error("unknown kind");
      }
    }
  }

  void ReadFile(std::uint32_t offset, std::uint32_t size, int compression, ReadEntry& read) const {
    read.Compression = compression;
    if (compression == 0) {
      read.Content = read.Stored = Take(offset, size);
      return;
    }
    if (compression != 1 && compression != 2) throw std::runtime_error(read.Path + ": unknown compression");
    // For chunked files size is the plain length, not the stored one. A size of 70000 gives 2
    // chunks, expected to decode to 65536 and 4464 bytes; the chunks follow a table of 2 four-byte
    // sizes.
    const std::uint32_t chunks = (size + 65535) / 65536;
    std::size_t at = offset + 4ull * chunks;
    for (std::uint32_t k = 0; k < chunks; ++k) {
      const std::uint32_t chunkSize = U32(offset + 4ull * k);
      const std::string chunk = Take(at, chunkSize);
      at += chunkSize;
      const std::uint32_t expected = k + 1 < chunks ? 65536 : size - 65536 * k;
      read.Content += Chunk(chunk, expected, read.Path);
    }
    read.Stored = Take(offset, at - offset);
  }

  // Does no bounds check; Chunk makes sure of the 19 header bytes first.
  static std::uint32_t U32Of(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  }

  static std::string Chunk(const std::string& chunk, std::uint32_t expected, const std::string& path) {
    if (chunk.size() < 19 || chunk.compare(0, 4, "SQSH") != 0) throw std::runtime_error(path + ": no chunk header");
    // The chunk's own method byte picks the decoder; it is not compared with the file record's
    // compression.
    const int method = static_cast<unsigned char>(chunk[5]);
    const bool scrambled = chunk[6] != 0;
    const std::uint32_t compressed = U32Of(chunk, 7);
    const std::uint32_t plainSize = U32Of(chunk, 11);
    if (plainSize != expected || 19ull + compressed > chunk.size())
      throw std::runtime_error(path + ": bad chunk sizes");
    std::string payload = chunk.substr(19, compressed);
    // The sum covers the payload as stored, so it must be taken before the scrambling is undone.
    std::uint32_t sum = 0;
    for (const char c : payload) sum += static_cast<unsigned char>(c);
    if (sum != U32Of(chunk, 15)) throw std::runtime_error(path + ": chunk checksum");
    if (scrambled) {
      // Subtract the index, then XOR with it, modulo 256: 0x45 at index 3 becomes 0x42, then 0x41.
      for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(static_cast<unsigned char>(payload[i] - i) ^ (i & 0xFF));
    }
    std::string plain;
    if (method == 0) {
      plain = payload;
    } else if (method == 1) {
      plain = Lz77(payload, plainSize, path);
    } else if (method == 2) {
      plain.resize(plainSize);
      // In: the room in plain. Out: the bytes written, which may be fewer and are then caught by
      // the size check below.
      uLongf length = plainSize;
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, reinterpret_cast<const Bytef*>(payload.data()),
                     payload.size()) != Z_OK)
        throw std::runtime_error(path + ": zlib stream");
      plain.resize(length);
    } else {
      throw std::runtime_error(path + ": unknown chunk method");
    }
    if (plain.size() != plainSize) throw std::runtime_error(path + ": chunk decodes to another size");
    return plain;
  }

  static std::string Lz77(const std::string& in, std::uint32_t limit, const std::string& path) {
    unsigned char window[4096] = {};
    // Writing starts at cell 1, because a pair naming cell 0 marks the end of the stream.
    std::size_t w = 1;
    std::size_t at = 0;
    std::string out;
    const auto next = [&] {
      if (at >= in.size()) throw std::runtime_error(path + ": LZ77 ends early");
      return static_cast<unsigned char>(in[at++]);
    };
    const auto emit = [&](unsigned char c) {
      if (out.size() >= limit) throw std::runtime_error(path + ": LZ77 output too long");
      out += static_cast<char>(c);
      window[w] = c;
      w = (w + 1) & 0xFFF;
    };
    // The end pair is required: input that runs out without it throws, even when all the output is
    // there.
    for (;;) {
      const unsigned char flags = next();
      for (int bit = 0; bit < 8; ++bit) {
        if ((flags & (1 << bit)) == 0) {
          emit(next());
          continue;
        }
        // Read in a statement of its own so that the low byte is taken first.
        const unsigned low = next();
        const unsigned v = low | (next() << 8);
        // The upper 12 bits are an absolute window cell, not a distance back; the lower 4 are the
        // length less 2. After a first literal "A" in cell 1, the pair 13 00 means cell 1, length
        // 5.
        std::size_t cell = v >> 4;
        if (cell == 0) return out;
        for (unsigned n = (v & 0x0F) + 2; n > 0; --n) {
          // Copying byte by byte lets a match read cells it has just written: that pair yields
          // five more "A"s from one.
          emit(window[cell]);
          cell = (cell + 1) & 0xFFF;
        }
      }
    }
  }

  std::string bytes_;
  std::uint32_t directoryEnd_ = 0;
  std::set<std::uint32_t> visited_;
};

}  // namespace

std::vector<ReadEntry> ReadIndependently(const std::string& archiveBytes) { return Archive(archiveBytes).Entries(); }

}  // namespace marrowick::fixtures
