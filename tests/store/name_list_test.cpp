// Names in a message: at most ten, and then how many more.
#include "store/messages/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marrowick {
namespace {

// Numbering starts at 1, so the number in a name is also its place in the list, and a cut after
// ten names shows as U10 being the last.
std::vector<std::string> Files(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("units\\U" + std::to_string(i) + ".FBI");
  return names;
}

TEST(NameList, NamesTenAtMostAndCountsTheRest) {
  EXPECT_EQ(NameList(Files(1)), "units\\U1.FBI");
  EXPECT_EQ(NameList(Files(3)), "units\\U1.FBI, units\\U2.FBI and units\\U3.FBI");
  EXPECT_EQ(NameList(Files(10)).find("more"), std::string::npos);
  const std::string many = NameList(Files(2000));
  EXPECT_TRUE(many.ends_with("units\\U10.FBI and 1,990 more")) << many;
  // U11 is the first name left out, and the search also matches U110 or U1100 further on; the tail
  // counts 2,000 - 10 = 1,990.
  EXPECT_EQ(many.find("U11"), std::string::npos);
  EXPECT_EQ(ListedLines(Files(12)),
            "units\\U1.FBI\nunits\\U2.FBI\nunits\\U3.FBI\nunits\\U4.FBI\nunits\\U5.FBI\n"
            "units\\U6.FBI\nunits\\U7.FBI\nunits\\U8.FBI\nunits\\U9.FBI\nunits\\U10.FBI\n"
            "and 2 more");
}

}  // namespace
}  // namespace marrowick
