// Which lines of the disk's text and the user's differ, as "Show differences" marks them.
#include "catalogue/changes/text_difference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marrowick {
namespace {

using Lines = std::vector<std::string>;
using Marks = std::vector<bool>;

// The changed range is marked on both sides at index 3, the added reloadtime on the second side
// alone. The burst line is matched although it moved from index 4 to 5.
TEST(DifferingLines, MarksWhatEachSideChangedAddedOrTookOut) {
  const Lines disk{"[VEL_PULSE]", "{", "\tID=41;", "\trange=400;", "\tburst=3;", "}"};
  const Lines yours{"[VEL_PULSE]", "{", "\tID=41;", "\trange=440;", "\treloadtime=2;", "\tburst=3;", "}"};
  const LineDifference difference = DifferingLines(disk, yours);
  EXPECT_EQ(difference.First, (Marks{false, false, false, true, false, false}));
  EXPECT_EQ(difference.Second, (Marks{false, false, false, true, true, false, false}));
}

TEST(DifferingLines, EqualTextsAndEmptyOnes) {
  const Lines text{"a=1;", "b=2;"};
  EXPECT_EQ(DifferingLines(text, text).First, (Marks{false, false}));
  const LineDifference gone = DifferingLines(text, {});
  EXPECT_EQ(gone.First, (Marks{true, true}));
  EXPECT_TRUE(gone.Second.empty());
}

// The lines "b" and "c" stay matched as the longer common run, so "a" alone is marked, once on
// each side. Comparing line by line at equal positions would mark all three.
TEST(DifferingLines, ALineMovedIsTakenOutAndAddedAgain) {
  const LineDifference difference = DifferingLines(Lines{"a", "b", "c"}, Lines{"b", "c", "a"});
  EXPECT_EQ(difference.First, (Marks{true, false, false}));
  EXPECT_EQ(difference.Second, (Marks{false, false, true}));
}

}  // namespace
}  // namespace marrowick
