// The name table that the row builder and the mod check look names up in: letter case
// is ignored, a scope keeps equal names apart, and names that share their first and
// last eight bytes are still told apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/listing/folded_name_table.h"

namespace marrowick {
namespace {

struct LookupCase {
  const char* name;
  std::string stored;
  std::string storedScope;
  std::string asked;
  std::string askedScope;
  bool found;
};

void PrintTo(const LookupCase& testCase, std::ostream* out) { *out << testCase.name; }

class FoldedNameTableTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FoldedNameTableTest, FindsANameOnlyAsItsFoldingAndScopeAllow) {
  const LookupCase& c = GetParam();
  FoldedNameTable<int> table(1);
  ASSERT_TRUE(table.Emplace(c.stored, 7, c.storedScope).second);
  const int* found = table.Find(c.asked, c.askedScope);
  EXPECT_EQ(found != nullptr, c.found);
  if (found != nullptr) {
    EXPECT_EQ(*found, 7);
  }
  // Emplace agrees with Find: it keeps the first value, or stores a second name.
  const auto [value, stored] = table.Emplace(c.asked, 8, c.askedScope);
  EXPECT_EQ(stored, !c.found);
  EXPECT_EQ(*value, c.found ? 7 : 8);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FoldedNameTableTest,
    ::testing::Values(
        LookupCase{"SameSpelling", "UnitName", "", "UnitName", "", true},
        LookupCase{"OtherCase", "BuildCostEnergy", "", "buildcostENERGY", "", true},
        LookupCase{"Empty", "", "", "", "", true}, LookupCase{"LongerName", "VELSCOUT", "", "VELSCOUTS", "", false},
        LookupCase{"HighBytesDoNotFold", "caf\xE9", "", "CAF\xC9", "", false},
        LookupCase{"UnderscoreIsNoLetter", "VEL_PULSE", "", "VEL\x7FPULSE", "", false},
        // 17 bytes and more: the first and last eight agree, the middle differs.
        LookupCase{"LongNamesDifferInTheMiddle", "VELHEAVY_A_TURRET", "", "VELHEAVY_B_TURRET", "", false},
        LookupCase{"LongNamesOtherCase", "velheavy_a_turret", "", "VELHEAVY_A_TURRET", "", true},
        LookupCase{"SameScope", "VELMENU1", "download\\VELMENU.TDF", "velmenu1", "DOWNLOAD\\velmenu.tdf", true},
        LookupCase{"OtherScope", "VELMENU1", "download\\VELMENU.TDF", "VELMENU1", "download\\OTHER.TDF", false},
        LookupCase{"ScopeAgainstNone", "VELMENU1", "download\\VELMENU.TDF", "VELMENU1", "", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// More names than the table was made for: it grows and keeps every one, including names
// that differ only in their last bytes.
TEST(FoldedNameTableGrowthTest, KeepsEveryNameBeyondItsFirstSize) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("VELU" + std::to_string(10000 + i));
  FoldedNameTable<int> table(2);
  for (int i = 0; i < static_cast<int>(names.size()); ++i) ASSERT_TRUE(table.Emplace(names[i], i).second) << names[i];
  EXPECT_EQ(table.size(), names.size());
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    std::string asked = names[i];
    asked[0] = 'v';
    const int* found = table.Find(asked);
    ASSERT_NE(found, nullptr) << asked;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(table.Find("VELU9999"), nullptr);
  EXPECT_EQ(table.Find("VELU"), nullptr);
}

}  // namespace
}  // namespace marrowick
