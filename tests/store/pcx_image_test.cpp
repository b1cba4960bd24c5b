// The PCX reader on pictures that the tests write themselves: palette, run-length
// packing, odd widths and padded lines, 24 bits, and files that are cut short, damaged
// or larger than what is read.
#include "store/picture/pcx_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pcx_writer.h"

namespace marrowick {
namespace {

using fixtures::PcxFile;
using fixtures::PcxPicture;
using Bytes = std::vector<std::uint8_t>;

// A palette whose colour i is (i, 255 - i, i * 7 mod 256), so that every index shows
// as a colour of its own.
std::array<std::uint8_t, 768> TestPalette() {
  std::array<std::uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<std::uint8_t>(i);
    palette[i * 3 + 1] = static_cast<std::uint8_t>(255 - i);
    palette[i * 3 + 2] = static_cast<std::uint8_t>(i * 7);
  }
  return palette;
}

Bytes ColoursOf(const Bytes& indices) {
  const auto palette = TestPalette();
  Bytes rgb;
  for (const std::uint8_t index : indices) rgb.insert(rgb.end(), &palette[index * 3], &palette[index * 3] + 3);
  return rgb;
}

PcxPicture Paletted(std::uint16_t width, std::uint16_t height, Bytes indices) {
  PcxPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Pixels = std::move(indices);
  picture.Palette = TestPalette();
  return picture;
}

// Indices that change every pixel, with values from 0xC0 up (which a file must write
// as runs of one) among them.
Bytes Ramp(std::size_t count, int step) {
  Bytes indices;
  for (std::size_t i = 0; i < count; ++i) indices.push_back(static_cast<std::uint8_t>(i * step + 0xB8));
  return indices;
}

void ExpectImage(const std::string& file, std::uint32_t width, std::uint32_t height, const Bytes& rgb) {
  const archive::Result<RgbImage> image = ReadPcxImage(file);
  ASSERT_TRUE(image.ok()) << image.message();
  EXPECT_EQ(image->Width, width);
  EXPECT_EQ(image->Height, height);
  EXPECT_EQ(image->Pixels, rgb);
}

struct PalettedCase {
  std::string name;
  PcxPicture picture;
};

class PalettedPicture : public testing::TestWithParam<PalettedCase> {};

TEST_P(PalettedPicture, ShowsEachPixelInItsPaletteColour) {
  const PcxPicture& picture = GetParam().picture;
  ExpectImage(PcxFile(picture), picture.Width, picture.Height, ColoursOf(picture.Pixels));
}

PcxPicture WithRunsAcrossLines(PcxPicture picture) {
  picture.RunsCrossLines = true;
  return picture;
}

PcxPicture Padded(PcxPicture picture, std::uint16_t bytesPerLine) {
  picture.BytesPerLine = bytesPerLine;
  picture.Padding = 0x5A;
  return picture;
}

// 70 pixels of 0xD0, 130 of 0x11, 100 of 0xD0: runs longer than 63 pixels.
Bytes LongRuns() {
  Bytes indices(300, 0xD0);
  std::fill(indices.begin() + 70, indices.begin() + 200, 0x11);
  return indices;
}

INSTANTIATE_TEST_SUITE_P(Pictures, PalettedPicture,
                         testing::Values(PalettedCase{"EveryPixelDifferent", Paletted(4, 3, Ramp(12, 5))},
                                         PalettedCase{"OnePixel", Paletted(1, 1, {0xC7})},
                                         // Runs are split at 63 pixels and end with their line.
                                         PalettedCase{"LongRuns", Paletted(150, 2, LongRuns())},
                                         PalettedCase{"RunsGoOnIntoTheNextLine",
                                                      WithRunsAcrossLines(Paletted(5, 4, Bytes(20, 0xE3)))},
                                         // An odd width is padded to an even line; the padding never shows.
                                         PalettedCase{"OddWidth", Paletted(3, 2, Ramp(6, 41))},
                                         PalettedCase{"OddWidthOfSixtyFive", Paletted(65, 3, Ramp(195, 3))},
                                         PalettedCase{"LinesLongerThanTheRow", Padded(Paletted(5, 2, Ramp(10, 9)), 12)},
                                         PalettedCase{"WidestPictureRead", Paletted(4096, 1, Ramp(4096, 1))}),
                         [](const testing::TestParamInfo<PalettedCase>& p) { return p.param.name; });

PcxPicture TrueColour(std::uint16_t width, std::uint16_t height, Bytes rgb) {
  PcxPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Planes = 3;
  picture.Pixels = std::move(rgb);
  return picture;
}

TEST(TrueColourPicture, TakesEachPixelFromItsThreePlanes) {
  for (const std::uint16_t width : {1, 2, 5}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const Bytes rgb = Ramp(std::size_t{width} * 3 * 3, 11);
    ExpectImage(PcxFile(TrueColour(width, 3, rgb)), width, 3, rgb);
    ExpectImage(PcxFile(Padded(TrueColour(width, 3, rgb), 8)), width, 3, rgb);
  }
}

// A picture whose header places it at (10, 20): its size is what the window spans.
TEST(PictureWindow, SizeIsTheSpanOfTheHeadersWindow) {
  std::string file = PcxFile(Paletted(3, 2, Ramp(6, 1)));
  const auto put = [&file](std::size_t offset, unsigned value) {
    file[offset] = static_cast<char>(value & 0xFF);
    file[offset + 1] = static_cast<char>(value >> 8);
  };
  put(4, 10);
  put(6, 20);
  put(8, 12);
  put(10, 21);
  ExpectImage(file, 3, 2, ColoursOf(Ramp(6, 1)));
}

// Every shorter piece of a small file is an error, never a picture or a crash.
TEST(CutShortPicture, EveryLengthShortOfTheWholeFileIsAnError) {
  for (const PcxPicture& picture : {Paletted(5, 3, Ramp(15, 17)), TrueColour(3, 2, Ramp(18, 13))}) {
    const std::string file = PcxFile(picture);
    for (std::size_t length = 0; length < file.size(); ++length) {
      const archive::Result<RgbImage> image = ReadPcxImage(std::string_view(file).substr(0, length));
      ASSERT_FALSE(image.ok()) << "planes " << picture.Planes << ", " << length << " of " << file.size() << " bytes";
      EXPECT_FALSE(image.message().empty());
    }
  }
}

struct DamageCase {
  std::string name;
  std::size_t offset;               // where the header is changed
  std::vector<std::uint8_t> bytes;  // the new bytes there
  std::string message;
  archive::ErrorKind kind;
};

class DamagedHeader : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedHeader, IsRefusedWithItsCause) {
  std::string file = PcxFile(Paletted(4, 2, Ramp(8, 3)));
  for (std::size_t i = 0; i < GetParam().bytes.size(); ++i) {
    file[GetParam().offset + i] = static_cast<char>(GetParam().bytes[i]);
  }
  const archive::Result<RgbImage> image = ReadPcxImage(file);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.message(), GetParam().message);
  EXPECT_EQ(image.error().kind, GetParam().kind);
}

