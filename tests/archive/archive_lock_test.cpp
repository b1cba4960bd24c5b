// The lock that writers of one archive take turns with: who holds it is told to the
// writer that must wait, a waiter goes on once it is free, a lock left by a killed
// writer blocks nobody, every name of the archive takes the same lock, and a folder
// that takes no lock file leaves the writer to meet the folder's own failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/write/archive_lock.h"
#include "test_support.h"
#include "tests/support/file_conditions.h"
#include "tests/support/temp_folder.h"

namespace marrowick::archive {
namespace {

namespace fs = std::filesystem;

LockOptions As(const std::string& program, const std::string& command) {
  LockOptions options;
  options.self = LockHolder{program, command, 0};
  return options;
}

LockOptions WithoutWaiting() {
  LockOptions options;
  options.wait = false;
  return options;
}

class ArchiveLockTest : public ::testing::Test {
 protected:
  ArchiveLockTest() { test::WriteFile(archive_, test::ToBytes("an archive")); }

  fixtures::TempFolder dir_;
  const fs::path archive_ = dir_ / "mod.ufo";
  const fs::path lockFile_ = dir_ / ".mod.ufo.marrowick-lock";
};

TEST_F(ArchiveLockTest, ASecondWriterIsToldWhoHoldsTheLock) {
  {
    const ArchiveLock first = ArchiveLock::Take(archive_, As("marrowick-cli", "put"));
    ASSERT_EQ(first.state(), ArchiveLock::State::Held) << first.error().message;
    EXPECT_EQ(test::ListFolder(dir_.Path()), (std::vector<std::string>{".mod.ufo.marrowick-lock", "mod.ufo"}));

    const ArchiveLock second = ArchiveLock::Take(archive_, WithoutWaiting());

    EXPECT_EQ(second.state(), ArchiveLock::State::Busy);
    EXPECT_FALSE(second.mayWrite());
    EXPECT_EQ(second.holder(), (LockHolder{"marrowick-cli", "put", ::getpid()}));
    EXPECT_EQ(second.error().message, archive_.string() + " is being written by marrowick-cli put (process " +
                                          std::to_string(::getpid()) + ")");
    EXPECT_EQ(second.error().kind, ErrorKind::Busy);
  }
  // Released: the lock file is gone, and the next writer holds the lock at once.
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
  EXPECT_EQ(ArchiveLock::Take(archive_, WithoutWaiting()).state(), ArchiveLock::State::Held);
}

// A waiting writer is told whom it waits for before it waits, and holds the lock once
// the holder lets it go: blocked in the system, or asking the caller as it polls.
class ArchiveLockWaitTest : public ArchiveLockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ArchiveLockWaitTest, AWaitingWriterIsToldForWhomAndGoesOnWhenTheLockIsFree) {
  std::optional<ArchiveLock> held(ArchiveLock::Take(archive_, As("marrowick", "save")));
  ASSERT_EQ(held->state(), ArchiveLock::State::Held);

  std::promise<LockHolder> told;
  int toldCount = 0;  // one holder all along: told once
  LockOptions options = As("marrowick-cli", "put");
  options.onWait = [&told, &toldCount](const LockHolder& holder) {
    if (toldCount++ == 0) told.set_value(holder);
  };
  if (GetParam()) options.keepWaiting = [] { return true; };
  std::promise<ArchiveLock::State> taken;
  std::thread waiter([&] { taken.set_value(ArchiveLock::Take(archive_, options).state()); });

