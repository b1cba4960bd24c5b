// A pack that fails leaves the old file byte-identical and no stray file behind; a
// pack that succeeds replaces the old file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "archive/system/atomic_file.h"
#include "hpi_fixture.h"
#include "tests/support/file_conditions.h"

namespace marrowick::archive {
namespace {

using test::Bytes;

std::vector<fixtures::FixtureEntry> NewContent() {
  return {fixtures::Directory("units"), {"units\\new.fbi", std::string(300000, 'n')}, {"readme.txt", "new"}};
}

class PackFailureTest : public test::HpiTest {
 protected:
  // Writes an old archive at `path` and returns its bytes.
  Bytes MakeOld(const std::filesystem::path& path) {
    EXPECT_EQ(Pack(path, {{"old.txt", "the old archive"}}), 1);
    return test::ReadFile(path);
  }
};

TEST_F(PackFailureTest, MissingFolder) {
  EXPECT_EQ(Pack(dir_ / "missing" / "a.hpi", NewContent()), 0);
  EXPECT_TRUE(test::ListFolder(dir_.Path()).empty());
}

TEST_F(PackFailureTest, TargetIsADirectory) {
  std::filesystem::create_directories(dir_ / "a.hpi" / "inside");
  EXPECT_EQ(Pack(dir_ / "a.hpi", NewContent()), 0);
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"a.hpi"}));
  EXPECT_EQ(test::ListFolder(dir_ / "a.hpi"), (std::vector<std::string>{"inside"}));
}

TEST_F(PackFailureTest, FolderReplacedByAFile) {
  const auto folder = dir_ / "mods";
  std::filesystem::create_directories(folder);
  const auto path = folder / "a.hpi";
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  ASSERT_NE(pack, 0u);
  ASSERT_EQ(hpi::HPIAddFileFromMemory(pack, "f", "x", 1), 1);
  std::filesystem::remove(folder);
  test::WriteFile(folder, test::ToBytes("a file where the folder was"));
  EXPECT_EQ(hpi::HPIPackArchive(pack, hpi::CompressLz77), 0);
  EXPECT_EQ(test::ToString(test::ReadFile(folder)), "a file where the folder was");
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"mods"}));
}

bool CanCreateIn(const std::filesystem::path& folder) {
  const auto probe = folder / "probe";
  if (!std::ofstream(probe).good()) return false;
  std::filesystem::remove(probe);
  return true;
}

TEST_F(PackFailureTest, ReadOnlyFolder) {
  const auto folder = dir_ / "ro";
  std::filesystem::create_directories(folder);
  const auto path = folder / "a.hpi";
  const Bytes old = MakeOld(path);
  // The archive itself stays writable: only the folder keeps the new file out.
  ::chmod(path.c_str(), 0666);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  std::int32_t packed = 0;
  {
    fixtures::UnprivilegedScope unprivileged;
    if (CanCreateIn(folder)) GTEST_SKIP() << "no identity available for which folder permissions hold";
    packed = Pack(path, NewContent());
  }
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(LastHpiError().message, "cannot create a file in " + folder.string() + ": Permission denied");
  EXPECT_EQ(LastHpiError().kind, ErrorKind::PermissionDenied);
  EXPECT_EQ(test::ReadFile(path), old);
  EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"a.hpi"}));
}

