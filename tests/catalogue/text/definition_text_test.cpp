#include "catalogue/text/definition_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/catalogue/case_name.h"
#include "tests/support/line_end_variants.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

UnPacked EntryOf(const std::string& bytes) {
  UnPacked entry;
  entry.UnpackedFile = "weapons\\VELGUNS.TDF";
  entry.ParentFile = "/mods/velmod.ufo";
  entry.Data = bytes;
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  return entry;
}

// A statement in one line of text: "H name", "{", "}", "A key=value", "O text", each
// followed by "@line" and, where it is not 0, ":depth".
std::string Brief(const Statement& statement) {
  std::string text;
  switch (statement.Kind) {
    case StatementKind::Header: text = "H " + std::string(statement.Key); break;
    case StatementKind::Open: text = "{"; break;
    case StatementKind::Close: text = "}"; break;
    case StatementKind::Assignment:
      text = "A " + std::string(statement.Key) + "=" + std::string(statement.Value);
      break;
    case StatementKind::Other: text = "O " + std::string(statement.Key); break;
  }
  text += "@" + std::to_string(statement.Line);
  if (statement.Depth != 0) text += ":" + std::to_string(statement.Depth);
  return text;
}

std::vector<std::string> Read(const std::string& bytes) {
  const UnPacked entry = EntryOf(bytes);
  DefinitionText text;
  EXPECT_TRUE(ReadDefinitionText(entry, text).ok());
  std::vector<std::string> briefs;
  for (const Statement& statement : text.Statements()) briefs.push_back(Brief(statement));
  return briefs;
}

struct ReadingCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> statements;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ReadingTest : public testing::TestWithParam<ReadingCase> {};

// Each case is read as written (CR LF, and whatever else it holds) and with each of its
// CR LF turned into LF and into CR: the same statements on the same lines.
TEST_P(ReadingTest, GivesTheStatementsTheGameReads) {
  for (const fixtures::LineEndVariant& lineEnd : fixtures::LineEndVariants) {
    EXPECT_EQ(Read(fixtures::WithLineEnd(GetParam().bytes, lineEnd.Bytes)), GetParam().statements) << lineEnd.Name;
  }
}

// The same reading line by line, every line cut out by the Edit Page's plain split and
// read by the general rules: what the entry's reading must give.
std::vector<std::string> ReadLineByLine(const std::string& bytes) {
  const UnPacked entry = EntryOf(bytes);
  LineViews lines;
  SplitLines(entry, false, lines);
  LineReader general(false);
  std::vector<Statement> statements;
  std::string texts(bytes.size(), '\0');
  char* out = texts.data();
  bool inside = false;
  std::int32_t number = 0;
  for (const std::string_view line : lines) inside = general.Read(line, inside, number++, statements, out);
  std::vector<std::string> briefs;
  std::int32_t depth = 0;
  for (Statement& statement : statements) {
    if (statement.Kind == StatementKind::Close) depth = std::max(depth - 1, 0);
    statement.Depth = depth;
    if (statement.Kind == StatementKind::Open) ++depth;
    briefs.push_back(Brief(statement));
  }
  return briefs;
}

TEST_P(ReadingTest, ReadsTheEntryAsItsLinesOneByOne) {
  for (const fixtures::LineEndVariant& lineEnd : fixtures::LineEndVariants) {
    const std::string bytes = fixtures::WithLineEnd(GetParam().bytes, lineEnd.Bytes);
    EXPECT_EQ(Read(bytes), ReadLineByLine(bytes)) << lineEnd.Name;
  }
}

// Each line of bytes reads the same with the shortcut and without it, down to where
// each part and comment stands.
void ShortcutAgrees(const std::string& bytes) {
  const UnPacked entry = EntryOf(bytes);  // the lines look into its bytes
  LineViews lines;
  SplitLines(entry, false, lines);
  LineReader shortcut;
  LineReader general(false);
  bool inside = false;
  for (const std::string_view line : lines) {
    std::vector<Statement> fast, slow;
    std::vector<LineSpan> fastComments, slowComments;
    std::string fastTexts(line.size(), '\0'), slowTexts(line.size(), '\0');
    char* fastOut = fastTexts.data();
    char* slowOut = slowTexts.data();
    const bool next = shortcut.Read(line, inside, 0, fast, fastOut, &fastComments);
    EXPECT_EQ(general.Read(line, inside, 0, slow, slowOut, &slowComments), next);
    inside = next;
    ASSERT_EQ(fast.size(), slow.size()) << line;
    EXPECT_EQ(fastComments, slowComments) << line;
    for (std::size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(Brief(fast[i]), Brief(slow[i])) << line;
      EXPECT_EQ(fast[i].Span, slow[i].Span) << line;
      EXPECT_EQ(fast[i].KeySpan, slow[i].KeySpan) << line;
      EXPECT_EQ(fast[i].ValueSpan, slow[i].ValueSpan) << line;
    }
  }
}

