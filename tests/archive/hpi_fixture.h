// A fixture for tests of the twelve operations: a temp folder, a clean handle table
// before each test and a check that the test released every handle it took.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/hpi.h"
#include "archive/hpi_state.h"
#include "test_support.h"

namespace marrowick::archive::test {

struct PackItem {
  std::string path;
  std::optional<std::string> content;  // a directory when absent
};

class HpiTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHpiHandles(); }
  void TearDown() override {
    EXPECT_EQ(LiveHpiHandles(), 0u) << "a handle was not released";
    ResetHpiHandles();
  }

  // Packs the items through the operations; returns HPIPackArchive's result.
  static std::int32_t Pack(const std::filesystem::path& target, const std::vector<PackItem>& items,
                           std::int32_t compress = hpi::CompressLz77) {
    const std::uint32_t pack = hpi::HPICreate(target.c_str(), 0);
    EXPECT_NE(pack, 0u);
    for (const PackItem& item : items) {
      const std::int32_t added =
          item.content ? hpi::HPIAddFileFromMemory(pack, item.path.c_str(), item.content->data(),
                                                   static_cast<std::int32_t>(item.content->size()))
                       : hpi::HPICreateDirectory(pack, item.path.c_str());
      EXPECT_NE(added, 0) << item.path;
    }
    return hpi::HPIPackArchive(pack, compress);
  }

  TempDir dir_;
};

}  // namespace marrowick::archive::test
