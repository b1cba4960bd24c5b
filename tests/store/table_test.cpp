// The table's checked slot access and counters, and the texts of the store's errors.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>

#include "store/errors.h"
#include "store/unpacked.h"
#include "store/user_interface.h"
#include "store_test_support.h"

namespace marrowick {
namespace {

using fixtures::RecordingInterface;

// Comparing addresses shows that SlotAt returns the slot itself and not a copy, for const tables
// too. Index 2048 is the last, so the table has 2049 slots.
TEST(SlotAt, ReachesEverySlotFromFirstToLast) {
  auto table = std::make_unique<AllUnpacked>();
  EXPECT_EQ(&SlotAt(*table, 0), &table->Files[0]);
  EXPECT_EQ(&SlotAt(*table, 2048), &table->Files[2048]);
  const AllUnpacked& constTable = *table;
  EXPECT_EQ(&SlotAt(constTable, 2048), &table->Files[2048]);
}

// 2049 is the first index past the end, and 65535 the highest a 16-bit counter can reach.
TEST(SlotAt, RaisesTheRangeErrorOutsideTheTable) {
  auto table = std::make_unique<AllUnpacked>();
  const AllUnpacked& constTable = *table;
  for (long long index : {-1LL, 2049LL, 65535LL}) {
    EXPECT_THROW(SlotAt(*table, index), RangeError) << index;
    EXPECT_THROW(SlotAt(constTable, index), RangeError) << index;
  }
}

// The counter's limit is that of its type, not of the table: 2048 goes to 2049 without an error.
TEST(IncrementCounter, CountsUpToTheLimitAndRaisesTheOverflowErrorThere) {
  std::uint16_t counter = 2048;
  IncrementCounter(counter);
  EXPECT_EQ(counter, 2049);

  counter = std::numeric_limits<std::uint16_t>::max();
  EXPECT_THROW(IncrementCounter(counter), OverflowError);
  // The failed increment leaves 65535 in place and does not wrap to 0.
  EXPECT_EQ(counter, std::numeric_limits<std::uint16_t>::max());
}

TEST(ResetTable, EmptiesCountListedAndFields) {
  auto table = std::make_unique<AllUnpacked>();
  table->Count = 5;
  table->Listed = 3;
  // All three members start out filled, so a reset that missed one would show.
  table->Fields = {"Name", "UnitName"};
  ResetTable(*table);
  EXPECT_EQ(table->Count, 0);
  EXPECT_EQ(table->Listed, 0);
  EXPECT_TRUE(table->Fields.empty());
}

TEST(ErrorText, GivesTheSystemsTexts) {
  EXPECT_EQ(ErrorText(RangeError()), "Range check error");
  EXPECT_EQ(ErrorText(OverflowError()), "Integer overflow");
  EXPECT_EQ(ErrorText(std::bad_alloc()), "Out of memory");
}

TEST(ScopedUserInterface, InstallsForItsLifetimeAndRestoresThePrevious) {
  RecordingInterface outer;
  RecordingInterface inner;
  ScopedUserInterface outerScope(outer);
  {
    // The inner scope ends at the closing brace, so the next message must reach outer again. Each
    // recorder holding exactly one message proves that neither received the other's.
    ScopedUserInterface innerScope(inner);
    CurrentUserInterface().ShowMessage("inner");
  }
  CurrentUserInterface().ShowMessage("outer");
  EXPECT_EQ(inner.Messages, std::vector<std::string>{"inner"});
  EXPECT_EQ(outer.Messages, std::vector<std::string>{"outer"});
}

}  // namespace
}  // namespace marrowick
