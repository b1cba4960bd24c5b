/*
 * Checks how one archive chunk is laid out, scrambled, summed, compressed and decoded. Test chunks
 * are built by hand: MakeChunk turns a header and a plain payload into stored bytes, and
 * DecodeChunk runs them through ChunkDecoder into a buffer of the size the caller expects. Good
 * and bad chunks share these two helpers, so a refused case differs from a working one by a single
 * deliberate defect. Later tests run ChunkEncoder, Deflater and Inflater, and compare their
 * streams with those of zlib in both directions.
 */
#include <gtest/gtest.h>

#include <functional>

#include <zlib.h>

#include "archive/format/byte_order.h"
#include "archive/format/chunk.h"
#include "test_support.h"

namespace marrowick::archive {
namespace {

using test::Bytes;
using test::ToBytes;

// Each stored byte is (plain ^ index) + index, modulo 256. At index 3, 0x14 ^ 3 is 0x17, and
// adding 3 gives 0x1A; at index 4, 0 becomes 4 + 4 = 0x08. The checksum is the plain sum of the
// scrambled bytes, here 0xC7, so it has to be taken before unscrambling.
TEST(ChunkScrambleTest, ScramblesTheVectorAndSumsItsChecksum) {
  Bytes payload = ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00});
  ScramblePayload(payload);
  EXPECT_EQ(payload, ToBytes({0x0C, 0x41, 0x42, 0x1A, 0x08, 0x0A, 0x0C}));
  EXPECT_EQ(ChunkChecksum(payload), 0xC7u);
  UnscramblePayload(payload);
  EXPECT_EQ(payload, ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}));
}

// The transforms work on eight bytes at a time; check them against the byte-wise
// definitions over every length up to a few words and across index 255 to 256.
TEST(ChunkScrambleTest, MatchesTheByteWiseDefinitions) {
  for (std::size_t size : {0, 1, 7, 8, 9, 15, 16, 17, 255, 256, 257, 300, 1031}) {
    const Bytes stored = test::RandomBytes(size, static_cast<std::uint32_t>(size));
    std::uint32_t sum = 0;
    Bytes plain(size);
    for (std::size_t i = 0; i < size; ++i) {
      const auto b = static_cast<std::uint8_t>(stored[i]);
      sum += b;
      // The index counts modulo 256, so the byte at 256 is treated like the one at 0 and stays
      // unchanged. The subtraction comes before the XOR, the reverse of scrambling.
      plain[i] = static_cast<std::byte>(static_cast<std::uint8_t>(b - i) ^ static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(ChunkChecksum(stored), sum) << size;
    Bytes b = stored;
    UnscramblePayload(b);
    EXPECT_EQ(b, plain) << size;
    ScramblePayload(b);
    EXPECT_EQ(b, stored) << size;
  }
  // The sum is 25,500,000, which would wrap if any part of it were gathered in too few bits.
  EXPECT_EQ(ChunkChecksum(Bytes(100000, std::byte{0xFF})), 100000u * 0xFF);
}

TEST(ChunkScrambleTest, RoundTripsOverMoreThan256Bytes) {
  const Bytes plain = test::RandomBytes(1000, 5);
  Bytes b = plain;
  ScramblePayload(b);
  UnscramblePayload(b);
  EXPECT_EQ(b, plain);
}

// A chunk as a writer lays it out, from a header and an unscrambled payload.
Bytes MakeChunk(ChunkHeader header, Bytes payload) {
  // Scrambling comes first because the checksum covers the payload as stored. The size and
  // checksum in the given header are overwritten, while the method and decompressed size stay as
  // the caller set them, so a case can make those two lie.
  if (header.scrambled) ScramblePayload(payload);
  header.compressedSize = static_cast<std::uint32_t>(payload.size());
  header.checksum = ChunkChecksum(payload);
  Bytes chunk(ChunkHeaderSize);
  WriteChunkHeader(header, std::span<std::byte, ChunkHeaderSize>(chunk.data(), ChunkHeaderSize));
  chunk.insert(chunk.end(), payload.begin(), payload.end());
  return chunk;
}

// Sets only what the cases vary; MakeChunk fills in the compressed size and checksum.
ChunkHeader Header(std::uint8_t method, std::uint32_t size, std::uint8_t scrambled = 1) {
  ChunkHeader h;
  h.method = method;
  h.decompressedSize = size;
  h.scrambled = scrambled;
  return h;
}

// The output size is the caller's own expectation, independent of the header's decompressed size,
// so a test can make the two disagree.
Result<Bytes> DecodeChunk(Bytes chunk, std::size_t size) {
  Bytes out(size);
  ChunkDecoder decoder;
  if (Status s = decoder.Decode(chunk, out); !s) return s.error();
  return out;
}

// The sign and range of windowBits choose the wrapper: 15 gives a zlib stream, -15 raw deflate
// without header or trailer, and 31 (15 + 16) gzip.
Bytes ZlibStream(const Bytes& plain, int windowBits) {
  // Zeroed allocator fields make zlib use its default allocator; they must be set before
  // deflateInit2.
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&s, static_cast<uLong>(plain.size())) + 32);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<std::byte*>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  // One call with Z_FINISH is enough because the buffer is at least deflateBound long.
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

const Bytes kPlain = ToBytes("ABABABAB");
// The LZ77 form of kPlain, the same seven bytes as in the first test, so its scrambled checksum is
// 0xC7.
const Bytes kLz77 = ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00});

