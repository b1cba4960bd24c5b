/*
 * Reads and writes files byte for byte, takes an archive's lock in the test process, and gives
 * each command-line test a temporary folder. SetUp makes that folder before the test body runs and
 * TearDown removes it, so paths from Scratch are of use only in between. Archives are packed by
 * running the program itself.
 */
#include "cli_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "tests/support/line_end_variants.h"

namespace marrowick::clitest {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Makes missing parent folders first, so a caller may name a nested path; an existing file is
// replaced.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

archive::ArchiveLock HoldLock(const std::string& archivePath) {
  archive::LockOptions options;
  options.self = archive::LockHolder{"marrowick", "save", 0};
  archive::ArchiveLock lock = archive::ArchiveLock::Take(archivePath, options);
  EXPECT_EQ(lock.state(), archive::ArchiveLock::State::Held) << lock.error().message;
  return lock;
}

std::filesystem::path FixtureMod() { return std::filesystem::path(CLI_FIXTURES) / "mod"; }

void CliTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marrowick-cli-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in pattern, so scratch_ is taken from it
  // afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  scratch_ = pattern;
}

void CliTest::TearDown() {
  // With an error_code, a failed removal neither throws nor fails the test.
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

std::string CliTest::PackFolder(const std::filesystem::path& folder, const std::string& archiveName,
                                const std::vector<std::string>& options) const {
  const std::string archive = Scratch(archiveName).string();
  std::vector<std::string> args{"pack", folder.string(), archive};
  args.insert(args.end(), options.begin(), options.end());
  const CliRun run = RunCli(args);
  // EXPECT, as ASSERT needs a function that returns void; the path is returned even after a failed
  // pack.
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  return archive;
}

std::filesystem::path CliTest::CopyWithLineEnd(const std::filesystem::path& folder, const std::string& name,
                                               const std::string& lineEnd) const {
  const std::filesystem::path copy = Scratch(name);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // The path relative to folder keeps the subfolders; empty ones are not copied.
    WriteFileBytes(copy / std::filesystem::relative(entry.path(), folder),
                   fixtures::WithLineEnd(ReadFileBytes(entry.path()), lineEnd));
  }
  return copy;
}

}  // namespace marrowick::clitest
