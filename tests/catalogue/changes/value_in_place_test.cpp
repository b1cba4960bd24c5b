// Replacing one value in a definition's text: only the value's bytes change, a missing
// key gets a line of its own inside the definition, and whatever cannot be changed
// safely is refused. Each change is also read back by the row builder, so that the
// value replaced is the one a table shows.
#include "catalogue/changes/value_in_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "tests/catalogue/case_name.h"
#include "tests/support/line_end_variants.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

// The default path is used for weapon texts as well, because the section number tells the two
// kinds apart in these tests. The case ALineTooLong expects this path in its message.
UnPacked EntryOf(const std::string& text, const char* path = "units\\VELSCOUT.FBI") {
  UnPacked entry;
  entry.UnpackedFile = path;
  entry.ParentFile = "/mods/vel.ufo";
  entry.Data = text;
  // The size is taken from the text, so the entry agrees with itself whatever line ends the text
  // was given.
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  return entry;
}

// Holds one line for each difficulty: blanks around "=", a comment after a value, before one and
// inside one, a key given twice, an empty value and a nested block. The literal is cut after \xE9
// because a hex escape takes in all hex digits that follow, and the "c" of the next word is one.
const std::string Scout =
    "// Wayfinder: the cheapest walker\r\n"
    "[UNITINFO]\r\n"
    "{\r\n"
    "\tUnitName=VELSCOUT;\r\n"
    "\tunitnumber=101;\r\n"
    "\tBuildCostMetal = 44;\r\n"
    "\tRange = 230 ; // old\r\n"
    "\tbuildcostenergy= 120 ;\r\n"
    "\tName=M\xE9"
    "claireur;\r\n"
    "\tMaxDamage=310;\r\n"
    "\tMAXDAMAGE=999;\r\n"
    "\tSightDistance=;\r\n"
    "\tWeapon1=/* was VEL_LANCE */ VEL_PULSE;\r\n"
    "\tMaxSlope=1/*5*/2;\r\n"
    "\t[SOUNDS]\r\n"
    "\t\t{\r\n"
    "\t\tselect=scout;\r\n"
    "\t\t}\r\n"
    "}\r\n";

// Two weapons, the first with a nested block; the second section in the row builder's
// reading is the first weapon's lone closing brace.
const std::string Beams =
    "[VEL_PULSE]\r\n"
    "\t{\r\n"
    "\tID=41;\r\n"
    "\tname=Pulse Emitter;\r\n"
    "\t[DAMAGE]\r\n"
    "\t\t{\r\n"
    "\t\tdefault=42;\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "[VEL_LANCE]\r\n"
    "\t{\r\n"
    "\tID=42;\r\n"
    "\trange=1150;\r\n"
    "\t}\r\n";

// A weapon whose values are followed by blanks and by a second statement after their ";".
const std::string Tabbed =
    "[VEL_SHARD]\r\n"
    "\t{\r\n"
    "\tID=43;\r\n"
    "\trange=400;\t\r\n"
    "\tburst=3; reloadtime=2; // two\r\n"
    "\t[DAMAGE]\r\n"
    "\t\t{\r\n"
    "\t\tdefault=155;\t\t\r\n"
    "\t\t}\r\n"
    "\t}\r\n";

// Replaces the first place where from occurs, so from has to be long enough to reach the right
// one. The text is a copy, which leaves the shared constants as they are.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A from that is not there is a mistake in the case itself; the text would come back unchanged
  // and the case would test nothing.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct EditCase {
  std::string name;
  std::string text;
  // Sections are counted as the row builder cuts them. In Beams the second weapon is 2 and not 1,
  // since the first weapon's lone closing brace counts as a section of its own.
  int section;  // -1: a unit file
  std::string key;
  std::string value;
  ValueEditOutcome outcome;
  std::string expected;  // Replaced, Added: the new bytes; Refused: a part of the message
  // Left out for a key that was missing, where the old value is empty. Refused cases are not
  // checked against it.
  std::string oldValue = {};
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class ValueEditTest : public ::testing::TestWithParam<EditCase> {};