struct GoodChunk {
  // Also the test's name suffix, so it must be unique in the suite and hold only letters, digits
  // or underscores.
  const char* name;
  Bytes chunk;
  friend void PrintTo(const GoodChunk& c, std::ostream* out) { *out << c.name; }
};

class ChunkDecodeTest : public ::testing::TestWithParam<GoodChunk> {};

TEST_P(ChunkDecodeTest, Decodes) {
  Result<Bytes> out = DecodeChunk(GetParam().chunk, kPlain.size());
  ASSERT_TRUE(out.ok()) << out.message();
  EXPECT_EQ(*out, kPlain);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ChunkDecodeTest,
                         ::testing::Values(GoodChunk{"Lz77Scrambled", MakeChunk(Header(1, 8), kLz77)},
                                           GoodChunk{"Lz77Plain", MakeChunk(Header(1, 8, 0), kLz77)},
                                           GoodChunk{"ZlibScrambled", MakeChunk(Header(2, 8), ZlibStream(kPlain, 15))},
                                           GoodChunk{"ZlibPlain", MakeChunk(Header(2, 8, 0), ZlibStream(kPlain, 15))},
                                           GoodChunk{"StoredMethod0", MakeChunk(Header(0, 8), kPlain)}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct BadChunk {
  const char* name;
  // Called in the test body, so the chunk is built when its test runs.
  std::function<Bytes()> make;
  friend void PrintTo(const BadChunk& c, std::ostream* out) { *out << c.name; }
};

class ChunkRefusedTest : public ::testing::TestWithParam<BadChunk> {};

TEST_P(ChunkRefusedTest, FailsCleanly) { EXPECT_FALSE(DecodeChunk(GetParam().make(), kPlain.size()).ok()); }

// Overwrites four bytes of a finished chunk: the marker at 0, the compressed size at 7 or the
// checksum at 15. The checksum covers only the payload, so it still matches after a patch to
// another header field.
Bytes Patched(Bytes chunk, std::size_t at, std::uint32_t value) {
  StoreU32(chunk.data() + at, value);
  return chunk;
}

// Cases without Patched carry a correct checksum over their bad payload, so the refusal has to
// come from a later or different check. ChecksumMismatch is one below the true 0xC7.
// CompressedSizePastChunk claims 8 bytes where 7 follow, and 0xFFFFFFF0 plus the 19-byte header
// would wrap to 3 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkRefusedTest,
    ::testing::Values(
        BadChunk{"ChecksumMismatch", [] { return Patched(MakeChunk(Header(1, 8), kLz77), 15, 0xC6); }},
        BadChunk{"ZeroChecksum", [] { return Patched(MakeChunk(Header(1, 8), kLz77), 15, 0); }},
        BadChunk{"WrongMarker", [] { return Patched(MakeChunk(Header(1, 8), kLz77), 0, 0x48535152); }},
        BadChunk{"CompressedSizePastChunk", [] { return Patched(MakeChunk(Header(1, 8), kLz77), 7, 8); }},
        BadChunk{"HugeCompressedSize", [] { return Patched(MakeChunk(Header(1, 8), kLz77), 7, 0xFFFFFFF0); }},
        BadChunk{"DecompressedSizeWrong", [] { return MakeChunk(Header(1, 7), kLz77); }},
        BadChunk{"ShorterThanHeader", [] { return Bytes(18); }},
        BadChunk{"Method3", [] { return MakeChunk(Header(3, 8), kLz77); }},
        BadChunk{"Method0SizeDiffers", [] { return MakeChunk(Header(0, 8), ToBytes("ABABABA")); }},
        BadChunk{"RawDeflatePayload", [] { return MakeChunk(Header(2, 8), ZlibStream(kPlain, -15)); }},
        BadChunk{"GzipPayload", [] { return MakeChunk(Header(2, 8), ZlibStream(kPlain, 31)); }},
        BadChunk{"ZlibStreamTooLong", [] { return MakeChunk(Header(2, 8), ZlibStream(ToBytes("ABABABABA"), 15)); }},
        BadChunk{"ZlibStreamCut",
                 [] {
                   Bytes z = ZlibStream(kPlain, 15);
                   // Drops the Adler-32 trailer that ends a zlib stream. The compressed data is
                   // all there, so the decoder must insist on the trailer too.
                   z.resize(z.size() - 4);
                   return MakeChunk(Header(2, 8), z);
                 }},
        BadChunk{"Lz77Garbage",
                 [] {
                   return MakeChunk(Header(1, 8), ToBytes({0xFF, 0x01}));
                 }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ChunkEncodeTest, WritesAScrambledChunkThatDecodes) {
  const Bytes plain = test::DefinitionText(65536, 4);
  for (Compression method : {Compression::Lz77, Compression::Zlib}) {
    Bytes chunk;
    ASSERT_TRUE(ChunkEncoder().Encode(plain, method, chunk).ok());
    const ChunkHeader h = ParseChunkHeader(std::span<const std::byte, ChunkHeaderSize>(chunk.data(), ChunkHeaderSize));
    EXPECT_EQ(h.marker, ChunkMarker);
    EXPECT_EQ(h.version, 2);
    EXPECT_EQ(h.method, static_cast<std::uint8_t>(method));
    EXPECT_EQ(h.scrambled, 1);
    // The chunk is exactly one header and its payload, with nothing after.
    EXPECT_EQ(h.compressedSize + ChunkHeaderSize, chunk.size());
    EXPECT_EQ(h.decompressedSize, plain.size());
    Result<Bytes> back = DecodeChunk(chunk, plain.size());
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_TRUE(*back == plain);
  }
}

// The zlib chunks that Marrowick writes are read by zlib itself, and chunks that zlib
// wrote (every archive written before, and other tools' archives) are read by
// Marrowick: at every level, for text, for data that does not compress, and for the
// sizes at the edges of a chunk.
struct ZlibCase {
  const char* name;
  Bytes plain;
  friend void PrintTo(const ZlibCase& c, std::ostream* out) { *out << c.name; }
};

class ZlibInteropTest : public ::testing::TestWithParam<ZlibCase> {};

TEST_P(ZlibInteropTest, OurStreamsInflateWithZlib) {
  const Bytes& plain = GetParam().plain;
  for (int level : {-1, 0, 1, 6, 9}) {
    Bytes stream;
    ASSERT_TRUE(Deflater(level).Deflate(plain, stream).ok()) << level;
    // The spare byte keeps the buffer non-empty for the Empty case and lets a stream that yields
    // one byte too many show in the length.
    Bytes back(plain.size() + 1);
    // Holds the buffer's capacity going in and the number of bytes written coming out.
    uLongf length = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &length, reinterpret_cast<const Bytef*>(stream.data()),
                         static_cast<uLong>(stream.size())),
              Z_OK)
        << level;
    back.resize(length);
    EXPECT_TRUE(back == plain) << level;
  }
}

TEST_P(ZlibInteropTest, ZlibStreamsInflateWithOurs) {
  const Bytes& plain = GetParam().plain;
  for (int level : {0, 1, 6, 9}) {
    uLongf length = compressBound(static_cast<uLong>(plain.size()));
    Bytes stream(length);
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(plain.data()),
                        static_cast<uLong>(plain.size()), level),
              Z_OK);
    stream.resize(length);
    // Exactly the plain size, so the Empty case inflates into an empty buffer and must still
    // succeed.
    Bytes back(plain.size());
    ASSERT_TRUE(Inflater().Inflate(stream, back).ok()) << level;
    EXPECT_TRUE(back == plain) << level;
  }
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZlibInteropTest,
                         ::testing::Values(ZlibCase{"Empty", {}}, ZlibCase{"OneByte", ToBytes("A")},
                                           ZlibCase{"FullTextChunk", test::DefinitionText(65536, 7)},
                                           ZlibCase{"RandomFullChunk", test::RandomBytes(65536, 8)},
                                           ZlibCase{"OddTail", test::DefinitionText(12345, 9)}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Levels run from -1 to 9. Constructing a Deflater with 10 reports nothing; the error comes from
// Deflate, which leaves the output empty.
TEST(ZlibCodecTest, RefusesALevelZlibDoesNotHave) {
  Bytes stream;
  EXPECT_FALSE(Deflater(10).Deflate(kPlain, stream).ok());
  EXPECT_TRUE(stream.empty());
}

// Reading and writing differ here: a method 0 chunk decodes, as StoredMethod0 shows, but the
// encoder refuses to make one and leaves the output empty.
TEST(ChunkEncodeTest, RefusesToWriteMethod0) {
  Bytes chunk;
  EXPECT_FALSE(ChunkEncoder().Encode(kPlain, Compression::Stored, chunk).ok());
  EXPECT_TRUE(chunk.empty());
}

}  // namespace
}  // namespace marrowick::archive
