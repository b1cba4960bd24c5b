// The replacement of a file keeps it as private as the old one while it is written, and
// reading a file to its end does not trust the size the system reports.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive/system/atomic_file.h"
#include "archive/system/signal_cleanup.h"
#include "test_support.h"
#include "tests/support/temp_folder.h"

namespace marrowick::archive {
namespace {

namespace fs = std::filesystem;

// What a reader other than the owner finds while the new file is being written: a save
// killed at that moment leaves it so.
class ReplaceModeTest : public ::testing::TestWithParam<mode_t> {
 protected:
  fixtures::TempFolder dir_;
};

TEST_P(ReplaceModeTest, TheNewFileIsNoMoreOpenThanTheOldFromItsFirstByte) {
  const mode_t oldMode = GetParam();
  const fs::path target = dir_ / "private.ufo";
  test::WriteFile(target, test::ToBytes("the old secret"));
  ASSERT_EQ(::chmod(target.c_str(), oldMode), 0);
  // Root gives the new file the old one's owner as well, before the first byte.
  const bool giveAway = ::geteuid() == 0;
  if (giveAway) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  }
  const mode_t savedMask = ::umask(0);  // the widest the system would otherwise allow

  struct stat during {};
  bool seen = false;
  const Status replaced = ReplaceFile(target, [&](FileSink& sink) -> Status {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.Path())) {
      if (IsTemporaryFileName(entry.path().filename().string())) seen = ::stat(entry.path().c_str(), &during) == 0;
    }
    return sink.Write(test::ToBytes("the new secret"));
  });
  ::umask(savedMask);

  ASSERT_TRUE(replaced.ok()) << replaced.message();
  ASSERT_TRUE(seen);
  EXPECT_EQ(during.st_mode & 0777 & ~oldMode, 0u) << std::oct << (during.st_mode & 0777);
  if (giveAway) {
    EXPECT_EQ(during.st_uid, 65534u);
    EXPECT_EQ(during.st_gid, 65534u);
  }
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, oldMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplaceModeTest, ::testing::Values(0600, 0640, 0644, 0660), [](const auto& testCase) {
  return "Mode0" + std::to_string(testCase.param / 64) + std::to_string(testCase.param / 8 % 8) +
         std::to_string(testCase.param % 8);
});

// The temporary file of a write is known to the signal handlers from before it exists
// until it is renamed or removed, whether the write succeeds or fails.
TEST(ReplaceFile, TheTemporaryFileIsPendingWhileItIsWritten) {
  fixtures::TempFolder dir;
  for (const bool fails : {false, true}) {
    std::size_t during = 0;
    const Status replaced = ReplaceFile(dir / "mod.ufo", [&](FileSink& sink) -> Status {
      during = PendingTemporaryFileCount();
      if (fails) return Error{"the content could not be made"};
      return sink.Write(test::ToBytes("new"));
    });
    EXPECT_EQ(replaced.ok(), !fails);
    EXPECT_EQ(during, 1u);
    EXPECT_EQ(PendingTemporaryFileCount(), 0u);
  }
}

// A signal part way through a write: the handlers remove the temporary file, and the
// program ends by the signal with the old file as it was.
TEST(ReplaceFileDeathTest, ASignalPartWayRemovesTheTemporaryFile) {
  fixtures::TempFolder dir;
  const fs::path target = dir / "mod.ufo";
  test::WriteFile(target, test::ToBytes("old"));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          RemoveTemporaryFilesOnSignals();
          (void)ReplaceFile(target, [signal](FileSink& sink) -> Status {
            if (Status written = sink.Write(test::ToBytes("half of the new")); !written) return written;
            ::raise(signal);
            return sink.Write(test::ToBytes(" content"));
          });
          std::exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
      EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
    EXPECT_EQ(test::ReadFile(target), test::ToBytes("old"));
  }
}

// Files whose reported size is not their content: a file under /proc reports 0, a pipe
// has none; each is read to its end. A limit stops the reading.
struct ToEndCase {
  const char* name;
  // Makes the file to read and returns its path; `after` runs once it has been read.
  std::function<std::string(const fixtures::TempFolder& dir, std::vector<std::function<void()>>& after)> make;
  std::uint64_t limit;
  std::function<void(const Result<std::vector<std::byte>>& read, const std::string& path)> check;
};

