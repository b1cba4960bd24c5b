#include "catalogue/text/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

struct BytesCase {
  std::string name;
  std::string text;
  std::string bytes;                              // when every character fits a byte
  std::optional<UnwritableCharacter> unwritable;  // else the first that does not
};

std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

class DefinitionBytesTest : public testing::TestWithParam<BytesCase> {};

TEST_P(DefinitionBytesTest, ReadsUtf8AsTheBytesOfItsCharacters) {
  const DefinitionBytes read = DefinitionBytesOf(GetParam().text);
  EXPECT_EQ(read.Bytes, GetParam().bytes);
  EXPECT_EQ(read.Unwritable, GetParam().unwritable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionBytesTest,
    testing::Values(
        BytesCase{"AsciiAsItIs", "VELSCOUT,Side=VEL;\r\n", "VELSCOUT,Side=VEL;\r\n", std::nullopt},
        BytesCase{"Utf8GivesLatin1Bytes", "P\xC3\xA2le Rat \xC3\xBF\xC2\x80", "P\xE2le Rat \xFF\x80", std::nullopt},
        BytesCase{"ANulByteIsACharacter", std::string("a\0\xC3\xA9", 4), std::string("a\0\xE9", 3), std::nullopt},
        // Not UTF-8: bytes already, whatever code page they are in.
        BytesCase{"Latin1BytesStay", "P\xE2le Rat", "P\xE2le Rat", std::nullopt},
        BytesCase{"AnOverlongFormIsNoUtf8", "a\xC0\x80", "a\xC0\x80", std::nullopt},
        BytesCase{"ACutSequenceAtTheEnd", "caf\xC3", "caf\xC3", std::nullopt},
        // A text is UTF-8 only as a whole: a later byte that is not makes the euro sign
        // three bytes of a code page.
        BytesCase{"ValidUtf8ThenABadByte", "\xE2\x82\xAC and \xE9", "\xE2\x82\xAC and \xE9", std::nullopt},
        // The first character beyond U+00FF, where it stands: CR LF, LF and CR each end
        // one line; columns count characters, not bytes.
        BytesCase{"TheEuroSignOnTheSecondLine", "a,b\r\n\xC3\xA9,\xE2\x82\xAC,\xE2\x82\xAC", "",
                  UnwritableCharacter{2, 3, 0x20AC, "\xE2\x82\xAC"}},
        BytesCase{"LfAndCrAlone", "a\nb\rc\r\n\r\nxy\xF0\x9F\x98\x80", "",
                  UnwritableCharacter{5, 3, 0x1F600, "\xF0\x9F\x98\x80"}},
        // Far into a text, past many bufferfuls of its reading.
        BytesCase{"ABadByteFarIn", Lines(9000, "\xE2\x82\xAC\r\n") + "\xE9", Lines(9000, "\xE2\x82\xAC\r\n") + "\xE9",
                  std::nullopt},
        BytesCase{"AnUnwritableCharacterFarIn", Lines(9000, "\xC3\xA9\xC3\xA2\r\n") + "ab\xE2\x82\xAC", "",
                  UnwritableCharacter{9001, 3, 0x20AC, "\xE2\x82\xAC"}}),
    testing_support::CaseName());

TEST(TextEncoding, NamesACharacterByItsCodePoint) {
  EXPECT_EQ(CharacterName({1, 1, 0x20AC, "\xE2\x82\xAC"}), "'\xE2\x82\xAC' (U+20AC)");
  EXPECT_EQ(CharacterName({1, 1, 0x1F600, "\xF0\x9F\x98\x80"}), "'\xF0\x9F\x98\x80' (U+1F600)");
}

TEST(TextEncoding, EveryByteIsItsLatin1Character) {
  std::string bytes;
  std::string utf8;
  for (int b = 0; b < 256; ++b) {
    bytes += static_cast<char>(b);
    AppendLatin1AsUtf8(utf8, static_cast<char>(b));
  }
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_EQ(DefinitionBytesOf(utf8).Bytes, bytes);
}

}  // namespace
}  // namespace marrowick
