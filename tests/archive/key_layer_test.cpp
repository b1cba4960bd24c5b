/*
 * Checks a mask that XORs each byte with a key byte, derived from the header key, and with the low
 * byte of its position. Parameterized cases fix the derivation; the other tests fix the mask by
 * worked bytes, by a byte-wise formula and by applying it twice.
 */
#include <gtest/gtest.h>

#include "archive/format/key_layer.h"
#include "test_support.h"

namespace marrowick::archive {
namespace {

struct KeyCase {
  std::uint32_t headerKey;
  std::uint8_t keyByte;
  bool active;
  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << "key " << c.headerKey; }
};

class KeyByteTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyByteTest, DerivesTheKeyByteAndDecidesByTheHeaderKey) {
  const KeyCase c = GetParam();
  EXPECT_EQ(KeyLayer::KeyByte(c.headerKey), c.keyByte);
  EXPECT_EQ(KeyLayer(c.headerKey).active(), c.active);
}

// The expected bytes fit the key rotated left by two: 0x7D << 2 leaves 0xF4, and 0x7D >> 6 adds 1,
// giving 0xF5.
INSTANTIATE_TEST_SUITE_P(Keys, KeyByteTest,
                         ::testing::Values(KeyCase{0, 0x00, false}, KeyCase{0x7D, 0xF5, true},
                                           KeyCase{0xAF, 0xBE, true},
                                           // R is 0, but the position term still applies.
                                           KeyCase{0x4000, 0x00, true}));

TEST(KeyLayerTest, EncodesByKeyAndPosition) {
  test::Bytes b = test::ToBytes({0x08});
  // 0x08 ^ 0xF5 ^ 0x14 is 0xE9.
  KeyLayer(0x7D).Apply(b, 0x14);
  EXPECT_EQ(b, test::ToBytes({0xE9}));

  test::Bytes positional = test::ToBytes({0x00, 0x00, 0x00});
  KeyLayer(0x4000).Apply(positional, 0x1FF);
  EXPECT_EQ(positional, test::ToBytes({0xFF, 0x00, 0x01}));
}

TEST(KeyLayerTest, MatchesTheByteWiseDefinitionAtEveryOffset) {
  const test::Bytes plain = test::RandomBytes(40, 8);
  // With 40 bytes, 247 and 249 cross a multiple of 256 inside the buffer, and 0xFFFFFFFF crosses
  // 32 bits.
  for (std::uint64_t offset : {0ull, 1ull, 20ull, 247ull, 249ull, 255ull, 256ull, 0xFFFFFFFFull}) {
    test::Bytes coded = plain;
    KeyLayer(0xAF).Apply(coded, offset);
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_EQ(coded[i], plain[i] ^ static_cast<std::byte>(0xBE ^ ((offset + i) & 0xFF))) << offset << " + " << i;
  }
}

TEST(KeyLayerTest, IsItsOwnInverse) {
  const test::Bytes plain = test::RandomBytes(1000, 7);
  test::Bytes coded = plain;
  KeyLayer(0xAF).Apply(coded, 123);
  // Without this, an Apply that changed nothing would pass.
  EXPECT_NE(coded, plain);
  KeyLayer(0xAF).Apply(coded, 123);
  EXPECT_EQ(coded, plain);
}

}  // namespace
}  // namespace marrowick::archive
