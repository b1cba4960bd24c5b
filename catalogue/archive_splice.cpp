/*
 * Rebuilds a table in place around one archive and lets report rows catch up. SpliceArchive plans
 * the new order as plain numbers, moves the entries through a temporary vector, and records in
 * EntryMoves the slot address each moved entry left and reached. FollowMoves then applies that
 * record to a view, once only: an address can be one entry's old slot and another's new one.
 */
#include "catalogue/archive_splice.h"

#include <utility>
#include <vector>

#include "store/errors.h"

namespace marrowick {

std::vector<UnPacked*> SpliceArchive(AllUnpacked& table, const std::string& archive, AllUnpacked* fresh,
                                     const std::function<int(const std::string&)>& rank, EntryMoves& moves) {
  // The new order by old place (index into Files) or fresh place (index into fresh,
  // marked by FromFresh).
  constexpr int FromFresh = 1 << 16;
  // With slots A, B, B, C, archive B and three fresh entries, this becomes 0, 65536, 65537, 65538,
  // 3: C goes from slot 3 to slot 4, and A stays without a recorded move.
  std::vector<int> order;
  order.reserve(table.Count + (fresh != nullptr ? fresh->Count : 0));
  const auto addFresh = [&] {
    if (fresh == nullptr) return;
    for (int i = 0; i < fresh->Count; ++i) order.push_back(FromFresh + i);
  };
  const int archiveRank = rank(archive);
  bool freshPlaced = false;
  for (int i = 0; i < table.Count; ++i) {
    const UnPacked& entry = SlotAt(table, i);
    if (entry.ParentFile == archive) {
      if (!freshPlaced) addFresh();
      freshPlaced = true;
      continue;
    }
    if (!freshPlaced && rank(entry.ParentFile) > archiveRank) {
      addFresh();
      freshPlaced = true;
    }
    order.push_back(i);
  }
  if (!freshPlaced) addFresh();
  if (order.size() > static_cast<std::size_t>(AllUnpacked::Capacity - 1)) {
    throw RangeError("more than 2,048 entries in a table while reloading " + archive);
  }

  // The archive's old entries by path, to follow them to their fresh entries.
  std::unordered_map<std::string, const UnPacked*> oldByPath;
  // The paths are copied as keys because the entries are moved from below; the pointers serve only
  // as old slot addresses.
  for (int i = 0; i < table.Count; ++i) {
    const UnPacked& entry = SlotAt(table, i);
    if (entry.ParentFile == archive) oldByPath.try_emplace(entry.UnpackedFile, &entry);
  }
  // Writing straight into the table could overwrite an entry that still has to move further down.
  std::vector<UnPacked> arranged;
  arranged.reserve(order.size());
  for (const int place : order) {
    arranged.push_back(place >= FromFresh ? std::move(SlotAt(*fresh, place - FromFresh))
                                          : std::move(SlotAt(table, place)));
  }
  // Each place of the table now gets its entry; the moves are by place.
  std::vector<UnPacked*> freshPlaces;
  const int oldCount = table.Count;
  for (std::size_t to = 0; to < order.size(); ++to) {
    UnPacked& slot = table.Files[to];
    slot = std::move(arranged[to]);
    if (order[to] >= FromFresh) {
      freshPlaces.push_back(&slot);
      if (const auto old = oldByPath.find(slot.UnpackedFile); old != oldByPath.end()) {
        moves.Add(old->second, &slot);
        // Whatever is still in the map after the loop has no fresh entry of its path and is
        // recorded as gone.
        oldByPath.erase(old);
      }
    } else if (static_cast<std::size_t>(order[to]) != to) {
      moves.Add(&table.Files[static_cast<std::size_t>(order[to])], &slot);
    }
  }
  for (const auto& [path, old] : oldByPath) moves.Add(old, nullptr);
  for (int i = static_cast<int>(order.size()); i < oldCount; ++i) table.Files[static_cast<std::size_t>(i)] = UnPacked{};
  table.Count = static_cast<std::uint16_t>(order.size());
  table.Listed = table.Count;
  return freshPlaces;
}

void FollowMoves(ReportView& view, const EntryMoves& moves) {
  // Removal comes first, while the rows still hold old addresses; rows that never had an entry
  // stay.
  view.RemoveRowsIf([&moves](const ReportRow& row) { return row.Data != nullptr && moves(row.Data) == nullptr; });
  for (const auto& row : view.Rows()) {
    if (row->Data != nullptr) row->Data = moves(row->Data);
  }
}

}  // namespace marrowick
