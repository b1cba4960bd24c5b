// picture: a unit's build picture out of the archives as a PNG file, the same pixels as
// the PCX, taken from the archive that the game uses when several hold it; and the
// mistakes that end it without writing anything.
#include <png.h>

#include <array>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/test_archives.h"

namespace marrowick::clitest {
namespace {

using fixtures::Directory;
using fixtures::File;

// A picture of width by height in one colour of the palette, with a stripe of another
// down its first column, so that rows and columns cannot be swapped unseen.
fixtures::PcxPicture UnitPicture(std::uint16_t width, std::uint16_t height, std::uint8_t red) {
  fixtures::PcxPicture picture;
  picture.Width = width;
  picture.Height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Pixels.push_back(x == 0 ? 2 : 1);
  }
  picture.Palette[3] = red;  // colour 1
  picture.Palette[4] = 0x40;
  picture.Palette[5] = 0x80;
  picture.Palette[6] = 0xFF;  // colour 2
  return picture;
}

struct DecodedPng {
  bool Ok = false;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint8_t> Rgb;
};

DecodedPng DecodePng(const std::string& bytes) {
  DecodedPng decoded;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) return decoded;
  png.format = PNG_FORMAT_RGB;
  decoded.Rgb.resize(PNG_IMAGE_SIZE(png));
  decoded.Ok = png_image_finish_read(&png, nullptr, decoded.Rgb.data(), 0, nullptr) != 0;
  decoded.Width = png.width;
  decoded.Height = png.height;
  return decoded;
}

// The colours of UnitPicture(width, height, red) as RGB bytes.
std::vector<std::uint8_t> UnitPixels(std::uint32_t width, std::uint32_t height, std::uint8_t red) {
  std::vector<std::uint8_t> rgb;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::array<std::uint8_t, 3> colour =
          x == 0 ? std::array<std::uint8_t, 3>{0xFF, 0, 0} : std::array<std::uint8_t, 3>{red, 0x40, 0x80};
      rgb.insert(rgb.end(), colour.begin(), colour.end());
    }
  }
  return rgb;
}

// The red of the picture in a PNG made from UnitPicture, or -1 when it is none.
int RedOf(const std::string& png) {
  const DecodedPng decoded = DecodePng(png);
  return decoded.Ok && decoded.Rgb.size() >= 6 ? decoded.Rgb[3] : -1;
}

class Picture : public CliTest {
 protected:
  // An archive with a unit and, when red is given, its picture at path in that red.
  std::string ArchiveWithPicture(const std::string& name, int red, const std::string& path = "unitpics\\VELSCOUT.PCX") {
    const std::string archive = Scratch(name).string();
    std::vector<fixtures::FixtureEntry> entries = {
        Directory("units"), File("units\\VELSCOUT.FBI", "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n}\r\n")};
    if (red >= 0) {
      entries.push_back(Directory("unitpics"));
      entries.push_back(File(path, fixtures::PcxFile(UnitPicture(64, 64, static_cast<std::uint8_t>(red)))));
    }
    fixtures::WriteArchive(archive, entries);
    return archive;
  }
};

TEST_F(Picture, WritesThePixelsOfThePcxAsPng) {
  const std::string archive = Scratch("mod.ufo").string();
  fixtures::WriteArchive(archive, {Directory("unitpics"),
                                   File("unitpics\\VelScout.pcx", fixtures::PcxFile(UnitPicture(65, 3, 0x30)))});
  const std::string out = Scratch("VELSCOUT.png").string();
  const CliRun run = RunCli({"picture", archive, "velscout", "--out", out});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
  const DecodedPng png = DecodePng(ReadFileBytes(out));
  ASSERT_TRUE(png.Ok);
  EXPECT_EQ(png.Width, 65u);
  EXPECT_EQ(png.Height, 3u);
  EXPECT_EQ(png.Rgb, UnitPixels(65, 3, 0x30));

  // "-" writes the same file to standard output.
  const CliRun toOutput = RunCli({"picture", archive, "VELSCOUT", "--out", "-"});
  ASSERT_EQ(toOutput.ExitCode, 0) << toOutput.Err;
  EXPECT_EQ(toOutput.Out, ReadFileBytes(out));
}

struct RankCase {
  std::string name;
  std::vector<std::string> archives;  // each holds the picture in a red of its own
  std::size_t used;                   // the archive whose picture comes out
};

class PictureRank : public Picture, public ::testing::WithParamInterface<RankCase> {};

