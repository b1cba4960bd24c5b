/*
 * Checks how the lines of the Edit Page become a file's bytes, and how report rows become the
 * weight list. A save takes its line end from the bytes the entry held before and puts it after
 * each line, counting the size in a signed 32-bit number that raises an error instead of wrapping.
 * StoreLines puts the result back into the entry, where bytes, size and changed mark have to move
 * together.
 */
#include "catalogue/changes/edit_page_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/text/line_ends.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// ---- The bytes of a save ------------------------------------------------------------

struct SavedBytesCase {
  const char* Name;
  std::string Before;  // the file's bytes before the save
  LineList Lines;
  std::string Bytes;
};

// Test names show the case's name, not its bytes.
void PrintTo(const SavedBytesCase& c, std::ostream* out) { *out << c.Name; }

class SavedBytesTest : public ::testing::TestWithParam<SavedBytesCase> {};

TEST_P(SavedBytesTest, EveryLineEndsInTheFilesOwnLineEnd) {
  const SavedBytesCase& c = GetParam();
  const UnPacked entry{"weapons\\a.tdf", static_cast<std::int32_t>(c.Before.size()), c.Before, 0, "mod.ufo", 0};
  EXPECT_EQ(SavedBytesOf(entry, c.Lines), c.Bytes);
  // The size is worked out from the lines and the line end alone, so it has to agree with the
  // bytes built.
  EXPECT_EQ(SavedSize(c.Lines, FirstLineEnd(c.Before)), static_cast<std::int32_t>(c.Bytes.size()));
}

