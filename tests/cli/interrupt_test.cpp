// A write of marrowick-cli stopped by SIGINT or SIGTERM part way: the temporary file it
// was writing beside the archive is gone when the program has ended, the archive is
// as it was, and the program ends by the signal, as a shell expects of it.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "archive/system/atomic_file.h"
#include "cli_test_support.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

// Tells as soon as a temporary file of a write is created in a folder.
class TemporaryFileWatch {
 public:
  explicit TemporaryFileWatch(const fs::path& folder) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) ADD_FAILURE() << "no inotify";
  }
  ~TemporaryFileWatch() { ::close(fd_); }
  TemporaryFileWatch(const TemporaryFileWatch&) = delete;
  TemporaryFileWatch& operator=(const TemporaryFileWatch&) = delete;

  // Waits until one is created; false when none is within the timeout.
  bool WaitForOne(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      alignas(inotify_event) char buffer[4096];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && archive::IsTemporaryFileName(event->name)) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{fd_, POLLIN, 0};
      ::poll(&ready, 1, static_cast<int>(left.count()));
    }
  }

 private:
  int fd_;
};

std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (archive::IsTemporaryFileName(entry.path().filename().string())) names.push_back(entry.path().filename());
  return names;
}

struct InterruptCase {
  std::string name;
  std::vector<std::string> args;  // {mod}, {archive}, {file}, {csv} stand for the test's paths
  int signal;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

class Interrupted : public CliTest, public ::testing::WithParamInterface<InterruptCase> {
 protected:
  // A mod with a unit and a large asset, so that writing its archive takes a while.
  void SetUp() override {
    CliTest::SetUp();
    WriteFileBytes(Scratch("mod/units/VELSCOUT.FBI"),
                   "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n\tName=P\xE2le Rat;\r\n"
                   "\tMaxDamage=310;\r\n}\r\n");
    std::mt19937 random(28);
    std::string asset(24 << 20, '\0');
    for (char& byte : asset) byte = static_cast<char>(random());
    WriteFileBytes(Scratch("mod/objects3d/VELASSET.BIN"), asset);
    archive_ = PackFolder(Scratch("mod"), "mod/mod.ufo", {"--compression", "none"});
    WriteFileBytes(Scratch("VELSCOUT.FBI"), "[UNITINFO]\r\n{\r\n\tUnitName=VELSCOUT;\r\n\tUnitNumber=101;\r\n}\r\n");
    const CliRun exported = RunCli({"list", archive_, "--format", "csv"});
    std::string csv = exported.Out;
    csv.replace(csv.find(",310,"), 5, ",320,");
    WriteFileBytes(Scratch("units.csv"), csv);
  }

  std::string archive_;
};

TEST_P(Interrupted, RemovesItsTemporaryFileAndEndsByTheSignal) {
  const fs::path folder = Scratch("mod");
  const std::string before = ReadFileBytes(archive_);
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{mod}", folder.string()},
                                     {"{archive}", archive_},
                                     {"{file}", Scratch("VELSCOUT.FBI").string()},
                                     {"{csv}", Scratch("units.csv").string()}})
      if (arg == mark) arg = path;
    args.push_back(arg);
  }
  // A write that ends before the signal reaches it proves nothing: try again.
  for (int attempt = 0; attempt < 10; ++attempt) {
    WriteFileBytes(archive_, before);
    TemporaryFileWatch watch(folder);
    CliProcess write(args);
    ASSERT_TRUE(watch.WaitForOne(std::chrono::seconds(60))) << "no temporary file was made";
    ::kill(write.Pid(), GetParam().signal);
    const CliRun run = write.Finish();
    if (run.ExitCode == 0) continue;
    EXPECT_EQ(run.Signal, GetParam().signal) << run.Err;
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
    EXPECT_TRUE(ReadFileBytes(archive_) == before) << "the archive changed";
    return;
  }
  FAIL() << "every write ended before the signal reached it";
}

INSTANTIATE_TEST_SUITE_P(
    Writes, Interrupted,
    ::testing::Values(InterruptCase{"PackBySigint", {"pack", "{mod}", "{archive}", "--compression", "zlib"}, SIGINT},
                      InterruptCase{"PackBySigterm", {"pack", "{mod}", "{archive}"}, SIGTERM},
                      InterruptCase{"PutBySigterm", {"put", "{archive}", "units/VELSCOUT.FBI", "{file}"}, SIGTERM},
                      InterruptCase{"SetBySigint", {"set", "{archive}", "MaxDamage=999"}, SIGINT},
                      InterruptCase{"ApplyBySigterm", {"apply", "{archive}", "{csv}"}, SIGTERM}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace marrowick::clitest
