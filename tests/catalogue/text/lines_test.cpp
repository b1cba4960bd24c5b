/*
 * Pins down how SplitLines cuts an entry's bytes into lines, how FindSectionName picks a name out
 * of such lines and how StringToBuffer fills a fixed buffer. Tables of cases drive the
 * parameterized tests, and single tests cover the bounds on reading and length. Plain mode keeps a
 * line's characters up to a zero byte, while compact mode also drops semicolons and the blanks
 * before the first equals sign. All three functions share one limit: 65,535 characters fit and one
 * more raises RangeError.
 */
#include "catalogue/text/lines.h"

#include <gtest/gtest.h>

#include <string>

#include "store/tables/errors.h"
#include "tests/catalogue/case_name.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

using namespace std::string_literals;

// PFileSize follows the bytes, so a test that wants the two to disagree changes it afterwards.
// Both file names come back in the message that LineLengthTest expects.
UnPacked EntryOf(const std::string& bytes) {
  UnPacked entry;
  entry.UnpackedFile = "units\\test.fbi";
  entry.ParentFile = "/mods/test.hpi";
  entry.Data = bytes;
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  return entry;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  LineList plain;
  LineList compact;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, PlainMode) { EXPECT_EQ(SplitLines(EntryOf(GetParam().bytes), false), GetParam().plain); }

TEST_P(SplitLinesTest, CompactMode) { EXPECT_EQ(SplitLines(EntryOf(GetParam().bytes), true), GetParam().compact); }

// The views, reused from another entry as the row builder reuses them, hold the same lines.
TEST_P(SplitLinesTest, ReusedViewsMatchTheList) {
  for (const bool compact : {false, true}) {
    // Leaves four lines in the views; if the second call kept them, the Empty case would see four
    // lines instead of none.
    const UnPacked older = EntryOf("[OLDER]\r\n{\r\n\tName = older entry;\r\n}\r\n");
    const UnPacked entry = EntryOf(GetParam().bytes);  // the views point into its bytes
    LineViews views;
    SplitLines(older, compact, views);
    SplitLines(entry, compact, views);
    EXPECT_EQ(LineList(views.begin(), views.end()), compact ? GetParam().compact : GetParam().plain)
        << "compact " << compact;
  }
}

// CR LF is one line end but LF CR is two: "a\n\rb" gives "a", "" and "b". In "a\r\r\nb" the first
// CR ends "a" and the CR LF ends an empty line. Compact mode turns "\tSide = BLUE ;" into "Side=
// BLUE ", as blanks after the equals sign belong to the value. A blank that is the last byte of
// the text stays. Rows with a zero byte need the s suffix, since a plain literal would end at that
// byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SplitLinesTest,
    testing::Values(
        SplitCase{"Empty", "", {}, {}}, SplitCase{"TwoKeyLines", "a=1;\r\nb=2;", {"a=1;", "b=2;"}, {"a=1", "b=2"}},
        SplitCase{"FinalCrLfGivesNoExtraLine", "x\r\n", {"x"}, {"x"}},
        SplitCase{"BlankLines", "\r\n\r\n", {"", ""}, {"", ""}},
        SplitCase{"BlankLineBetween", "a\r\n\r\nb", {"a", "", "b"}, {"a", "", "b"}},
        SplitCase{"LfEndsALine", "a\nb", {"a", "b"}, {"a", "b"}},
        SplitCase{"CrEndsALine", "a\rb\r", {"a", "b"}, {"a", "b"}},
        SplitCase{"FinalLfGivesNoExtraLine", "x=1;\n", {"x=1;"}, {"x=1"}},
        SplitCase{"LfThenCrAreTwoLineEnds", "a\n\rb", {"a", "", "b"}, {"a", "", "b"}},
        SplitCase{"CrBeforeCrLfEndsAnEmptyLine", "a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}},
        SplitCase{"MixedLineEnds",
                  "a=1;\r\nb=2;\nc=3;\rd=4;",
                  {"a=1;", "b=2;", "c=3;", "d=4;"},
                  {"a=1", "b=2", "c=3", "d=4"}},
        SplitCase{"BlankLinesOfLf", "\n\n", {"", ""}, {"", ""}}, SplitCase{"SingleSemicolon", ";", {";"}, {""}},
        SplitCase{"TrailingBlankIsLastByte", "a ", {"a "}, {"a "}},
        SplitCase{"TrailingTabIsLastByte", "a\t", {"a\t"}, {"a\t"}},
        SplitCase{"BlanksAfterEqualsStay", "\tSide = BLUE ;", {"\tSide = BLUE ;"}, {"Side= BLUE "}},
        SplitCase{
            "OnlyFirstEqualsEndsKey", " a = b = c ;\r\n d = 1", {" a = b = c ;", " d = 1"}, {"a= b = c ", "d= 1"}},
        SplitCase{"HeaderLosesBlanks", "[Pulse Emitter]\r\n", {"[Pulse Emitter]"}, {"[PulseEmitter]"}},
        SplitCase{"TabBraceSemicolon", "\t};\r\n", {"\t};"}, {"}"}},
        SplitCase{"SemicolonsAnywhereGo", "k=a;b;\r\n", {"k=a;b;"}, {"k=ab"}},
        SplitCase{"ZeroByteCutsLine", "ab\0cd\r\nef"s, {"ab", "ef"}, {"ab", "ef"}},
        SplitCase{"ZeroByteFirst", "\0x\r\ny"s, {"", "y"}, {"", "y"}},
        SplitCase{"EqualsAfterZeroByteIsCut", "ab\0=c\r\nd=e"s, {"ab", "d=e"}, {"ab", "d=e"}},
        SplitCase{"HighBytesKept", "n=\xE9\xFF\r\n", {"n=\xE9\xFF"}, {"n=\xE9\xFF"}}),
    CaseName());