// The cell that the row builder reads from text for the key, in the definition: as a
// column where some table has the key as a column, else among the other keys.
std::optional<std::string> CellOf(const std::string& text, int section, const std::string& key) {
  // Three answers are kept apart: no row for the definition gives nullopt, a row without the key
  // gives an empty string, and otherwise the value comes back as the builder read it.
  UnPacked entry = EntryOf(text);
  const bool column = IsColumnKeyOfAnyTable(key);
  // The single column asked for becomes the row's caption. A key that is no table's column cannot
  // be asked for that way, so "ParentFile" fills the place and the key is looked up among the
  // others.
  RowBuilder builder(LineList{column ? key : "ParentFile"}, section >= 0, true);
  const EntryRows rows = builder.Build(entry, true);
  for (const auto& row : rows.Rows) {
    if (row->Section != section) continue;
    if (column) return row->Caption;
    // Two steps: the file's list gives the key's number, and the row then gives the value under
    // that number. Either can be missing, and both then count as an empty value.
    const std::optional<KeyNumber> number = rows.OtherKeys->Find(key);
    return std::string(number ? row->OtherKeys.Find(*number).value_or("") : "");
  }
  return std::nullopt;
}

// Each case as written (CR LF, and whatever else it holds) and with each CR LF turned
// into LF and into CR: the change is the same, and a line it adds ends as the file's
// first line does.
TEST_P(ValueEditTest, ChangesOnlyTheValueTheTableShows) {
  const EditCase& c = GetParam();
  for (const fixtures::LineEndVariant& lineEnd : fixtures::LineEndVariants) {
    SCOPED_TRACE(lineEnd.Name);
    // Only CR LF pairs are converted, and the expected bytes below go through the same step. A
    // case that mixes line ends so keeps its lone LF, while its first line end changes along with
    // that of the added line.
    const std::string text = fixtures::WithLineEnd(c.text, lineEnd.Bytes);
    const UnPacked entry = EntryOf(text);

    const ValueEditResult result = ReplaceValue(entry, c.section, c.key, c.value);

    // The checks below depend on the outcome, so a wrong one ends the test, together with the line
    // ends not yet tried.
    ASSERT_EQ(result.outcome, c.outcome) << result.outcome.sentence;
    if (c.outcome == ValueEditOutcome::Refused) {
      EXPECT_NE(result.outcome.sentence.find(c.expected), std::string::npos) << result.outcome.sentence;
      // Refused and unchanged results carry no bytes. A caller has to look at the outcome first;
      // storing Bytes regardless would empty the file.
      EXPECT_TRUE(result.Bytes.empty());
      continue;
    }
    // The old value keeps the blanks before it but not those after it: "Range = 230 ; // old"
    // gives " 230".
    EXPECT_EQ(result.OldValue, c.oldValue);
    if (c.outcome == ValueEditOutcome::Unchanged) {
      EXPECT_TRUE(result.Bytes.empty());
      continue;
    }
    EXPECT_EQ(result.Bytes, fixtures::WithLineEnd(c.expected, lineEnd.Bytes));
    // Right bytes are not enough: the edited text goes through the row builder again, which shows
    // whether the value landed in the line that the table reads.
    const std::optional<std::string> cell = CellOf(result.Bytes, c.section, c.key);
    ASSERT_TRUE(cell.has_value()) << "the definition got no row";
    // Blanks at the ends are left out of the comparison, because the blanks of the file stay and
    // those typed around the value are not added to them.
    EXPECT_EQ(TrimBlanks(*cell), TrimBlanks(c.value)) << "the table shows another value";
  }
}