// Common lines are read by a shortcut, which must give what the general rules give.
TEST_P(ReadingTest, ShortcutAgreesWithTheGeneralRules) {
  for (const fixtures::LineEndVariant& lineEnd : fixtures::LineEndVariants) {
    SCOPED_TRACE(lineEnd.Name);
    ShortcutAgrees(fixtures::WithLineEnd(GetParam().bytes, lineEnd.Bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Text, ReadingTest,
    testing::Values(
        // What the compact lines of the tables always read.
        ReadingCase{"PlainSection",
                    "[VEL_PULSE]\r\n\t{\r\n\tID=41;\r\n\tname=Pulse Emitter;\r\n\t}\r\n",
                    {"H VEL_PULSE@0", "{@1", "A ID=41@2:1", "A name=Pulse Emitter@3:1", "}@4"}},
        ReadingCase{"BlanksBeforeEqualsAndTheSemicolonGoAndAfterEqualsStay",
                    "\tSide = VEL ;\r\n  Build Cost\tMetal= 44;\r\n",
                    {"A Side= VEL@0", "A BuildCostMetal= 44@1"}},
        // A value ends at its ";"; what follows is the next statement.
        ReadingCase{"ASemicolonEndsTheStatement", "a=1;;\r\n;\r\nname=a;b;\r\n", {"A a=1@0", "A name=a@2", "O b@2"}},
        ReadingCase{"BlanksAfterTheSemicolonAreNothing",
                    "\tBuilder=0;" + std::string(40, ' ') + "\r\n\t\tdefault=155;\t\t\r\n\tID=3; ;\t; \r\n",
                    {"A Builder=0@0", "A default=155@1", "A ID=3@2"}},
        ReadingCase{"TwoStatementsOnALine",
                    "a=1; b=2;\r\n\tID=3;name=Arc Mortar ; // both\r\nc=4;d=\r\n",
                    {"A a=1@0", "A b=2@0", "A ID=3@1", "A name=Arc Mortar@1", "A c=4@2", "A d=@2"}},
        ReadingCase{"AValueWithoutSemicolonEndsAtTheLineEnd",
                    "Range=230  \r\nName=Arc Mortar\t\r\nSide=\t \r\n",
                    {"A Range=230@0", "A Name=Arc Mortar@1", "A Side=@2"}},
        ReadingCase{"TheFirstEqualsSignEndsTheKey", "a = b = c ;\r\n", {"A a= b = c@0"}},
        ReadingCase{"KeysKeepTheirCase",
                    "BUILDCOSTENERGY=5;\r\nbuildcostenergy=6;\r\n",
                    {"A BUILDCOSTENERGY=5@0", "A buildcostenergy=6@1"}},
        ReadingCase{"HeaderLosesItsBlanks", "[Light Laser]\r\n [X] \r\n", {"H LightLaser@0", "H X@1"}},
        ReadingCase{"Latin1BytesStayBytes", "Name=Sp\xE4hwagen \xA9;\r\n", {"A Name=Sp\xE4hwagen \xA9@0"}},
        // CR LF, LF and CR each end a line, mixed in one file too.
        ReadingCase{"EveryLineEndEndsALine", "a=1\n2;\r\nb=3\r", {"A a=1@0", "O 2@1", "A b=3@2"}},
        ReadingCase{"MixedLineEnds",
                    "[VEL_PULSE]\r\n{\nID=41;\rname=Pulse;\n\r\n}\n",
                    {"H VEL_PULSE@0", "{@1", "A ID=41@2:1", "A name=Pulse@3:1", "}@5"}},
        ReadingCase{"LfThenCrAreTwoLineEnds", "a=1;\n\rb=2;\n", {"A a=1@0", "A b=2@2"}},
        // Comments belong to nothing.
        ReadingCase{"TrailingLineComment", "BuildCostEnergy=21684;//14456//15050\r\n", {"A BuildCostEnergy=21684@0"}},
        ReadingCase{"BlanksBeforeACommentAreNotTheValue",
                    "\tRange = 230 ;   // was 250\r\n\tName=Arc Mortar // old\r\n",
                    {"A Range= 230@0", "A Name=Arc Mortar@1"}},
        ReadingCase{"WholeLineComments", "// [VEL_OLD]\r\n//ID=12;\r\n   // note\r\n", {}},
        ReadingCase{"BlockCommentAroundASection",
                    "/*\r\n[VEL_OLD]\r\n{\r\nID=12;\r\n}\r\n*/\r\n[VEL_NEW]\r\n{\r\nID=13;\r\n}\r\n",
                    {"H VEL_NEW@6", "{@7", "A ID=13@8:1", "}@9"}},
        ReadingCase{"BlockCommentInsideALine",
                    "ID=/*was 12*/214;\r\nRange=230/* long */;\r\n/* a */ b=1; /* c */\r\n",
                    {"A ID=214@0", "A Range=230@1", "A b=1@2"}},
        ReadingCase{"BlockCommentEndsMidLine", "/* old\r\nID=12; */ ID=13;\r\n", {"A ID=13@1"}},
        ReadingCase{"SlashStarSlashDoesNotClose", "/*/ x=1;\r\ny=2;\r\n*/z=3;\r\n", {"A z=3@2"}},
        ReadingCase{"LineCommentInsideABlockComment", "/* // */ a=1;\r\n", {"A a=1@0"}},
        ReadingCase{"StrayCloseOfACommentIsText", "a=1*/2;\r\n", {"A a=1*/2@0"}},
        ReadingCase{"ASingleSlashIsText", "model=arm/shell;\r\n", {"A model=arm/shell@0"}},
        // Headers followed by a comment or a brace.
        ReadingCase{"HeaderWithAComment", "[ADVBOMB] // guided bomb\r\n[VEL_X]/*x*/\r\n", {"H ADVBOMB@0", "H VEL_X@1"}},
        ReadingCase{
            "HeaderWithABrace", "[VELHUT_HEAP]{\r\nID=1;}\r\n", {"H VELHUT_HEAP@0", "{@0", "A ID=1@1:1", "}@1"}},
        ReadingCase{"HeaderWithBracesAndAComment", "[A] { } // empty\r\n", {"H A@0", "{@0", "}@0"}},
        ReadingCase{"ASectionOnOneLine",
                    "[VEL_X] { ID=4; range=300; } // short\r\n[VEL_Y]{ID=5;}\r\n",
                    {"H VEL_X@0", "{@0", "A ID=4@0:1", "A range=300@0:1", "}@0", "H VEL_Y@1", "{@1", "A ID=5@1:1",
                     "}@1"}},
        ReadingCase{"HeaderFollowedByTextIsNoHeader", "[X] junk\r\n[Y]=3;\r\n", {"O [X]junk@0", "A [Y]=3@1"}},
        // Braces that share a line with a value.
        ReadingCase{"BraceAfterAValue",
                    "\t{ ID=3;\r\n\tdefault=42;}\r\n\tVTOL=6 } // end\r\n",
                    {"{@0", "A ID=3@0:1", "A default=42@1:1", "}@1", "A VTOL=6@2", "}@2"}},
        ReadingCase{"BraceInsideAValueBeforeItsSemicolonStays",
                    "name=Shard{2};\r\nmodel=x}; }\r\n",
                    {"A name=Shard{2}@0", "A model=x}@1", "}@1"}},
        ReadingCase{"BraceLinesWithSemicolonsAndBlanks", "\t};\r\n  {  \r\n}}\r\n", {"}@0", "{@1", "}@2", "}@2"}},
        // Depth: a definition's own header and braces stand at 0.
        ReadingCase{"NestedBlock",
                    "[W1]\r\n{\r\nID=1;\r\n[DAMAGE]\r\n{\r\ndefault=100;\r\n}\r\n}\r\n}\r\n[W2]\r\n",
                    {"H W1@0", "{@1", "A ID=1@2:1", "H DAMAGE@3:1", "{@4:1", "A default=100@5:2", "}@6:1", "}@7", "}@8",
                     "H W2@9"}},
        ReadingCase{"EmptyEntry", "", {}},
        ReadingCase{"ShapesNearTheCommonOnes",
                    "a=1; \r\na=1;x\r\n=5;\r\n[]\r\n[A=B]\r\n[A];{ ;\r\na= //x\r\na=\r\nk =v\r\n\t;\r\n"
                    "a=1 ;b\r\n[B] ; {\r\n",
                    {"A a=1@0", "A a=1@1", "O x@1", "A =5@2", "H @3", "H A=B@4", "H A@5", "{@5", "A a=@6:1", "A a=@7:1",
                     "A k=v@8:1", "A a=1@10:1", "O b@10:1", "H B@11:1", "{@11:1"}},
        ReadingCase{"CrAtTheEndEndsTheLastLine", "a=1;\r\nb=2;\r", {"A a=1@0", "A b=2@1"}},
        ReadingCase{"ACommentEndsAtALoneCr", "a=1; // x\ry\r\nb=2;\r\n", {"A a=1@0", "O y@1", "A b=2@2"}},
        ReadingCase{"ACommentEndsAtALoneLf", "a=1;// x\nb=2;\r\n", {"A a=1@0", "A b=2@1"}},
        ReadingCase{"ABlockCommentRunsAcrossEveryLineEnd", "a=1; /* x\ny=5;\rz=6; */ b=2;\r\n", {"A a=1@0", "A b=2@2"}},
        ReadingCase{"LastLineWithoutItsEnd", "[A]\r\n{\r\nID=1; // one", {"H A@0", "{@1", "A ID=1@2:1"}},
        ReadingCase{"ZeroByteCutsItsLine", std::string("a=1\0b=2;\r\nc=3;\r\n", 16), {"A a=1@0", "A c=3@1"}}),
    CaseName());

TEST(DefinitionText, LineOverTheLimitFailsWithTheRangeErrorsWords) {
  const UnPacked entry = EntryOf("ID=1;\r\n" + std::string(65536, 'x'));
  DefinitionText text;
  const archive::Status read = ReadDefinitionText(entry, text);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.message(),
            "Range check error: a line longer than 65,535 characters in weapons\\VELGUNS.TDF of /mods/velmod.ufo");
  EXPECT_TRUE(text.Statements().empty());
}

TEST(DefinitionText, LineAtTheLimitIsRead) {
  const std::vector<std::string> statements = Read("a=" + std::string(65533, 'x'));
  ASSERT_EQ(statements.size(), 1u);
}

// Reused for another entry, it reads that one alone.
TEST(DefinitionText, ReusedForTheNextEntry) {
  DefinitionText text;
  const UnPacked first = EntryOf("/* open\r\n[A]\r\n");
  const UnPacked second = EntryOf("[B]\r\n{\r\n}\r\n");
  ASSERT_TRUE(ReadDefinitionText(first, text).ok());
  ASSERT_TRUE(ReadDefinitionText(second, text).ok());
  ASSERT_EQ(text.Statements().size(), 3u);
  EXPECT_EQ(text.Statements()[0].Key, "B");
}

// Where each part of a line stands, for the editor's colours and for changing one value
// in place.
TEST(LineReader, GivesWhereEachPartStands) {
  const std::string line = "\tRange = 230 ; // old";
  LineReader reader;
  std::vector<Statement> statements;
  std::vector<LineSpan> comments;
  std::string texts(line.size(), '\0');
  char* out = texts.data();
  EXPECT_FALSE(reader.Read(line, false, 0, statements, out, &comments));
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].KeySpan, (LineSpan{1, 6}));
  EXPECT_EQ(statements[0].ValueSpan, (LineSpan{8, 12}));
  EXPECT_EQ(line.substr(8, 4), " 230");
  EXPECT_EQ(comments, (std::vector<LineSpan>{{15, 21}}));
}

TEST(LineReader, TellsWhetherALineEndsInsideAComment) {
  LineReader reader;
  std::vector<Statement> statements;
  std::vector<LineSpan> comments;
  std::string texts(64, '\0');
  char* out = texts.data();
  EXPECT_TRUE(reader.Read("ID=1; /* old", false, 0, statements, out, &comments));
  EXPECT_TRUE(reader.Read("still old", true, 1, statements, out, &comments));
  EXPECT_FALSE(reader.Read("*/ [NEXT]{", true, 2, statements, out, &comments));
  ASSERT_EQ(statements.size(), 3u);
  EXPECT_EQ(statements[1].Kind, StatementKind::Header);
  EXPECT_EQ(statements[1].Span, (LineSpan{3, 9}));
  EXPECT_EQ(statements[2].Span, (LineSpan{9, 10}));
  EXPECT_EQ(comments, (std::vector<LineSpan>{{6, 12}, {0, 9}, {0, 2}}));
}

}  // namespace
}  // namespace marrowick
