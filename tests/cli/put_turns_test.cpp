// put and pack take turns with every other writer of the same archive: two puts at once
// both keep their edits, a put during a pack is not lost, a put waits for the writer
// before it and says for whom, or with --no-wait ends with 5 naming it; and a put into
// an archive with another name says that the other name keeps the old content.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "archive/write/archive_lock.h"
#include "cli_test_support.h"
#include "tests/support/file_conditions.h"

namespace marrowick::clitest {
namespace {

namespace fs = std::filesystem;

using PutTurns = CliTest;

constexpr auto Patience = std::chrono::seconds(20);

std::string Unit(const std::string& name, int round) {
  return "[UNITINFO]\r\n{\r\n\tUnitName=" + name + ";\r\n\tBuildTime=" + std::to_string(round) + ";\r\n}\r\n";
}

TEST_F(PutTurns, TwoPutsAtOnceBothKeepTheirEdits) {
  const std::string archive = PackedMod();
  for (int round = 0; round < 30; ++round) {
    WriteFileBytes(Scratch("alpha.fbi"), Unit("ALPHA", round));
    WriteFileBytes(Scratch("gamma.fbi"), Unit("GAMMA", round));

    CliProcess first({"put", archive, "units/ALPHA.FBI", Scratch("alpha.fbi").string()});
    CliProcess second({"put", archive, "units/GAMMA.FBI", Scratch("gamma.fbi").string()});
    const CliRun firstRun = first.Finish();
    const CliRun secondRun = second.Finish();

    ASSERT_EQ(firstRun.ExitCode, 0) << firstRun.Err;
    ASSERT_EQ(secondRun.ExitCode, 0) << secondRun.Err;
    ASSERT_EQ(RunCli({"cat", archive, "units/ALPHA.FBI"}).Out, Unit("ALPHA", round)) << "round " << round;
    ASSERT_EQ(RunCli({"cat", archive, "units/GAMMA.FBI"}).Out, Unit("GAMMA", round)) << "round " << round;
  }
  EXPECT_FALSE(fs::exists(Scratch(".mod.ufo.marrowick-lock")));
}

// Bytes that do not compress, quickly made.
std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state);
  }
  return bytes;
}

