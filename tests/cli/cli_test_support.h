// What the command-line tests share: a scratch folder per test, the text fixtures,
// and packing them into an archive with the program itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/write/archive_lock.h"
#include "cli_process.h"

namespace marrowick::clitest {

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The fixture folder of a small mod: tests/cli/fixtures/mod.
std::filesystem::path FixtureMod();

// The archive's lock, held by this test process as the window's save would hold it
// ("marrowick save"); the test fails when it cannot be taken.
archive::ArchiveLock HoldLock(const std::string& archivePath);

// A test with a fresh scratch folder, removed afterwards.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Scratch(const std::string& name) const { return scratch_ / name; }

  // Packs folder into Scratch(archiveName) with the program; the test fails when that does.
  std::string PackFolder(const std::filesystem::path& folder, const std::string& archiveName,
                         const std::vector<std::string>& options = {}) const;

  // A copy of every file below folder in Scratch(name), with each CR LF turned into
  // lineEnd: a mod as version control or a Linux editor keeps it.
  std::filesystem::path CopyWithLineEnd(const std::filesystem::path& folder, const std::string& name,
                                        const std::string& lineEnd) const;

  // The fixture mod, packed once per test.
  std::string PackedMod() const { return PackFolder(FixtureMod(), "mod.ufo"); }

 private:
  std::filesystem::path scratch_;
};

}  // namespace marrowick::clitest
