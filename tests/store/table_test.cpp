// The table's checked slot access and counters, and the texts of the store's errors.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "store/messages/user_interface.h"
#include "store/tables/errors.h"
#include "store/tables/unpacked.h"
#include "store_test_support.h"

namespace marrowick {
namespace {

using fixtures::RecordingInterface;

// A table grows slot by slot past any fixed size, and a slot once made stays where it is
// (rows and the Edit Page point at slots), each found again by its address.
TEST(SlotAt, GrowsWithoutMovingASlot) {
  AllUnpacked table;
  constexpr int Entries = 10000;
  std::vector<const UnPacked*> addresses;
  for (int i = 0; i < Entries; ++i) {
    UnPacked& slot = SlotAt(table, table.Count);
    slot.UnpackedFile = "units\\U" + std::to_string(i) + ".FBI";
    // The addresses are kept while the table goes on growing, so storage that moved its elements
    // on growth would leave them dangling and fail the comparison below.
    addresses.push_back(&slot);
    IncrementCounter(table.Count);
  }
  // Moving the whole table moves no slot either.
  const AllUnpacked moved = std::move(table);
  ASSERT_EQ(moved.Count, Entries);
  for (int i = 0; i < Entries; ++i) {
    ASSERT_EQ(&SlotAt(moved, i), addresses[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(SlotIndexOf(moved, addresses[static_cast<std::size_t>(i)]), std::optional<std::size_t>(i)) << i;
  }
  EXPECT_EQ(SlotAt(moved, Entries - 1).UnpackedFile, "units\\U9999.FBI");
  // A slot of the same type outside the table must give no index, and so must null; callers have
  // to handle the empty result before using it.
  const UnPacked elsewhere;
  EXPECT_EQ(SlotIndexOf(moved, &elsewhere), std::nullopt);
  EXPECT_EQ(SlotIndexOf(moved, nullptr), std::nullopt);
}

TEST(SlotAt, RaisesTheRangeErrorPastTheFreeSlot) {
  AllUnpacked table;
  const UnPacked* free = &SlotAt(table, 0);
  EXPECT_EQ(free, &table.Files[0]) << "the free slot is made on demand";
  // Count is raised by hand while just one slot exists, so reaching index 3 has to make the slots
  // before it as well.
  table.Count = 3;
  const UnPacked* last = &SlotAt(table, 3);
  EXPECT_EQ(last, &table.Files[3]);
  const AllUnpacked& constTable = table;
  // With Count at 3 the valid indices are 0 to 3. The values tried are one below the range, one
  // past it and one far past it.
  for (long long index : {-1LL, 4LL, 65536LL}) {
    EXPECT_THROW(SlotAt(table, index), RangeError) << index;
    EXPECT_THROW(SlotAt(constTable, index), RangeError) << index;
  }
  AllUnpacked empty;
  EXPECT_THROW(SlotAt(static_cast<const AllUnpacked&>(empty), 0), RangeError) << "a const table makes no slot";
}

TEST(IncrementCounter, CountsUpToTheLimitAndRaisesTheOverflowErrorThere) {
  // Going from 65535 to 65536 shows that the counter does not stop or wrap at the 16-bit limit.
  std::int32_t counter = 65535;
  IncrementCounter(counter);
  EXPECT_EQ(counter, 65536);

  counter = std::numeric_limits<std::int32_t>::max();
  EXPECT_THROW(IncrementCounter(counter), OverflowError);
  // The counter keeps its value after the error: the limit has to be tested before adding, as
  // overflow of a signed integer is undefined.
  EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
}

TEST(TruncateTable, EmptiesTheSlotsFromTheNewCountOn) {
  AllUnpacked table;
  for (const char* path : {"units\\A.FBI", "units\\B.FBI", "units\\C.FBI"}) {
    SlotAt(table, table.Count) = store_test::FileSlot(path, "UnitName=VEL;");
    IncrementCounter(table.Count);
  }
  // Listed starts above the new count, so truncating must lower it as well, from 3 to 1, or it
  // would take in emptied slots.
  table.Listed = 3;
  const UnPacked* kept = &SlotAt(table, 0);
  TruncateTable(table, 1);
  EXPECT_EQ(table.Count, 1);
  EXPECT_EQ(table.Listed, 1);
  EXPECT_EQ(&SlotAt(table, 0), kept);
  EXPECT_EQ(kept->Data, "UnitName=VEL;");
  // Files is read directly because SlotAt would refuse index 2 now that Count is 1. The slots
  // still exist after truncation, but their contents are gone.
  EXPECT_TRUE(table.Files[1].Data.empty());
  EXPECT_TRUE(table.Files[2].UnpackedFile.empty());
}

TEST(ResetTable, EmptiesCountListedAndFields) {
  auto table = std::make_unique<AllUnpacked>();
  // Count is set without making any slot, so the reset cannot rely on there being as many slots as
  // Count says.
  table->Count = 5;
  table->Listed = 3;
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
    // The inner scope ends with the block, and the next message must reach outer, the interface
    // installed before it, and not some default.
    ScopedUserInterface innerScope(inner);
    CurrentUserInterface().ShowMessage("inner");
  }
  CurrentUserInterface().ShowMessage("outer");
  EXPECT_EQ(inner.Messages, std::vector<std::string>{"inner"});
  EXPECT_EQ(outer.Messages, std::vector<std::string>{"outer"});
}

}  // namespace
}  // namespace marrowick
