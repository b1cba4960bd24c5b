#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <vector>

#include "archive/format/content_hash.h"
#include "archive/format/lz77.h"
#include "test_support.h"

namespace marrowick::archive {
namespace {

using test::Bytes;
using test::ToBytes;

// The output size is fixed before decoding, so a stream that yields more or fewer bytes is an
// error.
Result<Bytes> Decode(const Bytes& in, std::size_t size) {
  Bytes out(size);
  if (Status s = Lz77Decode(in, out); !s) return s.error();
  return out;
}

Bytes Encode(const Bytes& in) {
  Bytes out;
  Lz77Encoder().Encode(in, out);
  return out;
}

// Flags 0x0C mark items 2 and 3 as references after the literals A and B. 0x0014 is cell 1, length
// 4 + 2 = 6: it starts at the first A and copies bytes it has itself just written, giving 2 + 6 =
// 8. Then 0x0000 ends the stream.
TEST(Lz77DecodeTest, DecodesTheSevenByteVector) {
  Result<Bytes> out = Decode(ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}), 8);
  ASSERT_TRUE(out.ok()) << out.message();
  EXPECT_EQ(test::ToString(*out), "ABABABAB");
}

TEST(Lz77DecodeTest, IgnoresBytesAfterTheEndMarker) {
  Result<Bytes> out = Decode(ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00, 0x5A}), 8);
  ASSERT_TRUE(out.ok()) << out.message();
  EXPECT_EQ(test::ToString(*out), "ABABABAB");
}

// 4097 literals fill the window past its end; a reference to cell 4095 then runs
// through cell 0 into cell 1, which hold output positions 4094, 4095 and 4096.
TEST(Lz77DecodeTest, ReferenceRunsThroughCellZeroAfterTheWindowWraps) {
  // Output position p lies in cell (p + 1) & 0xFFF, so position 4095 lands in cell 0, which can be
  // run through but not named.
  const Bytes literals = test::RandomBytes(4097, 3);
  Bytes stream;
  std::size_t flagPosition = 0;
  for (std::size_t i = 0; i < literals.size(); ++i) {
    if (i % 8 == 0) {
      // Reserves the flag byte before its eight items; 0 already means eight literals.
      flagPosition = stream.size();
      stream.push_back(std::byte{0});
    }
    stream.push_back(literals[i]);
  }
  // 4097 items leave one used slot in the last flag byte: the reference is item 1.
  stream[flagPosition] |= std::byte{0x02} | std::byte{0x04};
  // 4095 << 4 | 1 is 0xFFF1, stored low byte first, for a length of 3. With the 4097 literals that
  // makes 4100 bytes.
  const std::uint32_t v = 4095u << 4 | (3 - 2);
  stream.push_back(static_cast<std::byte>(v));
  stream.push_back(static_cast<std::byte>(v >> 8));
  stream.push_back(std::byte{0});
  stream.push_back(std::byte{0});

  Result<Bytes> out = Decode(stream, 4100);
  ASSERT_TRUE(out.ok()) << out.message();
  EXPECT_EQ((*out)[4097], literals[4094]);
  EXPECT_EQ((*out)[4098], literals[4095]);
  EXPECT_EQ((*out)[4099], literals[4096]);
}

// The format as its definition states it: a ring of 4096 cells, zeros at first, the
// write index at cell 1, each byte written to the output and to the ring. The decoder
// reads its references from the output instead; both must agree on every stream.
Result<Bytes> DecodeThroughTheRing(const Bytes& in, std::size_t size) {
  std::array<std::byte, 4096> window{};
  std::uint32_t w = 1;
  Bytes out;
  std::size_t at = 0;
  for (;;) {
    if (at >= in.size()) return Error{"ends"};
    const auto flags = static_cast<std::uint8_t>(in[at++]);
    for (int bit = 0; bit < 8; ++bit) {
      if ((flags >> bit & 1) == 0) {
        if (at >= in.size() || out.size() >= size) return Error{"literal"};
        out.push_back(window[w] = in[at++]);
        w = (w + 1) & 4095;
        continue;
      }
      if (in.size() - at < 2) return Error{"reference"};
      const std::uint32_t v = static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8;
      at += 2;
      std::uint32_t source = v >> 4;
      if (source == 0) {
        if (out.size() != size) return Error{"short"};
        return out;
      }
      const std::uint32_t length = (v & 0x0F) + 2;
      if (size - out.size() < length) return Error{"long"};
      for (std::uint32_t i = 0; i < length; ++i) {
        out.push_back(window[w] = window[source]);
        source = (source + 1) & 4095;
        w = (w + 1) & 4095;
      }
    }
  }
}

// A stream of literals (source 0 unused) and references (source 1..4095, length 2..17),
// ended by the end marker, each group of eight items after its flag byte.
struct Item {
  bool reference = false;
  std::uint32_t value = 0;  // a literal's byte, or a reference's two bytes
};
Bytes Stream(const std::vector<Item>& items) {
  Bytes stream;
  std::size_t flag = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i % 8 == 0) {
      flag = stream.size();
      stream.push_back(std::byte{0});
    }
    if (!items[i].reference) {
      stream.push_back(static_cast<std::byte>(items[i].value));
      continue;
    }
    stream[flag] |= static_cast<std::byte>(1u << (i % 8));
    stream.push_back(static_cast<std::byte>(items[i].value));
    stream.push_back(static_cast<std::byte>(items[i].value >> 8));
  }
  return stream;
}