TEST_P(PictureRank, ComesFromTheArchiveThatTheGameUses) {
  std::vector<std::string> args = {"picture"};
  for (std::size_t i = 0; i < GetParam().archives.size(); ++i) {
    args.push_back(ArchiveWithPicture(GetParam().archives[i], static_cast<int>(10 + i)));
  }
  // An archive without the picture takes no part, whatever its rank.
  args.push_back(ArchiveWithPicture("zzz-no-picture.gp4", -1));
  args.insert(args.end(), {"VELSCOUT", "--out", "-"});
  const CliRun run = RunCli(args);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RedOf(run.Out), static_cast<int>(10 + GetParam().used));
}

INSTANTIATE_TEST_SUITE_P(Archives, PictureRank,
                         ::testing::Values(RankCase{"UfoOverHpi", {"base.ufo", "zpatch.hpi"}, 0},
                                           RankCase{"CcxOverUfo", {"base.ccx", "zpatch.ufo"}, 0},
                                           RankCase{"GpOverCcx", {"zbase.ccx", "patch.gp3"}, 1},
                                           RankCase{"KindInAnyLetterCase", {"Base.UFO", "zpatch.HPI"}, 0},
                                           // Of one kind, the later name: "Beta" after "alpha", letter case ignored.
                                           RankCase{"LaterNameOfOneKind", {"Beta.ufo", "alpha.ufo"}, 0},
                                           RankCase{"LaterNameGivenFirst", {"alpha.ufo", "Beta.ufo"}, 1}),
                         [](const ::testing::TestParamInfo<RankCase>& p) { return p.param.name; });

TEST_F(Picture, WithoutThePictureEndsWithAMessageAndWritesNothing) {
  const std::string archive = ArchiveWithPicture("mod.ufo", -1);
  const std::string out = Scratch("VELSCOUT.png").string();
  const CliRun run = RunCli({"picture", archive, "VELSCOUT", "--out", out});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: no archive holds unitpics\\VELSCOUT.PCX\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(Picture, DamagedPcxEndsWithItsCauseAndKeepsTheOldFile) {
  const std::string archive = Scratch("mod.ufo").string();
  const std::string pcx = fixtures::PcxFile(UnitPicture(64, 64, 0x30));
  fixtures::WriteArchive(archive, {Directory("unitpics"), File("unitpics\\VELSCOUT.PCX", pcx.substr(0, 300))});
  const std::string out = Scratch("VELSCOUT.png").string();
  WriteFileBytes(out, "the picture of last week");
  const CliRun run = RunCli({"picture", archive, "VELSCOUT", "--out", out});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive +
                         ": unitpics\\VELSCOUT.PCX: the PCX picture has no 256-colour palette at its end (the file "
                         "may be cut short)\n");
  EXPECT_EQ(ReadFileBytes(out), "the picture of last week");
}

TEST_F(Picture, UnwritableOutEndsWithItsCause) {
  const std::string archive = ArchiveWithPicture("mod.ufo", 20);
  const std::string out = Scratch("no-such-folder/VELSCOUT.png").string();
  const CliRun run = RunCli({"picture", archive, "VELSCOUT", "--out", out});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("no-such-folder"), std::string::npos) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Scratch("no-such-folder")));
}

TEST_F(Picture, AnArchiveThatCannotBeOpenedEndsIt) {
  const std::string good = ArchiveWithPicture("mod.ufo", 20);
  const std::string missing = Scratch("missing.gp3").string();
  const CliRun run = RunCli({"picture", good, missing, "VELSCOUT", "--out", "-"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "marrowick-cli: Could not open " + missing + ": the file does not exist\n");
}

TEST_F(Picture, UsageMistakes) {
  const std::string archive = ArchiveWithPicture("mod.ufo", 20);
  const CliRun noOut = RunCli({"picture", archive, "VELSCOUT"});
  EXPECT_EQ(noOut.ExitCode, 2);
  EXPECT_NE(noOut.Err.find("picture: name the PNG file to write with --out FILE"), std::string::npos) << noOut.Err;
  const CliRun noUnit = RunCli({"picture", archive, "--out", "-"});
  EXPECT_EQ(noUnit.ExitCode, 2);
  EXPECT_NE(noUnit.Err.find("picture: name the archives, then the unit"), std::string::npos) << noUnit.Err;
}

}  // namespace
}  // namespace marrowick::clitest