void PrintTo(const ToEndCase& testCase, std::ostream* out) { *out << testCase.name; }

class ReadToEndTest : public ::testing::TestWithParam<ToEndCase> {};

TEST_P(ReadToEndTest, ReadsWhatTheFileHolds) {
  fixtures::TempFolder dir;
  std::vector<std::function<void()>> after;
  const std::string path = GetParam().make(dir, after);
  const Result<std::vector<std::byte>> read = ReadToEnd(path, GetParam().limit);
  for (const std::function<void()>& step : after) step();
  GetParam().check(read, path);
}

const test::Bytes kLarge = test::RandomBytes(300000, 5);

std::string Regular(const fixtures::TempFolder& dir, std::vector<std::function<void()>>&) {
  test::WriteFile(dir / "large.bin", kLarge);
  return (dir / "large.bin").string();
}

// The read end of a pipe that a thread fills with kLarge, by the name that /dev/stdin
// or a process substitution gives such a pipe.
std::string Pipe(const fixtures::TempFolder&, std::vector<std::function<void()>>& after) {
  int ends[2];
  if (::pipe(ends) != 0) return "/nonexistent";
  auto writer = std::make_shared<std::thread>([write = ends[1]] {
    std::size_t done = 0;
    while (done < kLarge.size()) {
      const ssize_t n = ::write(write, kLarge.data() + done, std::min<std::size_t>(4096, kLarge.size() - done));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(write);
  });
  after.push_back([writer, read = ends[0]] {
    writer->join();
    ::close(read);
  });
  return "/proc/self/fd/" + std::to_string(ends[0]);
}

void ExpectLarge(const Result<std::vector<std::byte>>& read, const std::string&) {
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, kLarge);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadToEndTest,
    ::testing::Values(ToEndCase{"RegularFile", Regular, 1 << 20, ExpectLarge},
                      ToEndCase{"Pipe", Pipe, 1 << 20, ExpectLarge},
                      ToEndCase{"ProcFileOfReportedSizeZero",
                                [](const fixtures::TempFolder&, std::vector<std::function<void()>>&) {
                                  struct stat status {};
                                  EXPECT_EQ(::stat("/proc/self/status", &status), 0);
                                  EXPECT_EQ(status.st_size, 0) << "the case is a file that reports no size";
                                  return std::string("/proc/self/status");
                                },
                                1 << 20,
                                [](const Result<std::vector<std::byte>>& read, const std::string&) {
                                  ASSERT_TRUE(read.ok()) << read.message();
                                  EXPECT_EQ(test::ToString(*read).rfind("Name:\t", 0), 0u) << test::ToString(*read);
                                }},
                      ToEndCase{"StopsAtTheLimit", Regular, 1000,
                                [](const Result<std::vector<std::byte>>& read, const std::string&) {
                                  ASSERT_TRUE(read.ok()) << read.message();
                                  EXPECT_EQ(*read, test::Bytes(kLarge.begin(), kLarge.begin() + 1000));
                                }},
                      ToEndCase{"AFolder",
                                [](const fixtures::TempFolder& dir, std::vector<std::function<void()>>&) {
                                  return dir.Path().string();
                                },
                                1 << 20,
                                [](const Result<std::vector<std::byte>>& read, const std::string& path) {
                                  ASSERT_FALSE(read.ok());
                                  EXPECT_EQ(read.message(), "cannot read " + path + ": Is a directory");
                                }},
                      ToEndCase{"Missing",
                                [](const fixtures::TempFolder& dir, std::vector<std::function<void()>>&) {
                                  return (dir / "missing.fbi").string();
                                },
                                1 << 20,
                                [](const Result<std::vector<std::byte>>& read, const std::string& path) {
                                  ASSERT_FALSE(read.ok());
                                  EXPECT_EQ(read.message(), "cannot open " + path + ": No such file or directory");
                                }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace marrowick::archive