  std::future<LockHolder> toldFuture = told.get_future();
  ASSERT_EQ(toldFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(toldFuture.get(), (LockHolder{"marrowick", "save", ::getpid()}));
  std::future<ArchiveLock::State> takenFuture = taken.get_future();
  EXPECT_EQ(takenFuture.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "it did not wait";
  held.reset();
  waiter.join();
  EXPECT_EQ(takenFuture.get(), ArchiveLock::State::Held);
  EXPECT_EQ(toldCount, 1);
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

INSTANTIATE_TEST_SUITE_P(Waits, ArchiveLockWaitTest, ::testing::Values(false, true),
                         [](const auto& testCase) { return testCase.param ? "Polling" : "Blocking"; });

TEST_F(ArchiveLockTest, AWriterThatGivesUpWaitingIsBusy) {
  const ArchiveLock held = ArchiveLock::Take(archive_, As("marrowick-cli", "pack"));
  int asked = 0;
  LockOptions options;
  options.keepWaiting = [&asked] { return ++asked < 3; };

  const ArchiveLock gaveUp = ArchiveLock::Take(archive_, options);

  EXPECT_EQ(gaveUp.state(), ArchiveLock::State::Busy);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(gaveUp.holder().Described(), "marrowick-cli pack (process " + std::to_string(::getpid()) + ")");
}

// The system drops a lock with the process that held it, however it ended; the file it
// leaves names a writer that is gone, and the next writer takes it over and removes it.
TEST_F(ArchiveLockTest, ALockLeftByAKilledWriterBlocksNobody) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const ArchiveLock lock = ArchiveLock::Take(archive_, As("marrowick-cli", "put"));
    const char state = lock.state() == ArchiveLock::State::Held ? 'h' : 'x';
    (void)!::write(ready[1], &state, 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(state, 'h');
  EXPECT_EQ(ArchiveLock::Take(archive_, WithoutWaiting()).state(), ArchiveLock::State::Busy);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(lockFile_)) << "the killed writer's lock file is the case to test";

  {
    const ArchiveLock next = ArchiveLock::Take(archive_, WithoutWaiting());
    EXPECT_EQ(next.state(), ArchiveLock::State::Held);
    // The file now names the new holder, not the killed one.
    const std::string text = test::ToString(test::ReadFile(lockFile_));
    EXPECT_EQ(text.substr(0, text.find('\n')), std::to_string(::getpid()));
  }
  EXPECT_FALSE(fs::exists(lockFile_));
}

// A link given as the archive and the archive's own path, or the folder spelled another
// way, lead to the one lock beside the file that a rewrite replaces.
TEST_F(ArchiveLockTest, EveryNameOfTheArchiveTakesTheSameLock) {
  fs::create_directories(dir_ / "links");
  const fs::path link = dir_ / "links" / "other-name.ufo";
  fs::create_symlink(archive_, link);

  const ArchiveLock byLink = ArchiveLock::Take(link);
  ASSERT_EQ(byLink.state(), ArchiveLock::State::Held);
  EXPECT_EQ(byLink.target(), fs::canonical(archive_));
  EXPECT_TRUE(fs::exists(lockFile_));

  for (const fs::path& name : {archive_, dir_ / "links" / ".." / "mod.ufo", link})
    EXPECT_EQ(ArchiveLock::Take(name, WithoutWaiting()).state(), ArchiveLock::State::Busy) << name;
}

// Where no file can be made beside the archive, no writer can replace it either: the
// writer goes on without a lock and meets the folder's own failure, whose message says
// what is wrong; nothing is left behind.
struct NoLockFolder {
  const char* name;
  std::function<std::shared_ptr<void>(const fs::path& folder)> arrange;  // null: cannot be arranged here
  std::string archive;                                                   // below the folder
};

void PrintTo(const NoLockFolder& folder, std::ostream* out) { *out << folder.name; }

class ArchiveLockFolderTest : public ArchiveLockTest, public ::testing::WithParamInterface<NoLockFolder> {};

TEST_P(ArchiveLockFolderTest, LeavesTheWriterWithoutALock) {
  const std::shared_ptr<void> arranged = GetParam().arrange(dir_.Path());
  if (!arranged) GTEST_SKIP() << "cannot be arranged here";

  const ArchiveLock lock = ArchiveLock::Take(dir_ / GetParam().archive, WithoutWaiting());

  EXPECT_EQ(lock.state(), ArchiveLock::State::WithoutLock);
  EXPECT_TRUE(lock.mayWrite());
  EXPECT_EQ(test::ListFolder(dir_.Path()), std::vector<std::string>{"mod.ufo"});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ArchiveLockFolderTest,
    ::testing::Values(NoLockFolder{"MissingFolder", [](const fs::path&) { return std::make_shared<int>(0); },
                                   "missing/mod.ufo"},
                      NoLockFolder{"NoFileNamed", [](const fs::path&) { return std::make_shared<int>(0); }, ""},
                      NoLockFolder{"ReadOnlyFolder",
                                   [](const fs::path& folder) -> std::shared_ptr<void> {
                                     ::chmod(folder.c_str(), 0555);
                                     auto other = std::make_shared<fixtures::UnprivilegedScope>();
                                     return ::geteuid() != 0 ? other : nullptr;
                                   },
                                   "mod.ufo"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A lock file that is not a plain file is never written through: the writer stops
// with the cause, and what stands there is left alone.
TEST_F(ArchiveLockTest, ALockFileThatIsNoPlainFileStopsTheWriter) {
  const fs::path elsewhere = dir_ / "elsewhere.txt";
  test::WriteFile(elsewhere, test::ToBytes("keep me"));
  fs::create_symlink(elsewhere, lockFile_);

  ArchiveLock lock = ArchiveLock::Take(archive_);
  EXPECT_EQ(lock.state(), ArchiveLock::State::Failed);
  EXPECT_EQ(lock.error().message, "cannot lock " + archive_.string() + " for writing: " + lockFile_.string() +
                                      " is a symbolic link, which is not followed");
  EXPECT_EQ(test::ToString(test::ReadFile(elsewhere)), "keep me");

  fs::remove(lockFile_);
  fs::create_directory(lockFile_);
  lock = ArchiveLock::Take(archive_);
  EXPECT_EQ(lock.state(), ArchiveLock::State::Failed);
  EXPECT_EQ(lock.error().message, "cannot lock " + archive_.string() + " for writing: cannot open " +
                                      lockFile_.string() + ": Is a directory");
}

// What a lock file says of its holder is shown only as far as it can be trusted: the
// folder may be anyone's, so control characters are dropped and a file that names
// nobody (a holder that has not written its name yet, or another program) reads as such.
struct HolderText {
  const char* name;
  std::string text;
  std::string described;
};

void PrintTo(const HolderText& text, std::ostream* out) { *out << text.name; }

class ArchiveLockHolderTest : public ArchiveLockTest, public ::testing::WithParamInterface<HolderText> {};

TEST_P(ArchiveLockHolderTest, IsShownSafely) {
  const int fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, GetParam().text.data(), GetParam().text.size()), static_cast<ssize_t>(GetParam().text.size()));
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  const ArchiveLock lock = ArchiveLock::Take(archive_, WithoutWaiting());
  ::close(fd);

  EXPECT_EQ(lock.state(), ArchiveLock::State::Busy);
  EXPECT_EQ(lock.holder().Described(), GetParam().described);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ArchiveLockHolderTest,
    ::testing::Values(
        HolderText{"Complete", "1234\nmarrowick-cli\nput\n", "marrowick-cli put (process 1234)"},
        HolderText{"NoCommand", "77\nmarrowick\n\n", "marrowick (process 77)"},
        HolderText{"OnlyAProcess", "77\n", "process 77"}, HolderText{"Empty", "", "another program"},
        HolderText{"NotANumber", "x1\n\n\n", "another program"},
        HolderText{"ControlCharacters", "5\nmarrow\x1b[2Jick\r\nput\x07\n", "marrow[2Jick put (process 5)"},
        HolderText{"VeryLong", "5\n" + std::string(5000, 'p') + "\n", std::string(100, 'p') + " (process 5)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LockFileNameTest, NamesTheArchiveAndStaysWithinTheLimitOfANameLength) {
  EXPECT_EQ(LockFileName("sample-mod.ufo"), ".sample-mod.ufo.marrowick-lock");
  const std::string longName(250, 'v');
  const std::string longLock = LockFileName(longName + ".ufo");
  EXPECT_LE(longLock.size(), 255u);
  EXPECT_NE(longLock, LockFileName(longName + ".hpi")) << "shortened names of two archives must differ";
  for (const std::string& name : {LockFileName("sample-mod.ufo"), longLock}) EXPECT_TRUE(IsLockFileName(name)) << name;
  for (const std::string name :
       {"sample-mod.ufo", ".marrowick-lock", "mod.ufo.marrowick-lock", ".mod.ufo.lock", ".marrowick-1-2-3.tmp"})
    EXPECT_FALSE(IsLockFileName(name)) << name;
}

}  // namespace
}  // namespace marrowick::archive