// Streams of every kind of reference: to cells no byte has reached yet (zeros), copies
// that overlap their own output, a whole window back, past the window's wrap.
TEST(Lz77DecodeTest, DecodesAsTheRingOfCellsDoes) {
  std::mt19937 random(41);
  for (int round = 0; round < 300; ++round) {
    std::vector<Item> items;
    std::size_t plain = 0;
    const std::size_t count = 1 + random() % 3000;
    for (std::size_t n = 0; n < count; ++n) {
      if (random() % 3 != 0) {
        items.push_back({false, static_cast<std::uint32_t>(random() % 256)});
        ++plain;
        continue;
      }
      const auto w = static_cast<std::uint32_t>((plain + 1) & 4095);  // the cell written next
      std::uint32_t source = 0;
      switch (random() % 3) {
        case 0: source = (w - 1 - random() % 20) & 4095; break;  // just behind: overlapping
        case 1: source = (w + random() % 3) & 4095; break;       // a whole window back
        default: source = random() % 4096;
      }
      if (source == 0) source = 1;
      const std::uint32_t length = 2 + random() % 16;
      items.push_back({true, source << 4 | (length - 2)});
      plain += length;
    }
    items.push_back({true, 0});  // the end marker
    const Bytes stream = Stream(items);
    for (const std::size_t size : {plain, plain + 1, plain / 2}) {
      const Result<Bytes> expected = DecodeThroughTheRing(stream, size);
      const Result<Bytes> decoded = Decode(stream, size);
      ASSERT_EQ(decoded.ok(), expected.ok()) << "round " << round << ", " << size << " bytes";
      if (expected) {
        EXPECT_TRUE(*decoded == *expected) << "round " << round;
      }
    }
  }
}

struct BadStream {
  const char* what;
  Bytes stream;
  std::size_t size;
  friend void PrintTo(const BadStream& c, std::ostream* out) { *out << c.what; }
};

class Lz77DecodeRefusesTest : public ::testing::TestWithParam<BadStream> {};