// No lines give no bytes, while one empty line gives a bare line end. Where the old bytes mix line
// ends the first one decides: "a=1;\nb=2;\r\n" is saved with LF throughout.
INSTANTIATE_TEST_SUITE_P(
    Lines, SavedBytesTest,
    ::testing::Values(
        SavedBytesCase{"NoLinesNoBytes", "a=1;\r\n", {}, ""},
        SavedBytesCase{"OneEmptyLineOfANewFile", "", {""}, "\r\n"},
        SavedBytesCase{"NoLineEndYetGivesCrLf", "a=1;", {"a=3;"}, "a=3;\r\n"},
        SavedBytesCase{"LastLineGainsCrLf", "a=1;\r\nb=2;", {"a=3;", "b=2;"}, "a=3;\r\nb=2;\r\n"},
        SavedBytesCase{"LfStaysLf", "a=1;\nb=2;\n", {"a=3;", "b=2;"}, "a=3;\nb=2;\n"},
        SavedBytesCase{"CrStaysCr", "a=1;\rb=2;", {"a=3;", "b=2;"}, "a=3;\rb=2;\r"},
        SavedBytesCase{"MixedGetsItsFirstLf", "a=1;\nb=2;\r\n", {"a=3;", "b=2;"}, "a=3;\nb=2;\n"},
        SavedBytesCase{"MixedGetsItsFirstCrLf", "a=1;\r\nb=2;\n\r", {"a=3;", "b=2;", ""}, "a=3;\r\nb=2;\r\n\r\n"},
        SavedBytesCase{"TabAndHighBytesStay", "", {"c\td", "\xE9\xFF\x80"}, "c\td\r\n\xE9\xFF\x80\r\n"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();

// The arguments are the size so far, the line's length and the line end's length: 10 + 4 + 2 = 16.
// The largest size itself is still allowed.
TEST(AddLineSizeTest, CountsLineAndLineEndUpToTheLargestSize) {
  EXPECT_EQ(AddLineSize(0, 0, 2), 2);
  EXPECT_EQ(AddLineSize(10, 4, 2), 16);
  EXPECT_EQ(AddLineSize(10, 4, 1), 15);
  EXPECT_EQ(AddLineSize(0, Largest - 2, 2), Largest);
  EXPECT_EQ(AddLineSize(Largest - 2, 0, 2), Largest);
  EXPECT_EQ(AddLineSize(Largest - 1, 0, 1), Largest);
}

TEST(AddLineSizeTest, RaisesIntegerOverflowBeyondTheLargestSize) {
  EXPECT_THROW(AddLineSize(0, Largest - 1, 2), OverflowError);
  EXPECT_THROW(AddLineSize(Largest - 1, 0, 2), OverflowError);
  EXPECT_THROW(AddLineSize(Largest, 0, 1), OverflowError);
  // Here even an unsigned sum wraps: the largest size_t plus 2 is 1, so a check made after adding
  // would let this length through.
  EXPECT_THROW(AddLineSize(0, std::numeric_limits<std::size_t>::max(), 2), OverflowError);
  try {
    AddLineSize(Largest - 1, 0, 2);
  } catch (const OverflowError& error) {
    EXPECT_EQ(ErrorText(error), "Integer overflow");
  }
}

TEST(StoreLinesTest, ReplacesBytesSizeAndMarksTheEntryChanged) {
  UnPacked entry{"weapons\\a.tdf", 10, "a=1;\r\nb=2;", 0, "mod.ufo", 0};
  StoreLines(entry, {"a=3;", "b=2;"});
  EXPECT_EQ(entry.Data, "a=3;\r\nb=2;\r\n");
  // Two lines of 4 bytes with CR LF: 2 * (4 + 2) = 12. The old text had 10 because its last line
  // had no line end.
  EXPECT_EQ(entry.PFileSize, 12);
  EXPECT_EQ(entry.Changed, 1);
  EXPECT_EQ(entry.UnpackedFile, "weapons\\a.tdf");
  EXPECT_EQ(entry.ParentFile, "mod.ufo");
}

TEST(StoreLinesTest, AFileWithLfKeepsLf) {
  UnPacked entry{"weapons\\a.tdf", 9, "a=1;\nb=2;", 0, "mod.ufo", 0};
  StoreLines(entry, {"a=3;", "b=2;", "c=4;"});
  EXPECT_EQ(entry.Data, "a=3;\nb=2;\nc=4;\n");
  EXPECT_EQ(entry.PFileSize, 15);
}

TEST(StoreLinesTest, NoLinesLeaveAnEmptyFile) {
  UnPacked entry{"units\\u.fbi", 4, "x=1;", 0, "mod.ufo", 0};
  StoreLines(entry, {});
  EXPECT_TRUE(entry.Data.empty());
  EXPECT_EQ(entry.PFileSize, 0);
  EXPECT_EQ(entry.Changed, 1);
}

// ---- The weight list ----------------------------------------------------------------

ReportRow& AddRow(ReportView& view, std::string caption, LineList subItems) {
  ReportRow& row = view.AppendRow();
  row.Caption = std::move(caption);
  row.SubItems = std::move(subItems);
  return row;
}

// A line is built from the first three sub-items; the caption and a fourth sub-item, here "VEL",
// do not show in it. Empty ones leave their blanks standing.
TEST(WeightListTest, OneLinePerRowInTheViewsOrder) {
  ReportView view;
  AddRow(view, "2", {"x", "y", "z", "VEL"});
  AddRow(view, "1", {"", "", "", "VEL"});
  AddRow(view, "3", {"tank", "Tank Mk 2", "Heavy; slow"});
  EXPECT_EQ(WeightList(view),
            (LineList{"Weight x // y = z", "Weight  //  = ", "Weight tank // Tank Mk 2 = Heavy; slow"}));

  // Sorting by caption puts "1", the row of empty sub-items, first; the list has to follow that
  // order and not the order of the appends.
  view.SetCompareHandler([](const ReportRow& a, const ReportRow& b) { return a.Caption.compare(b.Caption); });
  view.Sort();
  EXPECT_EQ(WeightList(view),
            (LineList{"Weight  //  = ", "Weight x // y = z", "Weight tank // Tank Mk 2 = Heavy; slow"}));
}

TEST(WeightListTest, NoRowsNoLines) {
  ReportView view;
  EXPECT_TRUE(WeightList(view).empty());
}

}  // namespace
}  // namespace marrowick