TEST(SplitLines, ReadsNoFurtherThanPFileSize) {
  UnPacked entry = EntryOf("a=1;\r\nb=2;");
  // Four bytes cover just "a=1;", so the second line must not appear although Data holds it.
  entry.PFileSize = 4;
  EXPECT_EQ(SplitLines(entry, true), LineList{"a=1"});
}

TEST(SplitLines, ReadsNoFurtherThanTheBytesHeld) {
  UnPacked entry = EntryOf("a=1");
  entry.PFileSize = 1000;
  EXPECT_EQ(SplitLines(entry, false), LineList{"a=1"});
}

// The length counts the whole line including its "k=", so it must be at least 2 or the subtraction
// in the test wraps round.
struct LengthCase {
  const char* name;
  std::size_t length;
  std::string ending;  // what follows the long line
  bool fits;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

// Pairs each length with both modes. The long lines hold no semicolon or blank, so compact mode
// drops nothing and the limit falls at the same length in both.
class LineLengthTest : public testing::TestWithParam<std::tuple<LengthCase, bool>> {};

TEST_P(LineLengthTest, LongestLineIs65535Characters) {
  const auto& [c, compact] = GetParam();
  const UnPacked entry = EntryOf("k=" + std::string(c.length - 2, 'x') + c.ending);
  if (c.fits) {
    const LineList lines = SplitLines(entry, compact);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].size(), c.length);
  } else {
    // A try block instead of EXPECT_THROW because the message is compared too: it must name the
    // entry and its parent file.
    try {
      SplitLines(entry, compact);
      FAIL() << "no error for a line of " << c.length << " characters";
    } catch (const RangeError& error) {
      EXPECT_STREQ(error.what(),
                   "Range check error: a line longer than 65,535 characters in units\\test.fbi of /mods/test.hpi");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boundary, LineLengthTest,
                         testing::Combine(testing::Values(LengthCase{"Last65535", 65535, "", true},
                                                          LengthCase{"Last65536", 65536, "", false},
                                                          LengthCase{"Ended65535", 65535, "\r\nnext", true},
                                                          LengthCase{"Ended65536", 65536, "\r\nnext", false},
                                                          LengthCase{"EndedByLf65535", 65535, "\nnext", true},
                                                          LengthCase{"EndedByCr65536", 65536, "\rnext", false},
                                                          LengthCase{"Far", 200000, "", false}),
                                          testing::Bool()),
                         [](const auto& p) {
                           // Both modes share a case name, so the mode is added to keep the test
                           // names unique: "Last65535" becomes "Last65535Compact" and
                           // "Last65535Plain".
                           return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "Compact" : "Plain");
                         });

