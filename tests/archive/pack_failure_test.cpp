// A pack that fails leaves the old file byte-identical and no stray file behind; a
// pack that succeeds replaces the old file whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "hpi_fixture.h"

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

// Root writes into read-only folders anyway; a test run as root takes the identity of
// an unprivileged user for the duration of the pack, and gives it back on every path.
class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    if (::geteuid() == 0) active_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~UnprivilegedScope() {
    if (::geteuid() != 0 && ::seteuid(0) == 0) (void)::setegid(0);
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

 private:
  bool active_ = false;
};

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
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                           std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  std::int32_t packed = 0;
  {
    UnprivilegedScope unprivileged;
    if (CanCreateIn(folder)) GTEST_SKIP() << "no identity available for which folder permissions hold";
    packed = Pack(path, NewContent());
  }
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(test::ReadFile(path), old);
  EXPECT_EQ(test::ListFolder(folder), (std::vector<std::string>{"a.hpi"}));
}

// A limit on file size makes writes fail part way, as a full disk does, even for root.
TEST_F(PackFailureTest, WriteErrorPartWay) {
  const auto path = dir_ / "a.hpi";
  const Bytes old = MakeOld(path);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::int32_t packed = Pack(path, {{"noise.bin", test::ToString(test::RandomBytes(100000, 1))}}, hpi::CompressStored);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(packed, 0);
  EXPECT_EQ(test::ReadFile(path), old);
  EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{"a.hpi"}));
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
