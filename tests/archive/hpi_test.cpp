/*
 * Packs small archives into a temp folder, opens them again and compares listings, content and
 * error causes with what went in. Integer handles tie the steps together: finishing a pack handle
 * writes the archive, HPIOpen gives an archive handle for it, and HPIOpenFile takes a file handle
 * from that. GetFiles, Dir and Load wrap the cursor walks and the open, get and close sequence, so
 * tests can compare whole values. A failing operation returns 0 and leaves its cause in
 * LastHpiError, shared state that the refusal loops clear before each call. Handles must be
 * released before a test ends, or the fixture's check fails it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "hpi_fixture.h"

namespace marrowick::archive {
namespace {

using test::Bytes;
using test::HpiTest;

// One listing entry as the operations report it: kind is 1 for a directory and 0 for a file, and
// directories have size 0. The defaulted comparison is what lets EXPECT_EQ compare whole vectors,
// so order counts as well as content.
struct Listed {
  std::string name;
  std::int32_t kind;
  std::int32_t size;
  bool operator==(const Listed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print entries when a
// comparison fails; without it a mismatch would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Listed& e) {
  return out << "{" << e.name << ", " << e.kind << ", " << e.size << "}";
}

// Walks the whole archive and collects full paths. An archive handle the operation refuses gives
// an empty vector, the same as an archive without entries.
std::vector<Listed> GetFiles(std::uint32_t archive) {
  std::vector<Listed> listed;
  std::vector<char> name(hpi::NameBufferSize);
  // No entry has kind or size -1, so an output left unset by the first call shows up in the
  // comparison.
  std::int32_t kind = -1;
  std::int32_t size = -1;
  // Each call takes the last returned cursor and gives back the next, with 0 meaning the end; the
  // loop therefore has no step of its own. With eight entries the cursor runs from 1 to 8 and the
  // ninth call, made with 8, returns 0. The name is copied into the vector before the next call
  // overwrites the buffer.
  for (std::int32_t cursor = 0; (cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size)) != 0;)
    listed.push_back({name.data(), kind, size});
  return listed;
}

// Follows the same cursor protocol as GetFiles, but for the direct children of one directory, with
// names relative to it. A missing directory and one without entries both give an empty vector.
std::vector<Listed> Dir(std::uint32_t archive, const char* directory) {
  std::vector<Listed> listed;
  std::vector<char> name(hpi::NameBufferSize);
  std::int32_t kind = -1;
  std::int32_t size = -1;
  for (std::int32_t cursor = 0; (cursor = hpi::HPIDir(archive, cursor, directory, name.data(), &kind, &size)) != 0;)
    listed.push_back({name.data(), kind, size});
  return listed;
}

// Reads a whole file through its handle. nullopt means the open was refused, which keeps that case
// apart from a file that opened and holds nothing.
std::optional<std::string> Load(std::uint32_t archive, const char* path) {
  const std::uint32_t file = hpi::HPIOpenFile(archive, path);
  if (file == 0) return std::nullopt;
  std::vector<Listed> unused;
  std::string content;
  // Read in pieces to exercise offsets.
  char piece[700];
  // Has no end condition of its own: the get at or past the end returns 0 and breaks out. kWeapon,
  // at 70013 bytes, takes 100 full pieces, one of 13 bytes and a last call that returns 0. A
  // failed get also returns 0, so it shows up as content that is too short.
  for (std::int32_t offset = 0;; offset += static_cast<std::int32_t>(sizeof piece)) {
    const std::int32_t got = hpi::HPIGet(piece, file, offset, sizeof piece);
    if (got <= 0) break;
    content.append(piece, static_cast<std::size_t>(got));
  }
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_EQ(hpi::HPICloseFile(file), 1);
  return content;
}

const std::string kUnit = "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tMaxDamage=1200;\r\n}\r\n";
// Spans many of Load's pieces and ends in different text, so a lost or misplaced tail changes the
// result.
const std::string kWeapon = std::string(70000, 'w') + "[VEL_PULSE]\r\n";

// Five entries that unpack to eight: "weapons", "features" and "features\\corpses" are not added
// here but come into being as parents of the files below them. Tests rely on this count, on the
// order and on readme.txt being last.
std::vector<fixtures::FixtureEntry> ModItems() {
  return {fixtures::Directory("units"),
          {"units\\VelScout.FBI", kUnit},
          {"weapons\\VelBeams.tdf", kWeapon},
          {"features\\corpses\\dead.tdf", ""},
          {"readme.txt", "hello"}};
}

// Takes the compression as its parameter, so the same expectations must hold whichever way the
// content is stored.
class HpiRoundTripTest : public test::HpiTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(HpiRoundTripTest, WritesAndReadsBackEveryEntry) {
  const auto path = dir_ / "mod.ufo";
  ASSERT_EQ(Pack(path, ModItems(), GetParam()), 1);
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  ASSERT_NE(archive, 0u);

  const std::vector<Listed> all = GetFiles(archive);
  // Entries come depth first, with a directory just ahead of its children and siblings in the
  // order they were added. Sizes are those of the unpacked content, so they do not vary with the
  // compression.
  EXPECT_EQ(all, (std::vector<Listed>{{"units", 1, 0},
                                      {"units\\VelScout.FBI", 0, static_cast<std::int32_t>(kUnit.size())},
                                      {"weapons", 1, 0},
                                      {"weapons\\VelBeams.tdf", 0, static_cast<std::int32_t>(kWeapon.size())},
                                      {"features", 1, 0},
                                      {"features\\corpses", 1, 0},
                                      {"features\\corpses\\dead.tdf", 0, 0},
                                      {"readme.txt", 0, 5}}));
  // A directory's listing joined to its path gives the full paths, byte for byte.
  for (const char* directory : {"units", "weapons", "features\\corpses"}) {
    // Name, kind and size must all match an entry of the full walk, which ties the two listing
    // operations to each other.
    for (const Listed& e : Dir(archive, directory)) {
      const std::string full = std::string(directory) + "\\" + e.name;
      EXPECT_NE(std::find(all.begin(), all.end(), Listed{full, e.kind, e.size}), all.end()) << full;
    }
  }
  EXPECT_EQ(Load(archive, "units\\VelScout.FBI"), kUnit);
  EXPECT_EQ(Load(archive, "weapons\\VelBeams.tdf"), kWeapon);
  EXPECT_EQ(Load(archive, "features\\corpses\\dead.tdf"), "");
  EXPECT_EQ(hpi::HPIClose(archive), 1);
}

// A file of several MiB has its decoded content in pages of its own, which the next
// large file opened reuses once the first is closed; the archive that holds them is
// read into huge pages where the system offers them.
TEST_P(HpiRoundTripTest, ReadsBackFilesOfSeveralMebibytes) {
  // 5 * 524288 + 17 = 2621457 bytes, about 2.5 MiB; the odd 17 keeps the length off any round
  // block size.
  std::string large((5u << 19) + 17, '\0');
  // The low byte of i * 7 repeats every 256 bytes, and i >> 9 alters the pattern from one 512-byte
  // block to the next. Byte 0 is 0 while byte 512 is 1, so a block read from the wrong place is
  // noticed.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 7) ^ (i >> 9));
  // The same bytes backwards without the last 100000, which leaves 2521457. Being shorter and
  // different, it would expose content left over from the first file.
  std::string smaller(large.rbegin() + 100000, large.rend());
  const auto path = dir_ / "large.ufo";
  ASSERT_EQ(Pack(path, {{"textures\\VELTEX1.GAF", large}, {"textures\\VELTEX2.GAF", smaller}, {"readme.txt", "hello"}},
                 GetParam()),
            1);
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  ASSERT_NE(archive, 0u);
  EXPECT_EQ(Load(archive, "textures\\VELTEX1.GAF"), large);
  EXPECT_EQ(Load(archive, "textures\\VELTEX2.GAF"), smaller);
  // Loaded again after the second file, so that memory last used for other, shorter content has to
  // be filled correctly once more.
  EXPECT_EQ(Load(archive, "textures\\VELTEX1.GAF"), large);
  EXPECT_EQ(Load(archive, "readme.txt"), "hello");
  EXPECT_EQ(hpi::HPIClose(archive), 1);
}

INSTANTIATE_TEST_SUITE_P(Compressions, HpiRoundTripTest,
                         ::testing::Values(hpi::CompressStored, hpi::CompressLz77, hpi::CompressZlib));

// Opens one packed archive for each test. Tests that release archive_ themselves must set it to 0,
// since TearDown closes it.
class HpiReadTest : public test::HpiTest {
 protected:
  void SetUp() override {
    // Has to come first: it resets the handle table, which would drop an archive opened earlier.
    HpiTest::SetUp();
    path_ = dir_ / "mod.hpi";
    ASSERT_EQ(Pack(path_, ModItems()), 1);
    archive_ = hpi::HPIOpen(path_.c_str());
    // After a fatal failure here GoogleTest skips the test body but still runs TearDown; archive_
    // is then 0, which HPIClose refuses without harm.
    ASSERT_NE(archive_, 0u);
  }
  void TearDown() override {
    // Must precede the base TearDown, which counts the handles still live.
    hpi::HPIClose(archive_);
    HpiTest::TearDown();
  }
  std::filesystem::path path_;
  std::uint32_t archive_ = 0;
};

TEST_F(HpiReadTest, FindsPathsIgnoringCaseAndYieldsStoredNames) {
  EXPECT_EQ(Load(archive_, "UNITS\\velscout.fbi"), kUnit);
  // The query's case differs from the stored one, yet the listing gives the name as it was packed.
  EXPECT_EQ(Dir(archive_, "UnItS"),
            (std::vector<Listed>{{"VelScout.FBI", 0, static_cast<std::int32_t>(kUnit.size())}}));
  EXPECT_EQ(Dir(archive_, "FEATURES\\Corpses").size(), 1u);
  const auto out = dir_ / "out.fbi";
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\VELSCOUT.fbi", out.c_str()), 1);
  EXPECT_EQ(test::ToString(test::ReadFile(out)), kUnit);
}

TEST_F(HpiReadTest, DirectoryListingsEndAndMissingDirectoriesGiveNothing) {
  EXPECT_EQ(Dir(archive_, ""),
            (std::vector<Listed>{{"units", 1, 0}, {"weapons", 1, 0}, {"features", 1, 0}, {"readme.txt", 0, 5}}));
  EXPECT_TRUE(Dir(archive_, "download").empty());
  EXPECT_TRUE(Dir(archive_, "readme.txt").empty());
  // A trailing separator is not ignored: the path has to name the directory exactly.
  EXPECT_TRUE(Dir(archive_, "units\\").empty());
  std::vector<char> name(hpi::NameBufferSize);
  std::int32_t kind = 0;
  std::int32_t size = 0;
  EXPECT_EQ(hpi::HPIDir(archive_, 1, "units", name.data(), &kind, &size), 0);  // past the last entry
  EXPECT_EQ(hpi::HPIDir(archive_, -1, "units", name.data(), &kind, &size), 0);
  // The archive has eight entries, at cursors 0 to 7, so 8 is the first cursor past the end.
  EXPECT_EQ(hpi::HPIGetFiles(archive_, 8, name.data(), &kind, &size), 0);
  EXPECT_EQ(hpi::HPIGetFiles(archive_, -5, name.data(), &kind, &size), 0);
}

TEST_F(HpiReadTest, OpensOnlyFiles) {
  EXPECT_EQ(hpi::HPIOpenFile(archive_, "units"), 0u);
  EXPECT_EQ(hpi::HPIOpenFile(archive_, "units\\missing.fbi"), 0u);
  EXPECT_EQ(hpi::HPIOpenFile(archive_, ""), 0u);
  EXPECT_EQ(hpi::HPIOpenFile(archive_, nullptr), 0u);
}

// Checks the bounds of a get on the five bytes of "hello": offset 3 with 100 wanted gives 2, and
// offset 5 gives 0. Bad arguments also give 0, so a caller cannot tell them from the end of the
// file by the result alone.
TEST_F(HpiReadTest, GetCopiesWithinTheFile) {
  const std::uint32_t file = hpi::HPIOpenFile(archive_, "readme.txt");
  ASSERT_NE(file, 0u);
  char buffer[16] = {};
  EXPECT_EQ(hpi::HPIGet(buffer, file, 1, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "ell");
  EXPECT_EQ(hpi::HPIGet(buffer, file, 3, 100), 2);  // only what the file holds
  EXPECT_EQ(std::string(buffer, 2), "lo");
  EXPECT_EQ(hpi::HPIGet(buffer, file, 5, 1), 0);
  EXPECT_EQ(hpi::HPIGet(buffer, file, -1, 1), 0);
  EXPECT_EQ(hpi::HPIGet(buffer, file, 0, -1), 0);
  EXPECT_EQ(hpi::HPIGet(nullptr, file, 0, 5), 0);
  EXPECT_EQ(hpi::HPICloseFile(file), 1);

  const std::uint32_t empty = hpi::HPIOpenFile(archive_, "features\\corpses\\dead.tdf");
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(hpi::HPIGet(nullptr, empty, 0, 0), 0);  // as a load of an empty file calls it
  EXPECT_EQ(hpi::HPICloseFile(empty), 1);
}

TEST_F(HpiReadTest, ExtractTakesBackslashesAsSeparators) {
  // The folders must exist beforehand, as extraction does not create missing parents.
  std::filesystem::create_directories(dir_ / "out" / "units");
  // Mixes both separators. On a POSIX system a backslash is an ordinary name character, so without
  // translation the file would land beside "out" under one long name.
  const std::string destination = (dir_ / "out").string() + "\\units\\VelScout.FBI";
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\VelScout.FBI", destination.c_str()), 1);
  EXPECT_EQ(test::ToString(test::ReadFile(dir_ / "out" / "units" / "VelScout.FBI")), kUnit);
}

TEST_F(HpiReadTest, ExtractReplacesAnExistingFile) {
  const auto destination = dir_ / "readme.txt";
  // 24 bytes against the 5 of "hello": writing over it without truncation would leave 19 old bytes
  // at the end.
  test::WriteFile(destination, test::ToBytes("an older and longer text"));
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "readme.txt", destination.c_str()), 1);
  EXPECT_EQ(test::ToString(test::ReadFile(destination)), "hello");
  // Also shows that no temporary file stays behind.
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"mod.hpi", "readme.txt"}));
}

TEST_F(HpiReadTest, ExtractReplacesALinkInsteadOfWritingThroughIt) {
  const auto elsewhere = dir_ / "elsewhere.txt";
  test::WriteFile(elsewhere, test::ToBytes("must stay"));
  const auto destination = dir_ / "readme.txt";
  std::filesystem::create_symlink(elsewhere, destination);
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "readme.txt", destination.c_str()), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(destination));
  EXPECT_EQ(test::ToString(test::ReadFile(destination)), "hello");
  EXPECT_EQ(test::ToString(test::ReadFile(elsewhere)), "must stay");
}

// Covers a missing parent folder, a missing entry, a directory entry, a destination that is a
// folder and no destination. The listing at the end proves that none of them left even a partial
// file.
TEST_F(HpiReadTest, ExtractFailsWithoutWritingWhenItCannot) {
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\VelScout.FBI", (dir_ / "missing" / "a.fbi").c_str()), 0);
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\nothere.fbi", (dir_ / "b.fbi").c_str()), 0);
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units", (dir_ / "c").c_str()), 0);
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\VelScout.FBI", dir_.Path().c_str()), 0);  // a folder
  EXPECT_EQ(hpi::HPIExtractFile(archive_, "units\\VelScout.FBI", ""), 0);
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"mod.hpi"}));
}

TEST_F(HpiReadTest, ADamagedFileCannotBeOpenedWhileTheOthersCan) {
  // Relies on readme.txt being packed last, so that its payload ends the archive. The archive
  // itself still opens; the checksum is tested when the damaged entry is opened, before any
  // content can be read.
  Bytes bytes = test::ReadFile(path_);
  // Change the last byte: the end of readme.txt's chunk payload.
  bytes.back() ^= std::byte{0x20};
  const auto damaged = dir_ / "damaged.hpi";
  test::WriteFile(damaged, bytes);
  const std::uint32_t archive = hpi::HPIOpen(damaged.c_str());
  ASSERT_NE(archive, 0u);
  EXPECT_EQ(hpi::HPIOpenFile(archive, "readme.txt"), 0u);
  EXPECT_EQ(LastHpiError().message, "chunk 0: chunk checksum does not match");
  EXPECT_EQ(LastHpiError().kind, ErrorKind::Damaged);
  EXPECT_EQ(hpi::HPIExtractFile(archive, "readme.txt", (dir_ / "r.txt").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "r.txt"));
  EXPECT_EQ(Load(archive, "units\\VelScout.FBI"), kUnit);
  EXPECT_EQ(hpi::HPIClose(archive), 1);
}

TEST_F(HpiReadTest, AFileHandleOutlivesItsArchiveHandle) {
  const std::uint32_t file = hpi::HPIOpenFile(archive_, "readme.txt");
  ASSERT_NE(file, 0u);
  EXPECT_EQ(hpi::HPIClose(archive_), 1);
  // Keeps TearDown from closing the released handle a second time.
  archive_ = 0;
  char buffer[5];
  EXPECT_EQ(hpi::HPIGet(buffer, file, 0, 5), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(hpi::HPICloseFile(file), 1);
}

// Each refusal leaves its cause, readable after the 0, with the kind of failure.
TEST_F(HpiTest, OpenRefusesWhatIsNotAVersion1ArchiveAndSaysWhy) {
  // Each variant starts from a valid archive and changes one thing. Overwriting bytes 4 to 7,
  // where the version sits, with BANK marks a saved game, while changing byte 6 alone to 2 gives
  // version 2.
  Bytes saved = test::VectorArchive();
  saved[4] = std::byte{'B'};
  saved[5] = std::byte{'A'};
  saved[6] = std::byte{'N'};
  saved[7] = std::byte{'K'};
  Bytes version2 = test::VectorArchive();
  version2[6] = std::byte{2};
  Bytes cut = test::VectorArchive();
  // Long enough to pass the marker and version checks, but too short for the directory block the
  // header describes.
  cut.resize(60);
  test::WriteFile(dir_ / "saved.hpi", saved);
  test::WriteFile(dir_ / "v2.hpi", version2);
  test::WriteFile(dir_ / "text.hpi", test::ToBytes("just some text, not an archive"));
  test::WriteFile(dir_ / "empty.hpi", Bytes{});
  test::WriteFile(dir_ / "cut.hpi", cut);
  // Nothing opens the other end, so an ordinary blocking open for reading would hang here.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.hpi").c_str(), 0600), 0);

  const struct {
    std::string path;
    ErrorKind kind;
    std::string cause;
  } refusals[] = {
      {(dir_ / "saved.hpi").string(), ErrorKind::SavedGame, "saved game, not an archive"},
      {(dir_ / "v2.hpi").string(), ErrorKind::UnsupportedVersion, "unsupported archive version 2"},
      {(dir_ / "text.hpi").string(), ErrorKind::NotArchive, "not an archive: the HAPI marker is missing"},
      {(dir_ / "empty.hpi").string(), ErrorKind::Empty, "the file is empty"},
      {(dir_ / "cut.hpi").string(), ErrorKind::Damaged, "directory block runs past the end of the archive"},
      {(dir_ / "missing.hpi").string(), ErrorKind::NotFound,
       "cannot open " + (dir_ / "missing.hpi").string() + ": No such file or directory"},
      {dir_.Path().string(), ErrorKind::Other, dir_.Path().string() + " is not a regular file"},
      // A named pipe is not an archive, and must not block.
      {(dir_ / "pipe.hpi").string(), ErrorKind::Other, (dir_ / "pipe.hpi").string() + " is not a regular file"},
      {"", ErrorKind::Other, "no archive path given"},
  };
  for (const auto& refusal : refusals) {
    // Without this, a refusal that set no cause could pass on the one left by the previous row.
    ClearHpiError();
    EXPECT_EQ(hpi::HPIOpen(refusal.path.c_str()), 0u) << refusal.path;
    EXPECT_EQ(LastHpiError().message, refusal.cause) << refusal.path;
    EXPECT_EQ(LastHpiError().kind, refusal.kind) << refusal.path;
  }
  EXPECT_EQ(hpi::HPIOpen(nullptr), 0u);
  EXPECT_EQ(hpi::HPIClose(0), 0);
  EXPECT_EQ(LastHpiError().message, "no such archive handle");

  // The unaltered archive opens, which shows that the refusals above come from the changes made to
  // it.
  test::WriteFile(dir_ / "vector.hpi", test::VectorArchive());
  const std::uint32_t archive = hpi::HPIOpen((dir_ / "vector.hpi").c_str());
  ASSERT_NE(archive, 0u);
  EXPECT_EQ(Load(archive, "units\\test.fbi"), std::string(test::VectorContent));
  EXPECT_EQ(hpi::HPIClose(archive), 1);
  ResetHpiHandles();
  EXPECT_EQ(LastHpiError().message, "") << "a reset clears the last failure";
}

TEST_F(HpiTest, NamesNeverOverrunTheNameBuffer) {
  // A path of exactly 65535 bytes: the longest a name buffer holds with its NUL.
  const std::string directory(65535 - 2, 'd');
  // 65533 characters of directory, a backslash and "f" make the 65535.
  const auto path = dir_ / "long.hpi";
  ASSERT_EQ(Pack(path, {{directory + "\\f", "x"}}), 1);
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  ASSERT_NE(archive, 0u);
  // Exactly NameBufferSize bytes, so that a write past it is caught by the sanitizer.
  auto name = std::make_unique<char[]>(hpi::NameBufferSize);
  std::int32_t kind = 0;
  std::int32_t size = 0;
  // Cursor 0 is the directory itself, so cursor 1 gives the file with its full path, and 2 is the
  // next cursor.
  EXPECT_EQ(hpi::HPIGetFiles(archive, 1, name.get(), &kind, &size), 2);
  EXPECT_EQ(std::strlen(name.get()), 65535u);
  EXPECT_EQ(hpi::HPIDir(archive, 0, directory.c_str(), name.get(), &kind, &size), 1);
  EXPECT_STREQ(name.get(), "f");
  EXPECT_EQ(hpi::HPIClose(archive), 1);
}

// Every operation fails on a handle that is 0, released, or of another kind.
struct HandleCase {
  // The prefix matters beyond the display: the test derives from it which live handles the call
  // accepts.
  const char* name;
  // The 64-bit result holds both the signed results and the unsigned handles unchanged, so one
  // comparison with 0 serves every operation.
  std::function<std::int64_t(std::uint32_t)> call;
  friend void PrintTo(const HandleCase& c, std::ostream* out) { *out << c.name; }
};

class HpiHandleTest : public test::HpiTest, public ::testing::WithParamInterface<HandleCase> {};

// Holds a live and a released handle of each of the three kinds, then tries the operation with
// every one it should refuse, plus 0 and a number that was not handed out.
TEST_P(HpiHandleTest, FailsOnEveryWrongHandle) {
  const auto path = dir_ / "a.hpi";
  ASSERT_EQ(Pack(path, {{"f", "content"}}), 1);
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  const std::uint32_t file = hpi::HPIOpenFile(archive, "f");
  const std::uint32_t pack = hpi::HPICreate((dir_ / "b.hpi").c_str(), 0);
  const std::uint32_t closedArchive = hpi::HPIOpen(path.c_str());
  const std::uint32_t closedFile = hpi::HPIOpenFile(archive, "f");
  const std::uint32_t usedPack = hpi::HPICreate((dir_ / "c.hpi").c_str(), 0);
  ASSERT_TRUE(archive && file && pack && closedArchive && closedFile && usedPack);
  hpi::HPIClose(closedArchive);
  hpi::HPICloseFile(closedFile);
  // Finishing a pack releases its handle, even for a pack without entries.
  ASSERT_EQ(hpi::HPIPackArchive(usedPack, hpi::CompressLz77), 1);

  for (std::uint32_t handle : {0u, closedArchive, closedFile, usedPack, 0xFFFFFFFFu, archive, file, pack}) {
    // Each call is tried only with handles of the kinds it does not take.
    const std::string kinds = GetParam().name;
    const bool takesArchive = kinds.starts_with("Archive");
    const bool takesFile = kinds.starts_with("File");
    // HPIClose also accepts a pack handle, which it abandons, so "ArchiveClose" must skip both
    // live handles; calling it with pack would succeed and break the expectation.
    const bool takesPack = kinds.starts_with("Pack") || kinds == "ArchiveClose";
    if ((handle == archive && takesArchive) || (handle == file && takesFile) || (handle == pack && takesPack)) continue;
    ClearHpiError();
    EXPECT_EQ(GetParam().call(handle), 0) << GetParam().name << " with handle " << handle;
    EXPECT_FALSE(LastHpiError().message.empty()) << GetParam().name << " gives no cause";
  }
  EXPECT_EQ(Load(archive, "f"), "content");  // the live handles still work
  hpi::HPICloseFile(file);
  hpi::HPIClose(archive);
  // Finishing is one way to release a pack handle; left live, it would fail the fixture's check.
  hpi::HPIPackArchive(pack, hpi::CompressStored);
}

// Places for the calls below to write to if one should succeed; no test reads them.
std::vector<char> gName(hpi::NameBufferSize);
std::int32_t gKind;
std::int32_t gSize;
char gBuffer[16];

// The names double as test name suffixes, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, HpiHandleTest,
    ::testing::Values(
        HandleCase{"ArchiveClose", [](std::uint32_t h) { return hpi::HPIClose(h); }},
        HandleCase{"ArchiveDir", [](std::uint32_t h) { return hpi::HPIDir(h, 0, "", gName.data(), &gKind, &gSize); }},
        HandleCase{"ArchiveGetFiles",
                   [](std::uint32_t h) { return hpi::HPIGetFiles(h, 0, gName.data(), &gKind, &gSize); }},
        HandleCase{"ArchiveOpenFile", [](std::uint32_t h) { return std::int64_t{hpi::HPIOpenFile(h, "f")}; }},
        HandleCase{"ArchiveExtractFile",
                   [](std::uint32_t h) { return hpi::HPIExtractFile(h, "f", "/tmp/marrowick-never-written"); }},
        HandleCase{"FileGet", [](std::uint32_t h) { return hpi::HPIGet(gBuffer, h, 0, 4); }},
        HandleCase{"FileClose", [](std::uint32_t h) { return hpi::HPICloseFile(h); }},
        HandleCase{"PackCreateDirectory", [](std::uint32_t h) { return hpi::HPICreateDirectory(h, "d"); }},
        HandleCase{"PackAddFile", [](std::uint32_t h) { return hpi::HPIAddFileFromMemory(h, "g", "x", 1); }},
        HandleCase{"PackArchive", [](std::uint32_t h) { return hpi::HPIPackArchive(h, hpi::CompressLz77); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Closing a pack counts as success and releases the handle, but what was added is dropped and the
// archive already at the target keeps its bytes.
TEST_F(HpiTest, ClosingAPackAbandonsItWithoutTouchingTheTarget) {
  const auto path = dir_ / "kept.hpi";
  ASSERT_EQ(Pack(path, {{"old", "old content"}}), 1);
  const Bytes before = test::ReadFile(path);
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  ASSERT_NE(pack, 0u);
  ASSERT_EQ(hpi::HPIAddFileFromMemory(pack, "new", "new content", 11), 1);
  EXPECT_EQ(hpi::HPIClose(pack), 1);
  EXPECT_EQ(hpi::HPIPackArchive(pack, hpi::CompressLz77), 0) << "an abandoned pack cannot be finished";
  EXPECT_EQ(test::ReadFile(path), before);
}

// A refused entry does not spoil the pack: the final listing holds exactly the three entries that
// were accepted.
TEST_F(HpiTest, PackRefusesBadEntriesAndGoesOnWithTheRest) {
  const auto path = dir_ / "p.hpi";
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  ASSERT_NE(pack, 0u);
  EXPECT_EQ(hpi::HPICreateDirectory(pack, "units"), 1);
  EXPECT_EQ(hpi::HPICreateDirectory(pack, "units"), 1);  // the same directory again
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "units\\a.fbi", "a", 1), 1);
  EXPECT_EQ(hpi::HPICreateDirectory(pack, ""), 0);
  EXPECT_EQ(hpi::HPICreateDirectory(pack, nullptr), 0);
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "", "x", 1), 0);
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "units\\\\b.fbi", "x", 1), 0);
  // A name already taken is refused for a file, whether a directory holds it or, as in the next
  // line, a file whose name differs only in case. Repeating a directory is accepted.
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "units", "x", 1), 0);
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "UNITS\\A.FBI", "x", 1), 0);
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "b.fbi", "x", -1), 0);
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "b.fbi", nullptr, 1), 0);
  // A null pointer is fine only with size 0; with size 1, just above, it is refused.
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "empty.fbi", nullptr, 0), 1);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the pack";
  EXPECT_EQ(hpi::HPIPackArchive(pack, hpi::CompressLz77), 1);
  EXPECT_EQ(hpi::HPIPackArchive(pack, hpi::CompressLz77), 0) << "a pack handle is used once";
  EXPECT_EQ(hpi::HPIAddFileFromMemory(pack, "late.fbi", "x", 1), 0);

  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  ASSERT_NE(archive, 0u);
  EXPECT_EQ(GetFiles(archive), (std::vector<Listed>{{"units", 1, 0}, {"units\\a.fbi", 0, 1}, {"empty.fbi", 0, 0}}));
  EXPECT_EQ(hpi::HPIClose(archive), 1);
  EXPECT_EQ(hpi::HPICreate("", 0), 0u);
  EXPECT_EQ(hpi::HPICreate(nullptr, 0), 0u);
}

TEST_F(HpiTest, PackWithAnUnknownCompressionFailsAndKeepsTheOldFile) {
  const auto path = dir_ / "old.hpi";
  ASSERT_EQ(Pack(path, {{"a", "old"}}), 1);
  const Bytes before = test::ReadFile(path);
  // Pack returns 0 here because finishing fails; the entry itself is accepted, since a refused one
  // would add a failure of its own.
  for (std::int32_t compress : {-1, 3, 100}) EXPECT_EQ(Pack(path, {{"a", "new"}}, compress), 0) << compress;
  EXPECT_EQ(test::ReadFile(path), before);
  // A failed pack leaves no partial or temporary file next to the old one.
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"old.hpi"}));
}

}  // namespace
}  // namespace marrowick::archive