// A replaced value keeps its surroundings: " 130 " typed over "buildcostenergy= 120 ;" gives
// "buildcostenergy= 130 ;". Of two lines with the same key the first is changed, here
// MaxDamage=310 and not 999. A missing key goes in before the closing brace, or before the nested
// block where one follows the section's keys, as Range does in Beams. "DAMAGE.VTOL" names a key
// inside a block, and a file without braces gets the line at its end, after a line end if the last
// line had none.
INSTANTIATE_TEST_SUITE_P(
    Replacements, ValueEditTest,
    ::testing::Values(
        EditCase{"CommentAfterTheValueStays", Scout, -1, "Range", "600", ValueEditOutcome::Replaced,
                 Replaced(Scout, "Range = 230 ; // old", "Range = 600 ; // old"), " 230"},
        EditCase{"BlanksAroundTheEqualsSignStay", Scout, -1, "BuildCostMetal", "48", ValueEditOutcome::Replaced,
                 Replaced(Scout, "BuildCostMetal = 44;", "BuildCostMetal = 48;"), " 44"},
        EditCase{"BlanksAroundAValueWithoutCommentStay", Scout, -1, "BuildCostEnergy", " 130 ",
                 ValueEditOutcome::Replaced, Replaced(Scout, "buildcostenergy= 120 ;", "buildcostenergy= 130 ;"),
                 " 120"},
        // The ";" and whatever follows it on the line stay.
        EditCase{"TheSemicolonAndATabAfterItStay", Tabbed, 0, "range", "440", ValueEditOutcome::Replaced,
                 Replaced(Tabbed, "\trange=400;\t\r\n", "\trange=440;\t\r\n"), "400"},
        EditCase{"BlanksAfterTheSemicolonStay", Tabbed, 0, "default", "160", ValueEditOutcome::Replaced,
                 Replaced(Tabbed, "default=155;\t\t", "default=160;\t\t"), "155"},
        EditCase{"TheSecondStatementOfALine", Tabbed, 0, "reloadtime", "2.5", ValueEditOutcome::Replaced,
                 Replaced(Tabbed, "\tburst=3; reloadtime=2; // two", "\tburst=3; reloadtime=2.5; // two"), "2"},
        EditCase{"TheFirstStatementOfALine", Tabbed, 0, "Burst", "4", ValueEditOutcome::Replaced,
                 Replaced(Tabbed, "\tburst=3; reloadtime=2; // two", "\tburst=4; reloadtime=2; // two"), "3"},
        EditCase{"AValueWithoutSemicolonKeepsTheBlanksAfterIt", "UnitNumber=5;\r\nName=Post  \r\n", -1, "Name", "Gate",
                 ValueEditOutcome::Replaced, "UnitNumber=5;\r\nName=Gate  \r\n", "Post"},
        EditCase{"AnEmptyValueIsWrittenAtTheEndOfItsEqualsSign", "[U]\r\n{\r\n\tRange= ;\r\n}\r\n", -1, "Range", "600",
                 ValueEditOutcome::Replaced, "[U]\r\n{\r\n\tRange=600 ;\r\n}\r\n", ""},
        // A line added to a file that mixes line ends ends as its first line does.
        EditCase{"AMixedFileGivesAnAddedLineItsFirstLineEnd", "[VEL_X]\r\n{\nID=1;\n}\n", 0, "range", "300",
                 ValueEditOutcome::Added, "[VEL_X]\r\n{\nID=1;\n\trange=300;\r\n}\n"},
        EditCase{"AFileEndingInAnotherLineEndGetsNoEmptyLine", "UnitNumber=5;\r\nName=Post\n", -1, "Side", "VEL",
                 ValueEditOutcome::Added, "UnitNumber=5;\r\nName=Post\nSide=VEL;\r\n"},
        EditCase{"KeyInOtherLetterCaseKeepsItsSpelling", Scout, -1, "UnitNumber", "102", ValueEditOutcome::Replaced,
                 Replaced(Scout, "unitnumber=101;", "unitnumber=102;"), "101"},
        EditCase{"TheFirstOfTwoLinesIsTheOneRead", Scout, -1, "maxdamage", "320", ValueEditOutcome::Replaced,
                 Replaced(Scout, "MaxDamage=310;", "MaxDamage=320;"), "310"},
        EditCase{"EmptyValueIsFilled", Scout, -1, "SightDistance", "560", ValueEditOutcome::Replaced,
                 Replaced(Scout, "SightDistance=;", "SightDistance=560;"), ""},
        EditCase{"CommentBeforeTheValueStays", Scout, -1, "Weapon1", "VEL_BEAM", ValueEditOutcome::Replaced,
                 Replaced(Scout, "/* was VEL_LANCE */ VEL_PULSE;", "/* was VEL_LANCE */ VEL_BEAM;"), " VEL_PULSE"},
        EditCase{"Latin1BytesStayBytes", Scout, -1, "Name",
                 "\xC9"
                 "claireur \xDF",
                 ValueEditOutcome::Replaced,
                 Replaced(Scout,
                          "M\xE9"
                          "claireur;",
                          "\xC9"
                          "claireur \xDF;"),
                 "M\xE9"
                 "claireur"},
        EditCase{"KeyInANestedBlockOfAUnit", Scout, -1, "SOUNDS.select", "scout2", ValueEditOutcome::Replaced,
                 Replaced(Scout, "select=scout;", "select=scout2;"), "scout"},
        // A key of no table's columns is read by its name: "select" is not "SOUNDS.select".
        EditCase{"APlainKeyIsNotTheNestedOne", Scout, -1, "select", "all", ValueEditOutcome::Added,
                 Replaced(Scout, "\t\t}\r\n}\r\n", "\t\t}\r\n\tselect=all;\r\n}\r\n")},
        EditCase{"MissingKeyOfANestedBlockGoesBeforeItsBrace", Scout, -1, "sounds.Ok", "ack", ValueEditOutcome::Added,
                 Replaced(Scout, "\t\tselect=scout;\r\n", "\t\tselect=scout;\r\n\t\tOk=ack;\r\n")},
        EditCase{"MissingKeyGoesBeforeTheUnitsOwnBrace", Scout, -1, "Side", "VEL", ValueEditOutcome::Added,
                 Replaced(Scout, "\t\t}\r\n}\r\n", "\t\t}\r\n\tSide=VEL;\r\n}\r\n")},
        EditCase{"KeyInTheNestedBlockOfASection", Beams, 0, "Default", "50", ValueEditOutcome::Replaced,
                 Replaced(Beams, "default=42;", "default=50;"), "42"},
        EditCase{"ADamageTargetByItsBlock", Beams, 0, "DAMAGE.default", "50", ValueEditOutcome::Replaced,
                 Replaced(Beams, "default=42;", "default=50;"), "42"},
        EditCase{"AMissingDamageTargetGoesIntoTheBlock", Beams, 0, "DAMAGE.VTOL", "40", ValueEditOutcome::Added,
                 Replaced(Beams, "\t\tdefault=42;\r\n", "\t\tdefault=42;\r\n\t\tVTOL=40;\r\n")},
        EditCase{"AKeyOfAnEmptyNestedBlock", "[W]\r\n{\r\nID=1;\r\n  [DAMAGE]\r\n  {\r\n  }\r\n}\r\n", 0, "DAMAGE.VTOL",
                 "40", ValueEditOutcome::Added,
                 "[W]\r\n{\r\nID=1;\r\n  [DAMAGE]\r\n  {\r\n  \tVTOL=40;\r\n  }\r\n}\r\n"},
        EditCase{"MissingKeyGoesBeforeTheNestedBlock", Beams, 0, "Range", "380", ValueEditOutcome::Added,
                 Replaced(Beams, "\tname=Pulse Emitter;\r\n", "\tname=Pulse Emitter;\r\n\tRange=380;\r\n")},
        EditCase{"ALaterSectionAlone", Beams, 2, "range", "1200", ValueEditOutcome::Replaced,
                 Replaced(Beams, "range=1150;", "range=1200;"), "1150"},
        EditCase{"MissingKeyGoesBeforeTheSectionsBrace", Beams, 2, "reloadtime", "3", ValueEditOutcome::Added,
                 Replaced(Beams, "\trange=1150;\r\n", "\trange=1150;\r\n\treloadtime=3;\r\n")},
        // The second section, as the row builder cuts them, begins inside the weapon
        // and holds a nested block: the key goes before that block, at the weapon's level.
        EditCase{
            "MissingKeyOfASectionThatBeginsInsideADefinition",
            "[W]\r\n{\r\n\t[DAMAGE]\r\n\t{\r\n\tdefault=5;\r\n\t}\r\n\tID=7;\r\n\t[MORE]\r\n\t{\r\n\ta=1;\r\n"
            "\t}\r\n}\r\n",
            1, "Range", "300", ValueEditOutcome::Added,
            "[W]\r\n{\r\n\t[DAMAGE]\r\n\t{\r\n\tdefault=5;\r\n\t}\r\n\tID=7;\r\n\tRange=300;\r\n\t[MORE]\r\n\t{\r\n"
            "\ta=1;\r\n\t}\r\n}\r\n"},
        EditCase{"AUnitFileWithoutBraces", "UnitNumber=5;\r\nName=Post", -1, "Side", "VEL", ValueEditOutcome::Added,
                 "UnitNumber=5;\r\nName=Post\r\nSide=VEL;\r\n"},
        EditCase{"AUnitFileWithoutBracesEndingInALineEnd", "UnitNumber=5;\r\n", -1, "Side", "VEL",
                 ValueEditOutcome::Added, "UnitNumber=5;\r\nSide=VEL;\r\n"},
        EditCase{"TheSameValueChangesNothing", Scout, -1, "BuildCostMetal", " 44 ", ValueEditOutcome::Unchanged, "",
                 " 44"},
        EditCase{"NoValueForAMissingKeyChangesNothing", Scout, -1, "Side", "", ValueEditOutcome::Unchanged, ""},
        EditCase{"SNameIsAKeyOfAUnit", Scout, -1, "SName", "X", ValueEditOutcome::Added,
                 Replaced(Scout, "\t\t}\r\n}\r\n", "\t\t}\r\n\tSName=X;\r\n}\r\n")}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Refusals, ValueEditTest,
    ::testing::Values(
        EditCase{"ParentFile", Scout, -1, "parentfile", "x.ufo", ValueEditOutcome::Refused, "the archive's path"},
        EditCase{"UnPackedFile", Scout, -1, "UnpackedFile", "units\\X.FBI", ValueEditOutcome::Refused,
                 "the file's path"},
        EditCase{"PFileSize", Beams, 0, "PFilesize", "12", ValueEditOutcome::Refused, "the file's size"},
        EditCase{"SNameOfASection", Beams, 0, "SName", "VEL_BEAM", ValueEditOutcome::Refused,
                 "name in the section's header"},
        EditCase{"ASemicolon", Scout, -1, "Name", "a;b", ValueEditOutcome::Refused, "\";\""},
        EditCase{"ALineEnd", Scout, -1, "Name", "a\r\nb", ValueEditOutcome::Refused, "line end"},
        EditCase{"ALineFeed", Scout, -1, "Name", "a\nb", ValueEditOutcome::Refused, "line end"},
        EditCase{"ACommentOpener", Scout, -1, "Name", "a // b", ValueEditOutcome::Refused, "\"//\""},
        EditCase{"ABlockCommentOpener", Scout, -1, "Name", "a /* b", ValueEditOutcome::Refused, "\"/*\""},
        EditCase{"ABrace", Scout, -1, "Name", "a}", ValueEditOutcome::Refused, "brace"},
        EditCase{"AZeroByte", Scout, -1, "Name", std::string("a\0b", 3), ValueEditOutcome::Refused, "zero byte"},
        EditCase{"AValueACommentInterrupts", Scout, -1, "MaxSlope", "15", ValueEditOutcome::Refused,
                 "interrupted by a /* */ comment"},
        EditCase{"ASlashThatWouldStartTheCommentAfterIt", "[U]\r\n{\r\nRange=230// c\r\n}\r\n", -1, "Range", "5/",
                 ValueEditOutcome::Refused, "would not read back"},
        EditCase{"ALineThatWouldFallInAComment", "[U]\r\n{\r\nID=1;\r\n/* the rest\r\n}\r\n", -1, "Side", "VEL",
                 ValueEditOutcome::Refused, "would not read back"},
        EditCase{"BracesOnTheLineOfTheKeys", "[VEL]\r\n{ ID=1; }\r\n", 0, "Range", "5", ValueEditOutcome::Refused,
                 "share a line"},
        EditCase{"AKeyThatIsNoName", Scout, -1, "Build Cost", "5", ValueEditOutcome::Refused, "no key"},
        EditCase{"AComputedColumn", Scout, -1, "@DPS", "5", ValueEditOutcome::Refused,
                 "@DPS is computed from other keys, not a value in the file"},
        EditCase{"NoSuchSection", Beams, 5, "ID", "5", ValueEditOutcome::Refused, "no such definition"},
        EditCase{"ANestedKeyWithoutItsBlock", Beams, 2, "DAMAGE.VTOL", "40", ValueEditOutcome::Refused,
                 "no [DAMAGE] block to hold VTOL"},
        EditCase{"ANestedBlockClosedOnTheLineOfItsKeys", "[W]\r\n{\r\nID=1;\r\n[DAMAGE]\r\n{ default=5; }\r\n}\r\n", 0,
                 "DAMAGE.VTOL", "40", ValueEditOutcome::Refused, "shares a line"},
        EditCase{"ALineTooLong", "[U]\r\n{\r\nName=" + std::string(70000, 'x') + ";\r\n}\r\n", -1, "ID", "5",
                 ValueEditOutcome::Refused, "a line longer than 65,535 characters in units\\VELSCOUT.FBI"}),
    CaseName());

// F2 asks before a value is typed: the key, the file and the place of the value.
struct EditableCase {
  std::string name;
  std::string text;
  // As in EditCase, -1 stands for a unit file and other numbers count the row builder's sections.
  int section;
  std::string key;
  bool editable;
};

void PrintTo(const EditableCase& c, std::ostream* out) { *out << c.name; }

class CellEditableTest : public ::testing::TestWithParam<EditableCase> {};

TEST_P(CellEditableTest, TellsBeforeAValueIsTyped) {
  const EditableCase& c = GetParam();
  // No value is passed, so the answer can rest only on the key, the file and the place. A reason
  // given means that the cell cannot be edited; nullopt means that it can.
  const std::optional<std::string> reason = CellNotEditable(EntryOf(c.text), c.section, c.key);
  EXPECT_EQ(!reason.has_value(), c.editable) << reason.value_or("");
}

// A missing key counts as editable where a line could be added for it. It does not where the
// braces share a line with the keys or where an open comment would take in the new line.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellEditableTest,
    ::testing::Values(
        EditableCase{"AValue", Scout, -1, "MaxDamage", true}, EditableCase{"AMissingKey", Scout, -1, "Side", true},
        EditableCase{"TheArchivesPath", Scout, -1, "ParentFile", false},
        EditableCase{"AValueACommentInterrupts", Scout, -1, "MaxSlope", false},
        EditableCase{"AMissingKeyWhereBracesShareALine", "[VEL]\r\n{ ID=1; }\r\n", 0, "Range", false},
        EditableCase{"AMissingKeyThatWouldFallInAComment", "[U]\r\n{\r\nID=1;\r\n/* rest\r\n}\r\n", -1, "Side", false},
        EditableCase{"TheHeadersName", Beams, 2, "SName", false}),
    CaseName());