// A pack over the archive holds it while it writes; a put that comes meanwhile waits,
// then adds its entry to what the pack wrote: both are in the archive.
TEST_F(PutTurns, APutDuringAPackIsKept) {
  const fs::path folder = Scratch("folder");
  fs::copy(FixtureMod(), folder, fs::copy_options::recursive);
  // Enough that writing and flushing the archive takes a while.
  WriteFileBytes(folder / "objects3d" / "VELASSET.bin", NoiseBytes(48u << 20));
  const std::string archive = Scratch("mod.ufo").string();
  ASSERT_EQ(RunCli({"pack", folder.string(), archive, "--compression", "none"}).ExitCode, 0);
  const std::string unit = Unit("VELNEW", 1);
  WriteFileBytes(Scratch("new.fbi"), unit);

  bool overlapped = false;
  for (int attempt = 0; attempt < 3 && !overlapped; ++attempt) {
    CliProcess pack({"pack", folder.string(), archive, "--compression", "none"});
    // The pack names itself in the lock file once it holds the lock.
    const auto end = std::chrono::steady_clock::now() + Patience;
    while (ReadFileBytes(Scratch(".mod.ufo.marrowick-lock")).find("\npack\n") == std::string::npos &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const CliRun put = RunCli({"put", archive, "units/VELNEW.FBI", Scratch("new.fbi").string()});
    const CliRun packed = pack.Finish();

    ASSERT_EQ(packed.ExitCode, 0) << packed.Err;
    ASSERT_EQ(put.ExitCode, 0) << put.Err;
    overlapped = put.Err == "marrowick-cli: " + archive + " is being written by marrowick-cli pack (process " +
                                std::to_string(pack.Pid()) + "); waiting for it to finish\n";
    EXPECT_TRUE(overlapped || put.Err.empty()) << put.Err;
    EXPECT_EQ(RunCli({"cat", archive, "units/VELNEW.FBI"}).Out, unit);
    EXPECT_NE(RunCli({"ls", archive}).Out.find("\tobjects3d\\VELASSET.bin\n"), std::string::npos);
  }
  EXPECT_TRUE(overlapped) << "every pack was done before the put started";
}

TEST_F(PutTurns, NoWaitEndsWithFiveAndNamesTheWriterThatHoldsTheArchive) {
  const std::string archive = PackedMod();
  const std::string before = ReadFileBytes(archive);
  WriteFileBytes(Scratch("new.fbi"), Unit("ALPHA", 1));
  {
    const archive::ArchiveLock held = HoldLock(archive);

    const CliRun run = RunCli({"put", "--no-wait", archive, "units/ALPHA.FBI", Scratch("new.fbi").string()});

    EXPECT_EQ(run.ExitCode, 5);
    EXPECT_EQ(run.Err, "marrowick-cli: " + archive + " is being written by marrowick save (process " +
                           std::to_string(::getpid()) + "); nothing was written (--no-wait)\n");
    EXPECT_EQ(ReadFileBytes(archive), before);
  }
  const CliRun free = RunCli({"put", "--no-wait", archive, "units/ALPHA.FBI", Scratch("new.fbi").string()});
  EXPECT_EQ(free.ExitCode, 0) << free.Err;
  EXPECT_EQ(RunCli({"cat", archive, "units/ALPHA.FBI"}).Out, Unit("ALPHA", 1));
}

TEST_F(PutTurns, APutWaitsForTheWriterBeforeItAndSaysForWhom) {
  const std::string archive = PackedMod();
  const std::string before = ReadFileBytes(archive);
  WriteFileBytes(Scratch("new.fbi"), Unit("ALPHA", 2));
  std::optional<archive::ArchiveLock> held(HoldLock(archive));

  CliProcess put({"put", archive, "units/ALPHA.FBI", Scratch("new.fbi").string()});
  ASSERT_TRUE(put.WaitForErr("marrowick-cli: " + archive + " is being written by marrowick save (process " +
                                 std::to_string(::getpid()) + "); waiting for it to finish\n",
                             Patience));
  EXPECT_EQ(ReadFileBytes(archive), before) << "the put wrote while the archive was held";
  held.reset();
  const CliRun run = put.Finish();

  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(RunCli({"cat", archive, "units/ALPHA.FBI"}).Out, Unit("ALPHA", 2));
}

// A save replaces the archive's file by rename; the archive's other name keeps the
// old file, and put and pack say so (and still succeed).
TEST_F(PutTurns, AnArchiveWithTwoNamesGetsANewFileUnderThisNameAndItIsSaid) {
  const std::string archive = PackedMod();
  const fs::path other = Scratch("other-name.ufo");
  fs::create_hard_link(archive, other);
  const std::string before = ReadFileBytes(archive);
  WriteFileBytes(Scratch("new.fbi"), Unit("ALPHA", 3));
  const std::string warning = "marrowick-cli: " + archive +
                              " has 2 names; the save gives this name a new file and the other keeps the old content\n";

  const CliRun put = RunCli({"put", archive, "units/ALPHA.FBI", Scratch("new.fbi").string()});

  EXPECT_EQ(put.ExitCode, 0);
  EXPECT_EQ(put.Err, warning);
  EXPECT_EQ(ReadFileBytes(other), before);
  EXPECT_EQ(RunCli({"cat", archive, "units/ALPHA.FBI"}).Out, Unit("ALPHA", 3));

  fs::remove(other);
  fs::create_hard_link(archive, other);
  const CliRun pack = RunCli({"pack", FixtureMod().string(), archive});
  EXPECT_EQ(pack.ExitCode, 0);
  EXPECT_EQ(pack.Err, warning);
  EXPECT_EQ(RunCli({"cat", other.string(), "units/ALPHA.FBI"}).Out, Unit("ALPHA", 3));
}

// A folder that takes no new file can hold no lock file either: the put fails at once
// with the folder's own cause, waits for nobody, and leaves nothing behind.
TEST_F(PutTurns, AReadOnlyFolderFailsWithItsCause) {
  const std::string archive = PackedMod();
  const fs::path folder = Scratch("");
  const std::string before = ReadFileBytes(archive);
  WriteFileBytes(Scratch("new.fbi"), Unit("ALPHA", 4));
  ASSERT_EQ(::chmod(archive.c_str(), 0666), 0);             // the archive itself may be written
  ASSERT_EQ(::chmod(Scratch("new.fbi").c_str(), 0644), 0);  // and read by the other identity
  CliRun run;
  {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // The folder takes files again on every way out of this scope, a skip too.
    const struct WritableAgain {
      const fs::path& path;
      ~WritableAgain() { ::chmod(path.c_str(), 0755); }
    } writableAgain{folder};
    // Made before the identity changes: the built program may lie where the other
    // identity cannot reach it.
    const ProgramCopy program;
    fixtures::UnprivilegedScope other;
    if (::geteuid() == 0) GTEST_SKIP() << "no identity for which the folder's permissions hold";
    for (const auto& [path, access] : {std::pair{program.Path(), X_OK}, std::pair{archive, R_OK | W_OK},
                                       std::pair{Scratch("new.fbi").string(), R_OK}}) {
      if (::faccessat(AT_FDCWD, path.c_str(), access, AT_EACCESS) != 0)
        GTEST_SKIP() << "the identity for which the folder's permissions hold cannot reach " << path << ": "
                     << std::strerror(errno);
    }
    const CliRun started = RunCliAt(program.Path(), {"--version"});
    if (started.ExitCode != 0)
      GTEST_SKIP() << "the identity for which the folder's permissions hold cannot start " << program.Path()
                   << " (exit code " << started.ExitCode << "): " << started.Err;
    run = RunCliAt(program.Path(), {"put", archive, "units/ALPHA.FBI", Scratch("new.fbi").string()});
  }

  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "marrowick-cli: " + archive + ": cannot create a file in " + folder.parent_path().string() +
                         ": Permission denied\n");
  EXPECT_EQ(ReadFileBytes(archive), before);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mod.ufo", "new.fbi"}));
}

}  // namespace
}  // namespace marrowick::clitest
