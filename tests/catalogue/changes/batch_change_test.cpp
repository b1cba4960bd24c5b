// A batch change: how each operation turns an old value into a new one (rounding,
// decimals, what is no number), and the preview over the rows of a listing: every
// definition's old and new value, the rows left out and why, and one new content per
// file however many of its definitions change.
#include "catalogue/changes/batch_change.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/changes/value_arithmetic.h"
#include "catalogue/listing/fields.h"
#include "catalogue/listing/row_builder.h"
#include "tests/catalogue/case_name.h"
#include "tests/catalogue/listing_fixture.h"

namespace marrowick {
namespace {

using testing_support::CaseName;
using testing_support::TestListing;

// Each case runs one request on BuildCostMetal. An absent newValue turns the case into a refusal,
// and only then does the test look at kind, so rows that expect a value can leave kind at its
// default.
struct OperationCase {
  std::string name;
  BatchOperation operation;
  std::string operand;
  std::optional<std::string> oldValue;  // nothing: the definition lacks the key
  std::optional<std::string> newValue;  // nothing: left out
  LeftOutKind kind = LeftOutKind::Refused;
};

// GoogleTest finds this overload through argument-dependent lookup and prints the case name in
// failure messages in place of a dump of the struct.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class OperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(OperationTest, GivesTheNewValueOrTheReasonToLeaveItOut) {
  const OperationCase& c = GetParam();
  const BatchRequest request{"BuildCostMetal", c.operation, c.operand};
  // The flag keeps a key that is absent apart from one that is present but empty, since both
  // arrive here as an empty string.
  const ComputedValue result = ApplyOperation(request, c.oldValue.value_or(""), c.oldValue.has_value());
  // Comparing the optionals covers both outcomes at once: an unexpected refusal fails here with
  // its reason printed, and so does a value where none was expected.
  EXPECT_EQ(result.Value, c.newValue) << result.Reason;
  if (!c.newValue) {
    EXPECT_EQ(result.Kind, c.kind);
    EXPECT_FALSE(result.Reason.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OperationTest,
    ::testing::Values(
        OperationCase{"WholeTimesDecimalRoundsDown", BatchOperation::MultiplyBy, "1.1", "44", "48"},
        OperationCase{"WholeHalfRoundsAwayFromZero", BatchOperation::MultiplyBy, "1.1", "45", "50"},
        OperationCase{"NegativeHalfRoundsAwayFromZero", BatchOperation::MultiplyBy, "1.5", "-3", "-5"},
        OperationCase{"WholeWithBlanksAndSign", BatchOperation::MultiplyBy, "2", " +120 ", "240"},
        OperationCase{"DecimalTimesDecimalIsExact", BatchOperation::MultiplyBy, "1.1", "0.9", "0.99"},
        OperationCase{"DecimalsAsWrittenAreKept", BatchOperation::MultiplyBy, "2", "1.50", "3.00"},
        OperationCase{"TrailingZerosGoDownToTheOldCount", BatchOperation::MultiplyBy, "1.5", "1.0", "1.5"},
        OperationCase{"UpToSixDecimalsExactly", BatchOperation::MultiplyBy, "1.15", "0.123", "0.14145"},
        OperationCase{"MoreThanSixDecimalsAreRounded", BatchOperation::MultiplyBy, "0.333333333", "0.3", "0.1"},
        OperationCase{"MoreDecimalsThanSixWhenTheOldValueHasThem", BatchOperation::MultiplyBy, "1", "0.12345678",
                      "0.12345678"},
        OperationCase{"ByZeroHasNoSign", BatchOperation::MultiplyBy, "0", "-44", "0"},
        OperationCase{"AddToWholeRounds", BatchOperation::Add, "0.5", "44", "45"},
        OperationCase{"SubtractBelowZero", BatchOperation::Add, "-50", "44", "-6"},
        OperationCase{"AddDecimals", BatchOperation::Add, "0.1", "0.25", "0.35"},
        OperationCase{"AddToZeroKeepsItsDecimals", BatchOperation::Add, "0.5", "-0.5", "0.0"},
        OperationCase{"AnExponentIsNoNumber", BatchOperation::MultiplyBy, "2", "1e3", std::nullopt,
                      LeftOutKind::NotANumber},
        OperationCase{"AWordIsNoNumber", BatchOperation::Add, "2", "lots", std::nullopt, LeftOutKind::NotANumber},
        OperationCase{"AnEmptyValueHasNothingToMultiply", BatchOperation::MultiplyBy, "2", "", std::nullopt,
                      LeftOutKind::NoValue},
        OperationCase{"AMissingKeyHasNothingToAddTo", BatchOperation::Add, "2", std::nullopt, std::nullopt,
                      LeftOutKind::NoValue},
        OperationCase{"ATooLargeResult", BatchOperation::MultiplyBy, "99999", std::string(35, '9'), std::nullopt,
                      LeftOutKind::TooLarge},
        OperationCase{"SetIgnoresTheOldValue", BatchOperation::SetTo, " VEL ", "lots", "VEL"},
        OperationCase{"SetGivesAMissingKey", BatchOperation::SetTo, "600", std::nullopt, "600"}),
    CaseName());

// An empty optional means that the request can run. These checks need no listing, because they
// depend on the request and the flag alone; the flag is true just for SName, which is refused as
// the name in a section's header.
TEST(BatchRequestProblem, RefusesWhatCannotRunAtAll) {
  EXPECT_TRUE(BatchRequestProblem({"BuildCostMetal", BatchOperation::MultiplyBy, "1.1"}, false) == std::nullopt);
  EXPECT_NE(BatchRequestProblem({"BuildCostMetal", BatchOperation::MultiplyBy, "ten"}, false), std::nullopt);
  EXPECT_NE(BatchRequestProblem({"BuildCostMetal", BatchOperation::Add, ""}, false), std::nullopt);
  EXPECT_NE(BatchRequestProblem({"ParentFile", BatchOperation::SetTo, "x.ufo"}, false), std::nullopt);
  EXPECT_NE(BatchRequestProblem({"SName", BatchOperation::SetTo, "X"}, true), std::nullopt);
  // A semicolon ends a value in these files, so a value that contains one would be cut short when
  // read back.
  EXPECT_NE(BatchRequestProblem({"Name", BatchOperation::SetTo, "a;b"}, false), std::nullopt);
}

// These keys become the listing's columns, and the rows are sorted by the first. The views point
// at string literals, which live as long as the program.
const std::vector<std::string_view> UnitKeys{"UnitNumber", "UnitName", "Side", "BuildCostMetal"};
const std::vector<std::string_view> WeaponKeys{"ID", "SName", "Range"};

// The caller's lines must bring their own tab, semicolon and line end, as they go in unaltered
// before the closing brace. UnitNumber is 1 in each file, so sorting by it leaves the files in the
// order they were added.
std::string Unit(const std::string& name, const std::string& lines) {
  return "[UNITINFO]\r\n{\r\n\tUnitName=" + name + ";\r\n\tUnitNumber=1;\r\n" + lines + "}\r\n";
}

TEST(PreviewBatch, ListsEachDefinitionAndWhatIsLeftOut) {
  TestListing listing(UnitKeys);
  // The reference is compared by address with the preview's entry after three more files are
  // added, so Add must not move earlier entries.
  UnPacked& scout = listing.Add("units\\VELSCOUT.FBI", Unit("VELSCOUT", "\tSide=VEL;\r\n\tBuildCostMetal=44;\r\n"));
  listing.Add("units\\ARMBRUTE.FBI", Unit("ARMBRUTE", "\tSide=ARM;\r\n\tBuildCostMetal=lots;\r\n"));
  listing.Add("units\\ARMPEON.FBI", Unit("ARMPEON", "\tSide=ARM;\r\n"));
  // The lower-case key, the blanks around the number and the trailing comment must all survive the
  // edit, which may replace nothing but the number.
  UnPacked& warden = listing.Add("units\\VELWARDN.FBI", Unit("VELWARDN", "\tbuildcostmetal= 120 ; // pass 2\r\n"));
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  const std::vector<int> rows{0, 1, 2, 3};  // sorted by UnitNumber: file order
  const BatchRequest request{"BuildCostMetal", BatchOperation::MultiplyBy, "1.1"};

  std::string problem;
  // The span views the single request in place without a container, so the request has to outlive
  // the call.
  const ValueChangePreview preview = PreviewBatch(listing.view, rows, std::span(&request, 1), &problem);

  // Definitions that are left out are no problem of the request: the text stays empty although two
  // of the four rows give no change.
  EXPECT_EQ(problem, "");
  ASSERT_EQ(preview.Changes.size(), 2u);
  EXPECT_EQ(preview.Changes[0].Definition.Name, "VELSCOUT");
  EXPECT_EQ(preview.Changes[0].OldValue, "44");
  EXPECT_EQ(preview.Changes[0].NewValue, "48");
  EXPECT_EQ(preview.Changes[1].Definition.Name, "VELWARDN");
  // The old value is reported with its leading blank but without the trailing one, while the new
  // value is the bare number: 120 * 1.1 = 132.
  EXPECT_EQ(preview.Changes[1].OldValue, " 120");
  EXPECT_EQ(preview.Changes[1].NewValue, "132");
  ASSERT_EQ(preview.LeftOut.size(), 2u);
  EXPECT_EQ(preview.LeftOut[0].Definition.Name, "ARMBRUTE");
  EXPECT_EQ(preview.LeftOut[0].Kind, LeftOutKind::NotANumber);
  EXPECT_EQ(preview.LeftOut[0].Reason, "'lots' is not a number");
  EXPECT_EQ(preview.LeftOut[1].Definition.Name, "ARMPEON");
  EXPECT_EQ(preview.LeftOut[1].Kind, LeftOutKind::NoValue);
  EXPECT_TRUE(preview.AnyLeftOut());
  // Files whose definitions were all left out get no entry, so four files give two.
  ASSERT_EQ(preview.Entries.size(), 2u);
  EXPECT_EQ(preview.Entries[0].Entry, &scout);
  EXPECT_EQ(preview.Entries[0].Before, scout.Data);
  EXPECT_EQ(preview.Entries[0].After, Unit("VELSCOUT", "\tSide=VEL;\r\n\tBuildCostMetal=48;\r\n"));
  EXPECT_EQ(preview.Entries[1].Entry, &warden);
  EXPECT_EQ(preview.Entries[1].After, Unit("VELWARDN", "\tbuildcostmetal= 132 ; // pass 2\r\n"));
  EXPECT_EQ(scout.Data, preview.Entries[0].Before) << "a preview changes nothing";
}

// Several definitions of one file, and several requests, end in one new content.
TEST(PreviewBatch, OneNewContentPerFile) {
  TestListing listing(WeaponKeys);
  const std::string beams =
      "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n\trange=380;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=42;\r\n}\r\n";
  UnPacked& file = listing.Add("weapons\\VELBEAMS.TDF", beams);
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  const std::vector<int> rows{0, 1};
  // The requests run in this order on each definition. For the pulse, 380 * 2 = 760 and then 760 +
  // 10 = 770, so the file ends at 770 while both steps are listed as changes.
  const std::vector<BatchRequest> requests{{"Range", BatchOperation::MultiplyBy, "2"},
                                           {"Range", BatchOperation::Add, "10"},
                                           {"ID", BatchOperation::SetTo, "41"}};

  const ValueChangePreview preview = PreviewBatch(listing.view, rows, requests);

  ASSERT_EQ(preview.Entries.size(), 1u);
  EXPECT_EQ(preview.Entries[0].Entry, &file);
  EXPECT_TRUE(preview.Entries[0].Sectioned);
  EXPECT_EQ(preview.Entries[0].After,
            "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n\trange=770;\r\n}\r\n[VEL_LANCE]\r\n{\r\n\tID=41;\r\n}\r\n");
  ASSERT_EQ(preview.Changes.size(), 3u);
  EXPECT_EQ(preview.Changes[0].NewValue, "760");
  EXPECT_EQ(preview.Changes[1].OldValue, "760") << "a request sees what the one before it gave";
  EXPECT_EQ(preview.Changes[2].Definition.Name, "VEL_LANCE");
  // The lance has no range to multiply; the pulse has ID 41 already.
  ASSERT_EQ(preview.LeftOut.size(), 3u);
  // The order shows that the preview finishes one definition before it starts the next: the
  // pulse's refusal from the third request comes before the lance's refusals from the first two.
  EXPECT_EQ(preview.LeftOut[0].Kind, LeftOutKind::Unchanged);
  EXPECT_EQ(preview.LeftOut[1].Kind, LeftOutKind::NoValue);
  EXPECT_EQ(preview.LeftOut[2].Kind, LeftOutKind::NoValue);
}

// One preview reads file after file into the same memory: a short file read after a
// long one, and files of other line ends, get exactly their own bytes changed.
TEST(PreviewBatch, EachFileOfALongBatchChangesOnlyItsOwnValues) {
  TestListing listing(UnitKeys);
  std::string fillers;
  // Forty extra keys make the first file much longer than the ones after it, so bytes left over
  // from it would show in their results.
  for (int k = 0; k < 40; ++k) fillers += "\tVelKey" + std::to_string(k) + "=" + std::to_string(k) + ";\r\n";
  const std::string heavy = "[UNITINFO]\r\n{\r\n/* a comment\r\n   over two lines */\r\n\tUnitNumber=1;\r\n" + fillers +
                            "\tBuildCostMetal=100;\r\n\tSide=ARM;\r\n}\r\n";
  // Each pair holds a file before and after. Side is replaced where it exists and otherwise added
  // with the file's own line end: LF before the closing brace in the second file, CRLF at the end
  // of the fourth, which has no section and first needs its last line ended. In the third, 9 + 1 =
  // 10 also makes the value one byte longer.
  const std::vector<std::pair<std::string, std::string>> files{
      {heavy, "[UNITINFO]\r\n{\r\n/* a comment\r\n   over two lines */\r\n\tUnitNumber=1;\r\n" + fillers +
                  "\tBuildCostMetal=101;\r\n\tSide=VEL;\r\n}\r\n"},
      {"[UNITINFO]\n{\n\tunitnumber=2;\n\tbuildcostmetal = 7 ; // cheap\n}\n",
       "[UNITINFO]\n{\n\tunitnumber=2;\n\tbuildcostmetal = 8 ; // cheap\n\tSide=VEL;\n}\n"},
      {"[UNITINFO]\r{\r\tUnitNumber=3;BuildCostMetal=9;\r\tSide=CORE;\r}\r",
       "[UNITINFO]\r{\r\tUnitNumber=3;BuildCostMetal=10;\r\tSide=VEL;\r}\r"},
      {"UnitNumber=4;\r\nName=Vel\xE9;\r\nBUILDCOSTMETAL=2;",
       "UnitNumber=4;\r\nName=Vel\xE9;\r\nBUILDCOSTMETAL=3;\r\nSide=VEL;\r\n"},
  };
  std::vector<UnPacked*> entries;
  for (std::size_t i = 0; i < files.size(); ++i)
    entries.push_back(&listing.Add("units\\VELU" + std::to_string(i) + ".FBI", files[i].first));
  FillView(listing.view, listing.table(), false, NewEntriesPass, nullptr);
  const std::vector<int> rows{0, 1, 2, 3};
  const std::vector<BatchRequest> requests{{"BuildCostMetal", BatchOperation::Add, "1"},
                                           {"Side", BatchOperation::SetTo, "VEL"}};

  const ValueChangePreview preview = PreviewBatch(listing.view, rows, requests);

  ASSERT_EQ(preview.Entries.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The files are numbered 1 to 4 in the order they are added, so the sorted rows, the entries
    // and the pairs share one index.
    EXPECT_EQ(preview.Entries[i].Entry, entries[i]);
    EXPECT_EQ(preview.Entries[i].Before, files[i].first);
    EXPECT_EQ(preview.Entries[i].After, files[i].second) << entries[i]->UnpackedFile;
  }
  // The missing Side keys do not count as left out, because SetTo adds a key where Add and
  // MultiplyBy need an old value.
  EXPECT_TRUE(preview.LeftOut.empty());
}

TEST(PreviewBatch, ARequestThatCannotRunChangesNothing) {
  TestListing listing(WeaponKeys);
  listing.Add("weapons\\VELBEAMS.TDF", "[VEL_PULSE]\r\n{\r\n\tID=41;\r\n}\r\n");
  FillView(listing.view, listing.table(), true, NewEntriesPass, nullptr);
  const std::vector<int> rows{0};
  const BatchRequest request{"SName", BatchOperation::SetTo, "VEL_BEAM"};
  std::string problem;
  const ValueChangePreview preview = PreviewBatch(listing.view, rows, std::span(&request, 1), &problem);
  // Searching for a part of the text leaves room for other words around it. The key stands in
  // front of the reason, which tells the user which request was refused.
  EXPECT_NE(problem.find("SName: SName is the name in the section's header"), std::string::npos) << problem;
  EXPECT_TRUE(preview.Changes.empty());
  EXPECT_TRUE(preview.Entries.empty());
}

}  // namespace
}  // namespace marrowick