TEST(SplitLines, DroppedCharactersDoNotCountTowardsTheLimit) {
  // 65535 kept characters plus a trailing ";" that compact mode drops.
  const UnPacked entry = EntryOf("k=" + std::string(65533, 'x') + ";\r\n");
  EXPECT_EQ(SplitLines(entry, true).at(0).size(), 65535u);
  EXPECT_THROW(SplitLines(entry, false), RangeError);
}

// A large file whose lines end in LF alone is many short lines, not one too long.
TEST(SplitLines, LargeLfOnlyFileIsItsLines) {
  std::string bytes;
  while (bytes.size() < 80000) bytes += "Key=Value;\n";
  for (const bool compact : {false, true}) {
    const LineList lines = SplitLines(EntryOf(bytes), compact);
    // Each line takes 11 bytes, so the loop stops at 80,003 bytes and 7,273 lines, and the
    // division leaves no remainder.
    EXPECT_EQ(lines.size(), bytes.size() / 11);
    EXPECT_EQ(lines.back(), compact ? "Key=Value" : "Key=Value;");
  }
}

struct SectionCase {
  const char* name;
  LineList lines;
  std::string section;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class FindSectionNameTest : public testing::TestWithParam<SectionCase> {};

TEST_P(FindSectionNameTest, FirstBracketedLine) { EXPECT_EQ(FindSectionName(GetParam().lines), GetParam().section); }

// A header needs "[" as its first character and "]" as its last, so "[X] " and " [X]" do not
// count, while "[a]b]" gives "a]b". "[]" does count: the search ends there with an empty name and
// does not go on to "[X]".
INSTANTIATE_TEST_SUITE_P(
    Lines, FindSectionNameTest,
    testing::Values(SectionCase{"FirstOfTwo", {"//x", "[ALPHA]", "[BETA]"}, "ALPHA"},
                    SectionCase{"EmptyNameStops", {"[]", "[X]"}, ""}, SectionCase{"TrailingBlank", {"[X] "}, ""},
                    SectionCase{"LeadingBlank", {" [X]"}, ""}, SectionCase{"LoneOpening", {"["}, ""},
                    SectionCase{"LoneClosing", {"]"}, ""}, SectionCase{"EmptyLineSkipped", {"", "[X]"}, "X"},
                    SectionCase{"InnerBrackets", {"[a]b]"}, "a]b"}, SectionCase{"NoLines", {}, ""},
                    SectionCase{"NoHeader", {"ID=1", "}"}, ""}),
    CaseName());

TEST(FindSectionName, LineTooLongForABufferIsARangeError) {
  // The limit holds for lines that are no header too: the long first line throws although "[X]"
  // follows.
  EXPECT_THROW(FindSectionName({std::string(65536, 'x'), "[X]"}), RangeError);
  EXPECT_EQ(FindSectionName({std::string(65535, 'x'), "[X]"}), "X");
}

TEST(StringToBuffer, CopiesTextAndTerminator) {
  CharBuffer buffer;
  buffer.fill('#');
  StringToBuffer("", buffer);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], '#');

  StringToBuffer("ab\xE9", buffer);
  EXPECT_EQ(buffer[0], 'a');
  // Holds only if the buffer's elements are unsigned; a signed char would compare as -23.
  EXPECT_EQ(buffer[2], 0xE9);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(buffer[4], '#');
}

TEST(StringToBuffer, HoldsAtMost65535Characters) {
  CharBuffer buffer;
  buffer.fill('#');
  StringToBuffer(std::string(65535, 'x'), buffer);
  EXPECT_EQ(buffer[65534], 'x');
  EXPECT_EQ(buffer[65535], 0);

  // Clears the 'x' characters of the first call, without which the last check could not tell
  // whether anything was copied.
  buffer.fill('#');
  EXPECT_THROW(StringToBuffer(std::string(65536, 'x'), buffer), RangeError);
  EXPECT_EQ(buffer[0], '#') << "nothing is copied before the error";
}

}  // namespace
}  // namespace marrowick