// Every value of every definition of a file can be changed in turn, and each change
// leaves the others as the row builder read them.
TEST(ValueEdit, ChangesOfSeveralSectionsOfOneFileAddUp) {
  UnPacked entry = EntryOf(Beams, "weapons\\VELBEAMS.TDF");
  // The changes pile up in this string while the entry keeps its first bytes. ReplaceValue is
  // therefore given the text as well; working from the entry alone would lose the earlier changes.
  std::string text = Beams;
  // The range of section 0 and the name of section 2 are missing and get added, the other three
  // are replaced. Section numbers have to keep their meaning after each step, although an added
  // line shifts all that follows it. The tuples must all have one type, here an int and two string
  // literals, or the braced list cannot be looped over.
  for (const auto& [section, key, value] :
       {std::tuple{0, "ID", "51"}, std::tuple{2, "ID", "52"}, std::tuple{0, "range", "400"},
        std::tuple{2, "name", "Lance"}, std::tuple{0, "default", "60"}}) {
    const ValueEditResult result = ReplaceValue(entry, text, section, key, value);
    // Changed() has to hold for replaced and added values alike, since this loop meets both.
    ASSERT_TRUE(result.Changed()) << key << ": " << result.outcome.sentence;
    text = result.Bytes;
  }
  // The added range stands before [DAMAGE], at the weapon's own level, and the added name before
  // the closing brace of the second weapon.
  EXPECT_EQ(text,
            "[VEL_PULSE]\r\n"
            "\t{\r\n"
            "\tID=51;\r\n"
            "\tname=Pulse Emitter;\r\n"
            "\trange=400;\r\n"
            "\t[DAMAGE]\r\n"
            "\t\t{\r\n"
            "\t\tdefault=60;\r\n"
            "\t\t}\r\n"
            "\t}\r\n"
            "[VEL_LANCE]\r\n"
            "\t{\r\n"
            "\tID=52;\r\n"
            "\trange=1150;\r\n"
            "\tname=Lance;\r\n"
            "\t}\r\n");
}

