// A fixture for tests of the twelve operations: a temp folder, a clean handle table
// before each test and a check that the test released every handle it took.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/hpi.h"
#include "archive/hpi_state.h"
#include "test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick::archive::test {

class HpiTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHpiHandles(); }
  void TearDown() override {
    EXPECT_EQ(LiveHpiHandles(), 0u) << "a handle was not released";
    ResetHpiHandles();
  }

  // Packs the entries through the operations; returns HPIPackArchive's result. An
  // entry the operations refuse fails the test.
  static std::int32_t Pack(const std::filesystem::path& target, const std::vector<fixtures::FixtureEntry>& entries,
                           std::int32_t compress = hpi::CompressLz77) {
    try {
      return fixtures::PackEntries(target.string(), entries, compress);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
      return 0;
    }
  }

  fixtures::TempFolder dir_;
};

}  // namespace marrowick::archive::test
