// How the game ranks archives: by kind, then by file name, never by the order of opening.
#include "store/load/archive_rank.h"

#include <gtest/gtest.h>

#include <string>

namespace marrowick {
namespace {

// Checks which of two archive paths outranks the other, why, and what order a list of them takes.
// Each row of the table goes through the comparison in both directions, the sorting of both input
// orders and the sentence that gives the reason, so these must agree with one another. The paths
// are plain strings for which the tests create no files.
struct RankCase {
  const char* name;
  const char* higher;
  const char* lower;
  const char* reason;  // RankReason(higher, lower)
};

void PrintTo(const RankCase& c, std::ostream* out) { *out << c.name; }

class ArchiveRankTest : public testing::TestWithParam<RankCase> {};

TEST_P(ArchiveRankTest, RanksTheFirstAboveTheSecond) {
  const RankCase& c = GetParam();
  EXPECT_GT(CompareArchiveRanks(c.higher, c.lower), 0);
  EXPECT_LT(CompareArchiveRanks(c.lower, c.higher), 0);
  // The result runs from the highest rank to the lowest, whichever order the paths came in.
  EXPECT_EQ(ArchivesByRank({c.lower, c.higher}), (LineList{c.higher, c.lower}));
  EXPECT_EQ(ArchivesByRank({c.higher, c.lower}), (LineList{c.higher, c.lower}));
  EXPECT_EQ(RankReason(c.higher, c.lower), c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ArchiveRankTest,
    testing::Values(
        RankCase{"UfoOverHpi", "/mods/a.ufo", "/mods/z.hpi", "a .ufo archive ranks above a .hpi archive"},
        RankCase{"CcxOverUfo", "/mods/a.ccx", "/mods/z.ufo", "a .ccx archive ranks above a .ufo archive"},
        RankCase{"Gp3OverCcx", "/mods/a.gp3", "/mods/z.ccx", "a .gp3 archive ranks above a .ccx archive"},
        RankCase{"Gp4OverCcx", "/mods/a.GP4", "/mods/z.CCX", "a .gp4 archive ranks above a .ccx archive"},
        RankCase{"ExtensionLetterCaseAside", "/mods/a.Ufo", "/mods/z.HPI", "a .ufo archive ranks above a .hpi archive"},
        RankCase{"HpiOverAnyOtherExtension", "/mods/a.hpi", "/mods/z.zip",
                 "a .hpi archive ranks above an archive of any other extension"},
        RankCase{"HpiOverNoExtension", "/mods/a.hpi", "/mods.old/zzz",
                 "a .hpi archive ranks above an archive of any other extension"},
        // Of one kind, the file name that comes later, letter case aside; the folders
        // do not count.
        RankCase{"TwoUfoByName", "/a/B.ufo", "/z/a.UFO", "B.ufo comes after a.UFO in name order"},
        RankCase{"TwoUfoByNameLetterCaseAside", "/a/b.ufo", "/z/A.ufo", "b.ufo comes after A.ufo in name order"},
        RankCase{"GpOfTwoExtensionsByName", "/mods/vel.gp4", "/mods/vel.gp3",
                 "vel.gp4 comes after vel.gp3 in name order"},
        RankCase{"BackslashesSeparateFoldersToo", "C:\\mods\\b.ufo", "C:\\z\\a.ufo",
                 "b.ufo comes after a.ufo in name order"},
        // One file name in two folders: the later path; then its bytes.
        RankCase{"OneNameInTwoFolders", "/mods/old/B.ufo", "/mods/new/B.ufo",
                 "/mods/old/B.ufo comes after /mods/new/B.ufo in path order"},
        RankCase{"OneNameInTwoFoldersOfOneSpelling", "/mods/new/b.ufo", "/mods/new/B.ufo",
                 "/mods/new/b.ufo comes after /mods/new/B.ufo in path order"}),
    [](const testing::TestParamInfo<RankCase>& p) { return std::string(p.param.name); });

TEST(ArchiveRank, OnePathRanksAsItself) { EXPECT_EQ(CompareArchiveRanks("/mods/a.ufo", "/mods/a.ufo"), 0); }

// Only what follows the last dot of the file name counts, so x.ufo.bak is no .ufo archive. The
// kind Gp needs no digit after "gp", but "g" alone is not enough.
TEST(ArchiveKindOf, ReadsTheExtensionOfTheFileNameOnly) {
  EXPECT_EQ(ArchiveKindOf("/mods/x.gp"), ArchiveKind::Gp);
  EXPECT_EQ(ArchiveKindOf("/mods.ufo/x"), ArchiveKind::Other);
  EXPECT_EQ(ArchiveKindOf("/mods/x.ufo.bak"), ArchiveKind::Other);
  EXPECT_EQ(ArchiveKindOf("/mods/x.g"), ArchiveKind::Other);
}

}  // namespace
}  // namespace marrowick
