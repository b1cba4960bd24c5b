/*
 * Checks the SVG text written for a scatter plot by counting pieces of it and by testing its
 * bytes. Rows go into a small view, BuildScatterPlot turns them into points, and PlotSvg writes
 * those out, so the expected counts rest on both steps. The checks cover one titled circle per
 * point, escaped markup, valid UTF-8 from Latin-1 cells, the same bytes for rows listed in another
 * order, and a plot with no points.
 */
#include "catalogue/compare/plot_svg.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/catalogue/rows_fixture.h"

namespace marrowick {
namespace {

using testing_support::RowsFixture;

// Counts matches that do not overlap, since the search goes on behind each one. The part must not
// be empty: the position would then never advance and the loop would not end.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::vector<int> AllRows(const ReportView& view) {
  std::vector<int> rows(static_cast<std::size_t>(view.RowCount()));
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// Whether text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return false;
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For C3 A9 that gives 3, and the next byte makes it 3 * 64 + 0x29 = 0xE9.
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, this is the smallest code that needs so many bytes. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong. A lead byte such as F5 passes the length test above
    // and is caught here by the upper limit.
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Four units for the tests: one name full of characters that XML or UTF-8 cannot take as they are,
// one unit without MaxDamage, and one side in small letters.
class PlotSvgTest : public testing::Test {
 protected:
  PlotSvgTest() : units({"UnitName", "Side", "BuildCostMetal", "MaxDamage"}) {
    units.Add({"VELSCOUT", "VEL", "44", "310"});
    units.Add({"VEL<&>\"'\x01\x7F\xE9", "VEL", "120", "1450"});
    units.Add({"ARMPEON", "ARM", "55", ""});
    units.Add({"VELFORGE", "vel", "760", "3400"});
  }

  RowsFixture units;
};

TEST_F(PlotSvgTest, WritesOneCircleWithItsTextPerPoint) {
  // The braces give the columns for X, Y and colour: BuildCostMetal, MaxDamage and Side. ARMPEON
  // has no MaxDamage, which leaves three circles from four rows, and "vel" joins VEL in the
  // legend's count of 3.
  const ScatterPlot plot = BuildScatterPlot(units.view, AllRows(units.view), {2, 3, 1}, "units");
  const std::string svg = PlotSvg(plot);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(Count(svg, "<circle "), 3);
  EXPECT_EQ(Count(svg, "</circle>"), 3);
  EXPECT_EQ(Count(svg, "<title>VELSCOUT: BuildCostMetal 44, MaxDamage 310, Side VEL</title>"), 1);
  EXPECT_EQ(Count(svg, "<title>units: MaxDamage against BuildCostMetal</title>"), 1);
  // The legend and what was left out.
  EXPECT_EQ(Count(svg, ">VEL (3)</text>"), 1);
  EXPECT_EQ(Count(svg, ">3 points; 1 row left out (1 without a value)</text>"), 1);
  EXPECT_EQ(Count(svg, ">Side</text>"), 1);
}

TEST_F(PlotSvgTest, EscapesMarkupAndWritesLatin1BytesAsUtf8) {
  const std::string svg = PlotSvg(BuildScatterPlot(units.view, AllRows(units.view), {2, 3, std::nullopt}, "units"));
  EXPECT_TRUE(ValidUtf8(svg));
  // The five markup characters as entities, the control bytes as their pictures
  // (U+2401, U+2421) and the byte 0xE9 as U+00E9.
  EXPECT_EQ(Count(svg, "<title>VEL&lt;&amp;&gt;&quot;&apos;\xE2\x90\x81\xE2\x90\xA1\xC3\xA9: BuildCostMetal 120"), 1);
  // The last pair is the raw name's final byte with the colon that follows the name in a title. It
  // would be found if 0xE9 were copied unchanged.
  for (const char* raw : {"<&", "\x01", "\x7F", "\xE9\x3A"}) EXPECT_EQ(Count(svg, raw), 0) << raw;
  // Without a colour column: one colour, no legend.
  EXPECT_EQ(Count(svg, "fill=\"#4e79a7\"><title>"), 3);
  EXPECT_EQ(Count(svg, "width=\"10\" height=\"10\""), 0);
}

TEST_F(PlotSvgTest, GivesTheSameBytesWhateverTheViewsOrder) {
  const std::string first = PlotSvg(BuildScatterPlot(units.view, AllRows(units.view), {2, 3, 1}, "units"));
  EXPECT_EQ(PlotSvg(BuildScatterPlot(units.view, AllRows(units.view), {2, 3, 1}, "units")), first);
  // The same rows listed the other way round, as another sort would show them.
  EXPECT_EQ(PlotSvg(BuildScatterPlot(units.view, std::vector<int>{3, 2, 1, 0}, {2, 3, 1}, "units")), first);
}

TEST(PlotSvg, WritesAPlotWithoutPoints) {
  RowsFixture units({"UnitName", "BuildCostMetal"});
  units.Add({"VELSCOUT", ""});
  // One column serves as both X and Y, and its only cell is empty. The summary must still be
  // written.
  const std::string svg = PlotSvg(BuildScatterPlot(units.view, std::vector<int>{0}, {1, 1, std::nullopt}, "units"));
  EXPECT_EQ(Count(svg, "<circle "), 0);
  EXPECT_EQ(Count(svg, ">0 points; 1 row left out (1 without a value)</text>"), 1);
}

}  // namespace
}  // namespace marrowick