// A file that the process may not write is refused before anything is written, with a
// cause that says so, even where the folder would let a new file replace it.
struct ReadOnlyCase {
  const char* name;
  // Makes the archive read-only for the scope of what it returns; null when that cannot
  // be arranged here.
  std::function<std::shared_ptr<void>(const std::filesystem::path& archive)> arrange;
  std::function<std::string(const std::string& archive)> cause;
  ErrorKind kind;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyArchiveTest : public PackFailureTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyArchiveTest, IsRefusedWithItsCauseAndKeptByteForByte) {
  const auto path = dir_ / "a.hpi";
  const Bytes old = MakeOld(path);
  std::int32_t packed = 0;
  {
    const std::shared_ptr<void> readOnly = GetParam().arrange(path);
    if (!readOnly) GTEST_SKIP() << "cannot be arranged here";
    packed = Pack(path, NewContent());
  }
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(LastHpiError().message, GetParam().cause(path.string()));
  EXPECT_EQ(LastHpiError().kind, GetParam().kind);
  EXPECT_EQ(test::ReadFile(path), old);
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"a.hpi"}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyArchiveTest,
    ::testing::Values(
        // Mode 0444: refused even for root, whose open would pass.
        ReadOnlyCase{"NoWriteBit",
                     [](const std::filesystem::path& archive) -> std::shared_ptr<void> {
                       ::chmod(archive.c_str(), 0444);
                       return std::make_shared<int>(0);
                     },
                     [](const std::string& archive) {
                       return archive + " is read-only: its permissions allow no writing";
                     },
                     ErrorKind::ReadOnly},
        ReadOnlyCase{"NoWritePermission",
                     [](const std::filesystem::path& archive) -> std::shared_ptr<void> {
                       ::chmod(archive.c_str(), 0644);
                       auto other = std::make_shared<fixtures::UnprivilegedScope>();
                       return other->active() ? other : nullptr;
                     },
                     [](const std::string& archive) { return "cannot write " + archive + ": Permission denied"; },
                     ErrorKind::PermissionDenied},
        ReadOnlyCase{"Immutable",
                     [](const std::filesystem::path& archive) -> std::shared_ptr<void> {
                       auto immutable = std::make_shared<fixtures::ImmutableScope>(archive);
                       return immutable->active() ? immutable : nullptr;
                     },
                     [](const std::string& archive) { return "cannot write " + archive + ": Operation not permitted"; },
                     ErrorKind::ReadOnly}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A disk that fills up part way through the write: the old file stays byte-identical,
// the partial new file goes, and the cause is the system's own.
struct FullDiskCase {
  const char* name;
  bool smallFileSystem;  // a tiny tmpfs (needs the privilege to mount); else a file-size limit
  int error;
};

void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class FullDiskTest : public PackFailureTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, WriteErrorPartWay) {
  const auto folder = dir_ / "disk";
  std::filesystem::create_directories(folder);
  fixtures::SmallFileSystem small(folder, 65536);
  if (GetParam().smallFileSystem && !small.active()) GTEST_SKIP() << "a file system cannot be mounted here";
  const auto path = folder / "a.hpi";
  const Bytes old = MakeOld(path);
  std::int32_t packed = 0;
  {
    std::unique_ptr<fixtures::FileSizeLimit> limit;
    if (!GetParam().smallFileSystem) {
      limit = std::make_unique<fixtures::FileSizeLimit>(4096);
      ASSERT_TRUE(limit->active());
    }
    packed = Pack(path, {{"noise.bin", test::ToString(test::RandomBytes(100000, 1))}}, hpi::CompressStored);
  }
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(LastHpiError().message, "cannot write " + path.string() + ": " + std::strerror(GetParam().error));
  EXPECT_EQ(LastHpiError().kind, ErrorKind::NoSpace);
  EXPECT_EQ(test::ReadFile(path), old);
  EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"a.hpi"}));
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest,
                         ::testing::Values(FullDiskCase{"FileSizeLimit", false, EFBIG},
                                           FullDiskCase{"SmallFileSystem", true, ENOSPC}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A replaced archive keeps its owner and group where the process may set them: a save
// by root does not take the file away from its user.
TEST_F(PackFailureTest, SuccessKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another user";
  const auto path = dir_ / "a.hpi";
  MakeOld(path);
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(Pack(path, NewContent()), 1);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// A save or pack killed part way leaves its temporary file; the next one beside it
// removes it, but never one of a process that still runs, nor any other file.
TEST_F(PackFailureTest, OrphanedTemporaryFilesGoWithTheNextPack) {
  const auto path = dir_ / "a.hpi";
  MakeOld(path);
  const std::string orphan = ".marrowick-" + std::to_string(test::EndedProcess()) + "-3-12345.tmp";
  const std::string live = ".marrowick-" + std::to_string(::getppid()) + "-0-1.tmp";
  const std::string own = ".marrowick-" + std::to_string(::getpid()) + "-99-7.tmp";
  for (const std::string& name : {orphan, live, own, std::string(".marrowick-x-1-2.tmp"), std::string("notes.tmp")})
    test::WriteFile(dir_ / name, test::ToBytes("left over"));
  ASSERT_TRUE(IsTemporaryFileName(orphan));
  ASSERT_FALSE(IsTemporaryFileName(".marrowick-x-1-2.tmp"));

  ASSERT_EQ(Pack(path, NewContent()), 1);

  std::vector<std::string> expected{".marrowick-x-1-2.tmp", "a.hpi", "notes.tmp", live, own};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(test::ListFolder(dir_.Path()), expected);
}

TEST_F(PackFailureTest, SuccessReplacesTheFileWholeAndKeepsItsMode) {
  const auto path = dir_ / "a.hpi";
  MakeOld(path);
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(Pack(path, NewContent()), 1);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"a.hpi"}));
  const std::uint32_t archive = hpi::HPIOpen(path.c_str());
  ASSERT_NE(archive, 0u);
  EXPECT_EQ(hpi::HPIOpenFile(archive, "old.txt"), 0u);
  const std::uint32_t file = hpi::HPIOpenFile(archive, "readme.txt");
  EXPECT_NE(file, 0u);
  hpi::HPICloseFile(file);
  hpi::HPIClose(archive);
}

TEST_F(PackFailureTest, ALinkedArchiveIsReplacedThroughItsLink) {
  std::filesystem::create_directories(dir_ / "real");
  const auto real = dir_ / "real" / "a.hpi";
  MakeOld(real);
  const auto link = dir_ / "link.hpi";
  std::filesystem::create_symlink(real, link);
  ASSERT_EQ(Pack(link, NewContent()), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  const std::uint32_t archive = hpi::HPIOpen(real.c_str());
  ASSERT_NE(archive, 0u);
  const std::uint32_t file = hpi::HPIOpenFile(archive, "readme.txt");
  EXPECT_NE(file, 0u);
  hpi::HPICloseFile(file);
  hpi::HPIClose(archive);
}

TEST_F(PackFailureTest, AnUnfinishedPackLeavesTheOldFile) {
  const auto path = dir_ / "a.hpi";
  const Bytes old = MakeOld(path);
  const std::uint32_t pack = hpi::HPICreate(path.c_str(), 0);
  ASSERT_NE(pack, 0u);
  ASSERT_EQ(hpi::HPIAddFileFromMemory(pack, "f", "x", 1), 1);
  // The caller gives up before packing; the handle stays until the table is reset.
  EXPECT_EQ(test::ReadFile(path), old);
  ResetHpiHandles();
  EXPECT_EQ(test::ReadFile(path), old);
}

}  // namespace
}  // namespace marrowick::archive