TEST_P(Lz77DecodeRefusesTest, FailsCleanly) {
  const BadStream& c = GetParam();
  EXPECT_FALSE(Decode(c.stream, c.size).ok()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Lz77DecodeRefusesTest,
    ::testing::Values(BadStream{"empty input", {}, 1}, BadStream{"missing end marker", ToBytes({0x00, 0x41}), 1},
                      BadStream{"output overrun by a literal", ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}), 1},
                      BadStream{"output overrun by a reference", ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}),
                                7},
                      BadStream{"end marker too early", ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}), 9},
                      BadStream{"truncated reference", ToBytes({0x02, 0x41, 0x14}), 3},
                      BadStream{"truncated literal", ToBytes({0x00}), 1}),
    [](const auto& testCase) {
      std::string name = testCase.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Walks an encoded stream and checks what a writer must produce: references name a
// cell other than 0, reach back 1..4095 bytes, and the stream ends with the marker.
void ExpectWellFormed(const Bytes& stream, std::size_t plainSize) {
  // Counts stream bytes read and plain bytes produced; the content itself is left to the decoder.
  // An ASSERT here leaves only this function, and the caller goes on.
  std::size_t in = 0;
  std::size_t out = 0;
  bool first = true;
  for (;;) {
    ASSERT_LT(in, stream.size()) << "stream ends without its end marker";
    const auto flags = static_cast<unsigned>(stream[in++]);
    for (int bit = 0; bit < 8; ++bit) {
      if ((flags >> bit & 1) == 0) {
        ASSERT_LT(in, stream.size());
        ++in;
        ++out;
        first = false;
        continue;
      }
      ASSERT_LE(in + 2, stream.size());
      const unsigned v = static_cast<unsigned>(stream[in]) | static_cast<unsigned>(stream[in + 1]) << 8;
      in += 2;
      const unsigned cell = v >> 4;
      // A reference needs earlier output, so only the end marker of an empty input may come first.
      ASSERT_TRUE(!first || cell == 0) << "the first item must be a literal";
      if (cell == 0) {
        EXPECT_EQ(out, plainSize);
        EXPECT_EQ(in, stream.size()) << "bytes after the end marker";
        EXPECT_EQ(flags >> (bit + 1), 0u) << "unused flag bits must be 0";
        return;
      }
      // The source position q is the latest one at or before out - 1 whose cell is `cell`.
      const std::size_t q = (out - 1) - ((out - cell) & 0xFFF);
      // For the reference in the seven-byte vector, out is 2 and cell is 1: q is 1 - 1 = 0 and the
      // distance 2.
      const std::size_t distance = out - q;
      EXPECT_GE(distance, 1u);
      EXPECT_LE(distance, 4095u);
      out += (v & 0xF) + 2;
    }
  }
}

struct EncodeCase {
  const char* name;
  Bytes plain;
  friend void PrintTo(const EncodeCase& c, std::ostream* out) { *out << c.name; }
};

// Random within one period, so long matches are found mainly at multiples of it.
Bytes Periodic(std::size_t size, std::size_t period) {
  Bytes pattern = test::RandomBytes(period, static_cast<std::uint32_t>(period));
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = pattern[i % period];
  return out;
}

class Lz77RoundTripTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Lz77RoundTripTest, DecodesToTheInputAndIsWellFormed) {
  const Bytes& plain = GetParam().plain;
  const Bytes stream = Encode(plain);
  ExpectWellFormed(stream, plain.size());
  Result<Bytes> back = Decode(stream, plain.size());
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_TRUE(*back == plain);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Lz77RoundTripTest,
    ::testing::Values(EncodeCase{"Empty", {}}, EncodeCase{"OneByte", ToBytes("x")},
                      EncodeCase{"RunOfZeros", Bytes(65536)}, EncodeCase{"RunOfOnes", Bytes(70000, std::byte{1})},
                      EncodeCase{"Text64K", test::DefinitionText(65536, 1)},
                      EncodeCase{"Random64K", test::RandomBytes(65536, 2)},
                      EncodeCase{"RandomSmall", test::RandomBytes(1000, 3)},
                      // Repeats at and around the window size make the finder meet the
                      // reach limit and the unaddressable cell.
                      EncodeCase{"Period4095", Periodic(20000, 4095)}, EncodeCase{"Period4096", Periodic(20000, 4096)},
                      EncodeCase{"Period4097", Periodic(20000, 4097)}, EncodeCase{"Period3", Periodic(65536, 3)},
                      EncodeCase{"TwoBytes", ToBytes("ab")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The expected bytes also pin the choice of one overlapping match of 6 over shorter ones.
TEST(Lz77EncodeTest, EncodesTheVectorExactly) {
  EXPECT_EQ(Encode(ToBytes("ABABABAB")), ToBytes({0x0C, 0x41, 0x42, 0x14, 0x00, 0x00, 0x00}));
}

// Eight literals use up the first flag byte, so the marker needs a second one, 0x01, with only its
// lowest bit set.
TEST(Lz77EncodeTest, EndMarkerStartsANewFlagByteWhenTheLastIsFull) {
  EXPECT_EQ(Encode(ToBytes("abcdefgh")), ToBytes({0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x01, 0x00, 0x00}));
}

// A window kept from the first call would let the second refer to bytes that its own stream never
// produced.
TEST(Lz77EncodeTest, RestartsTheWindowOnEveryCall) {
  const Bytes text = test::DefinitionText(5000, 9);
  Lz77Encoder encoder;
  Bytes first;
  Bytes second;
  encoder.Encode(text, first);
  encoder.Encode(text, second);
  EXPECT_EQ(first, second);
}

// An encoder that went through inputs of every size, small ones that leave most of its
// tables alone and large ones, encodes each input exactly as a fresh encoder does.
TEST(Lz77EncodeTest, AReusedEncoderEncodesAsAFreshOne) {
  // Small sizes follow large ones, so stale table entries from a longer input would show up as a
  // different stream.
  Lz77Encoder reused;
  for (const std::size_t size : {std::size_t{1500}, std::size_t{2}, std::size_t{70000}, std::size_t{900},
                                 std::size_t{3}, std::size_t{20000}, std::size_t{1200}}) {
    const Bytes text = test::DefinitionText(size, static_cast<unsigned>(size));
    Bytes again;
    reused.Encode(text, again);
    EXPECT_EQ(again, Encode(text)) << size << " bytes";
  }
}

// The encoding of a chunk is part of what an archive holds: a save must write the same
// bytes for the same content, so a faster match finder must still choose the same
// matches. The content hashes of the encodings of texts of several shapes (definitions;
// two letters in a random run, where nearly every position has a long chain and a
// lazy choice to make; bytes of a repeating pattern), as this encoder has written them.
TEST(Lz77EncodeTest, KeepsTheEncodingItHasAlwaysWritten) {
  std::mt19937 random(41);
  Bytes twoLetters(60000);
  for (std::byte& b : twoLetters) b = static_cast<std::byte>(random() % 3 == 0 ? 'b' : 'a');
  Bytes pattern(65536);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::byte>((i * i / 7) % 251);
  const struct {
    const char* name;
    Bytes input;
    std::uint64_t hash;
  } cases[] = {
      {"a unit", test::DefinitionText(1200, 7), 8910259828022873756u},
      {"a long definition file", test::DefinitionText(65536, 3), 9383177763878645959u},
      {"two letters", twoLetters, 14072174324243082779u},
      {"a pattern", pattern, 11011270624270879851u},
  };
  for (const auto& c : cases) {
    const Bytes encoded = Encode(c.input);
    EXPECT_EQ(ContentHashOf(encoded).value, c.hash) << c.name;
  }
}

}  // namespace
}  // namespace marrowick::archive
