#include "catalogue/text/definition_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/text/lines.h"
#include "tests/catalogue/case_name.h"
#include "tests/support/line_end_variants.h"

namespace marrowick {
namespace {

using testing_support::CaseName;

UnPacked EntryOf(const std::string& text) {
  UnPacked entry;
  entry.UnpackedFile = "weapons\\W.TDF";
  entry.ParentFile = "/mods/alpha.hpi";
  entry.Data = text;
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  return entry;
}

// Two weapons of one name, a nested block, a section without a header and text after
// the last "}".
const std::string Weapons =
    "[VEL_PULSE]\r\n"      // 0
    "\t{\r\n"              // 1
    "\tID=41;\r\n"         // 2
    "\t[DAMAGE]\r\n"       // 3
    "\t\t{\r\n"            // 4
    "\t\tdefault=42;\r\n"  // 5
    "\t\t}\r\n"            // 6: ends section 0
    "\t}\r\n"              // 7: section 1, a lone brace
    "// second\r\n"        // 8
    "\t[ vel_pulse ]\r\n"  // 9
    "{\r\n"                // 10
    "\tName =Pulse;\r\n"   // 11
    "\tid = 43 ;\r\n"      // 12
    "}\r\n"                // 13: ends section 2
    "{\r\n"                // 14
    "ID=44;\r\n"           // 15
    "};\r\n"               // 16: ends section 3, without a header
    "[TAIL]\r\n"           // 17
    "ID=45;";              // 18

struct LineCase {
  const char* name;
  int section;
  const char* key;
  int line;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DefinitionLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(DefinitionLineTest, FindsTheLineOfTheKey) {
  const LineCase& c = GetParam();
  // The same lines whichever line end the file uses.
  for (const fixtures::LineEndVariant& lineEnd : fixtures::LineEndVariants) {
    const UnPacked entry = EntryOf(fixtures::WithLineEnd(Weapons, lineEnd.Bytes));
    EXPECT_EQ(DefinitionLine(entry, c.section, c.key), c.line) << lineEnd.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, DefinitionLineTest,
    testing::Values(LineCase{"KeyOfFirstSection", 0, "ID", 2}, LineCase{"KeyInNestedBlock", 0, "default", 5},
                    LineCase{"KeyIgnoresCaseAndBlanksBeforeEquals", 2, "ID", 12},
                    LineCase{"KeyOfLaterSectionOfTheSameName", 2, "name", 11},
                    LineCase{"AddedKeyLeadsToTheHeader", 2, "SName", 9}, LineCase{"EmptyKeyLeadsToTheHeader", 0, "", 0},
                    LineCase{"NoHeaderLeadsToTheFirstLine", 3, "SName", 14}, LineCase{"LoneBraceSection", 1, "ID", 7},
                    LineCase{"MissingSection", 4, "ID", -1}, LineCase{"WholeFileFirstMatch", -1, "id", 2},
                    LineCase{"WholeFileWithoutTheKey", -1, "Weapon1", 0}),
    CaseName());

TEST(DefinitionLine, EmptyEntryHasNoLine) {
  EXPECT_EQ(DefinitionLine(EntryOf(""), -1, "UnitName"), -1);
  EXPECT_EQ(DefinitionLine(EntryOf(""), 0, "ID"), -1);
}

TEST(DefinitionLine, NumbersThePlainLines) {
  // A blank line and line ends of every kind, mixed: the Edit Page's lines are the
  // lines the statements stand on.
  const UnPacked entry = EntryOf("[UNITINFO]\r\n\r\n{a\nb\r\tWeapon2 = X;\n}\r\n");
  const int line = DefinitionLine(entry, -1, "weapon2");
  ASSERT_EQ(line, 4);
  EXPECT_EQ(SplitLines(entry, false), (LineList{"[UNITINFO]", "", "{a", "b", "\tWeapon2 = X;", "}"}));
}

}  // namespace
}  // namespace marrowick
