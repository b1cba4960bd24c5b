// The content hash: CRC-32 and Adler-32 of the plain bytes side by side, as the known
// values of both checks give them, and its text form both ways.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "archive/format/content_hash.h"

namespace marrowick::archive {
namespace {

struct KnownHash {
  const char* name;
  std::string content;
  std::string hex;  // CRC-32 (as gzip has it) then Adler-32 (as zlib has it)
};

void PrintTo(const KnownHash& known, std::ostream* out) { *out << known.name; }

class ContentHashValueTest : public ::testing::TestWithParam<KnownHash> {};

TEST_P(ContentHashValueTest, IsTheCrc32ThenTheAdler32OfTheBytes) {
  const ContentHash hash = ContentHashOf(std::as_bytes(std::span(GetParam().content)));
  EXPECT_EQ(hash.Hex(), GetParam().hex);
  EXPECT_EQ(ContentHash::FromHex(GetParam().hex), hash);
}

INSTANTIATE_TEST_SUITE_P(
    Known, ContentHashValueTest,
    ::testing::Values(KnownHash{"Empty", "", "0000000000000001"}, KnownHash{"Abc", "abc", "352441c2024d0127"},
                      KnownHash{"Pangram", "The quick brown fox jumps over the lazy dog", "414fa3395bdc0fda"},
                      // A NUL byte counts, for the length it adds as much as for its value.
                      KnownHash{"LeadingNul", std::string("\0abc", 4), "eb2147cc024e0127"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct HashText {
  const char* name;
  std::string text;
  std::optional<std::uint64_t> value;
};

void PrintTo(const HashText& text, std::ostream* out) { *out << text.name; }

class ContentHashTextTest : public ::testing::TestWithParam<HashText> {};

TEST_P(ContentHashTextTest, ReadsSixteenHexadecimalDigitsAndNothingElse) {
  const std::optional<ContentHash> hash = ContentHash::FromHex(GetParam().text);
  ASSERT_EQ(hash.has_value(), GetParam().value.has_value());
  if (hash) {
    EXPECT_EQ(hash->value, *GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ContentHashTextTest,
    ::testing::Values(HashText{"LowerCase", "352441c2024d0127", 0x352441c2024d0127u},
                      HashText{"UpperCase", "352441C2024D0127", 0x352441c2024d0127u},
                      HashText{"AllOnes", "ffffffffffffffff", 0xffffffffffffffffu}, HashText{"Empty", "", std::nullopt},
                      HashText{"TooShort", "352441c2024d012", std::nullopt},
                      HashText{"TooLong", "352441c2024d01270", std::nullopt},
                      HashText{"Prefix", "0x52441c2024d0127", std::nullopt},
                      HashText{"Sign", "+52441c2024d0127", std::nullopt},
                      HashText{"Blank", " 52441c2024d0127", std::nullopt},
                      HashText{"NotHex", "352441c2024d012g", std::nullopt}, HashText{"Word", "none", std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace marrowick::archive