// Taking out a line that ReplaceValue added (Undo last save of a key the definition
// lacked) gives the text back byte for byte, in every kind of line end; a key that
// shares its line with another statement, or that the definition lacks, is left alone.
TEST(RemoveValue, TakesOutTheLineOfAKeyAlone) {
  // The pairs hold plain literals so that all three have the same type, as a loop over a braced
  // list needs.
  for (const auto& [name, lineEnd] : {std::pair{"crlf", "\r\n"}, std::pair{"lf", "\n"}, std::pair{"cr", "\r"}}) {
    SCOPED_TRACE(name);
    const std::string text = fixtures::WithLineEnd(Scout, lineEnd);
    const UnPacked entry = EntryOf(text);
    // Scout has no such key, so the edit has to add a line; a replaced value would leave nothing
    // for RemoveValue to take back out.
    const ValueEditResult added = ReplaceValue(entry, text, -1, "MaxVelocity", "2");
    ASSERT_EQ(added.outcome, ValueEditOutcome::Added) << added.outcome.sentence;
    // The key is given in another letter case than the added line has, and it has to be found all
    // the same. The bytes come from the edit, not from the entry, which still holds the text
    // without the line.
    const ValueEditResult removed = RemoveValue(entry, added.Bytes, -1, "maxvelocity");
    // A removal reports Replaced as its outcome; there is no separate one to look for.
    ASSERT_EQ(removed.outcome, ValueEditOutcome::Replaced) << removed.outcome.sentence;
    EXPECT_EQ(removed.Bytes, text);
    EXPECT_EQ(removed.OldValue, "2");
  }
  // Side shares its line with UnitName, so taking out the line would lose a second value.
  // MaxDamage stands alone, with a comment after it.
  const std::string shared = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT; Side=VEL;\r\n\tMaxDamage=310; // pass 3\r\n}\r\n";
  const UnPacked entry = EntryOf(shared);
  EXPECT_EQ(RemoveValue(entry, shared, -1, "Side").outcome, ValueEditOutcome::Refused);
  EXPECT_EQ(RemoveValue(entry, shared, -1, "MaxVelocity").outcome, ValueEditOutcome::Unchanged);
  const ValueEditResult commented = RemoveValue(entry, shared, -1, "MaxDamage");
  ASSERT_EQ(commented.outcome, ValueEditOutcome::Replaced);
  // The comment "// pass 3" goes along with the line: a comment is no second statement and does
  // not hold the line in place.
  EXPECT_EQ(commented.Bytes, "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT; Side=VEL;\r\n}\r\n");
}

}  // namespace
}  // namespace marrowick