using archive::ErrorKind;

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeader,
    testing::Values(
        DamageCase{"NotPcx", 0, {'B'}, "the file is not a PCX picture", ErrorKind::Other},
        DamageCase{"OtherVersion",
                   1,
                   {3},
                   "the PCX picture is of version 3, which Marrowick cannot read (it reads version 5)",
                   ErrorKind::Other},
        DamageCase{"NotRunLength",
                   2,
                   {0},
                   "the PCX picture is packed by method 0, which Marrowick cannot read (it reads run-length "
                   "packing, method 1)",
                   ErrorKind::Other},
        DamageCase{"FourBitPixels",
                   3,
                   {4},
                   "the PCX picture has 1 plane of 4 bits, which Marrowick cannot read (it reads 1 plane of 8 "
                   "bits with a palette, or 3 planes of 8 bits)",
                   ErrorKind::Other},
        DamageCase{"FourPlanes",
                   65,
                   {4},
                   "the PCX picture has 4 planes of 8 bits, which Marrowick cannot read (it reads 1 plane of 8 "
                   "bits with a palette, or 3 planes of 8 bits)",
                   ErrorKind::Other},
        DamageCase{"RightEdgeLeftOfLeftEdge",
                   4,
                   {9, 0},
                   "the PCX picture has no size: its header puts its right edge (3) left of its left edge (9)",
                   ErrorKind::Damaged},
        DamageCase{"BottomAboveTop",
                   6,
                   {5, 0},
                   "the PCX picture has no size: its header puts its bottom (1) above its top (5)",
                   ErrorKind::Damaged},
        DamageCase{"TooWide",
                   8,
                   {0x00, 0x10},
                   "the PCX picture is 4097 by 2 pixels, larger than the 4096 by 4096 that Marrowick reads",
                   ErrorKind::Other},
        DamageCase{"TooTall",
                   10,
                   {0xFF, 0xFF},
                   "the PCX picture is 4 by 65536 pixels, larger than the 4096 by 4096 that Marrowick reads",
                   ErrorKind::Other},
        DamageCase{"LinesShorterThanTheRow",
                   66,
                   {3, 0},
                   "the PCX picture is damaged: its header gives 3 bytes a line, fewer than its 4 pixels a row",
                   ErrorKind::Damaged}),
    [](const testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

TEST(CutShortPicture, SaysWhatIsMissing) {
  const std::string file = PcxFile(Paletted(4, 2, Ramp(8, 3)));
  EXPECT_EQ(ReadPcxImage(file.substr(0, 100)).message(),
            "the PCX picture is cut short: the file has 100 bytes, fewer than the 128 of its header");
  EXPECT_EQ(ReadPcxImage(file.substr(0, file.size() - 1)).message(),
            "the PCX picture has no 256-colour palette at its end (the file may be cut short)");
  // Packed bytes that could fill the picture but do not: the second row is missing.
  const std::string oneRow = file.substr(0, 128) + "\xC4\x01" + file.substr(file.size() - 769);
  EXPECT_EQ(ReadPcxImage(oneRow).message(), "the PCX picture is cut short: its data ends in row 2 of 2");
}

// The largest picture read, claimed by a file far too small to hold it: refused before
// its pixels are allocated.
TEST(CutShortPicture, LargestSizeFromFewBytesIsRefusedBeforeAnyPixelIsMade) {
  PcxPicture picture = Paletted(2, 2, Ramp(4, 1));
  std::string file = PcxFile(picture);
  const std::size_t packed = file.size() - 128 - 769;
  file[8] = file[10] = '\xFF';
  file[9] = file[11] = '\x0F';
  file[66] = '\x00';
  file[67] = '\x10';
  EXPECT_EQ(ReadPcxImage(file).message(),
            "the PCX picture is cut short: its 4096 by 4096 pixels need more data than its " + std::to_string(packed) +
                " packed bytes can hold");
}

}  // namespace
}  // namespace marrowick
