#include "catalogue/listing/archive_splice.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace marrowick {

std::vector<UnPacked*> SpliceArchive(AllUnpacked& table, const std::string& archive, AllUnpacked* fresh,
                                     const std::function<int(const std::string&)>& rank, EntryMoves& moves) {
  // The new order, each place an old slot of table or a slot of fresh.
  struct Place {
    bool Fresh = false;
    std::int32_t Index = 0;
  };
  std::vector<Place> order;
  order.reserve(static_cast<std::size_t>(table.Count) +
                (fresh != nullptr ? static_cast<std::size_t>(fresh->Count) : 0));
  const auto addFresh = [&] {
    if (fresh == nullptr) return;
    for (std::int32_t i = 0; i < fresh->Count; ++i) order.push_back({true, i});
  };
  const int archiveRank = rank(archive);
  bool freshPlaced = false;
  for (std::int32_t i = 0; i < table.Count; ++i) {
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
    order.push_back({false, i});
  }
  if (!freshPlaced) addFresh();

  // The archive's old entries by path, to follow them to their fresh entries.
  std::unordered_map<std::string, const UnPacked*> oldByPath;
  for (std::int32_t i = 0; i < table.Count; ++i) {
    const UnPacked& entry = SlotAt(table, i);
    if (entry.ParentFile == archive) oldByPath.try_emplace(entry.UnpackedFile, &entry);
  }
  std::vector<UnPacked> arranged;
  arranged.reserve(order.size());
  for (const Place& place : order) {
    arranged.push_back(place.Fresh ? std::move(SlotAt(*fresh, place.Index)) : std::move(SlotAt(table, place.Index)));
  }
  // Each place of the table now gets its entry; the moves are by place.
  table.Files.MakeSlots(order.size());
  std::vector<UnPacked*> freshPlaces;
  const std::int32_t oldCount = table.Count;
  for (std::size_t to = 0; to < order.size(); ++to) {
    UnPacked& slot = table.Files[to];
    slot = std::move(arranged[to]);
    if (order[to].Fresh) {
      freshPlaces.push_back(&slot);
      if (const auto old = oldByPath.find(slot.UnpackedFile); old != oldByPath.end()) {
        moves.Add(old->second, &slot);
        oldByPath.erase(old);
      }
    } else if (static_cast<std::size_t>(order[to].Index) != to) {
      moves.Add(&table.Files[static_cast<std::size_t>(order[to].Index)], &slot);
    }
  }
  for (const auto& [path, old] : oldByPath) moves.Add(old, nullptr);
  // The slots past the new order, when it is shorter, give back what they held.
  if (static_cast<std::size_t>(oldCount) > order.size()) TruncateTable(table, static_cast<std::int32_t>(order.size()));
  table.Count = static_cast<std::int32_t>(order.size());
  table.Listed = table.Count;
  return freshPlaces;
}

void FollowMoves(ReportView& view, const EntryMoves& moves) {
  view.RemoveRowsIf([&moves](const ReportRow& row) { return row.Data != nullptr && moves(row.Data) == nullptr; });
  for (const auto& row : view.Rows()) {
    if (row->Data != nullptr) row->Data = moves(row->Data);
  }
}

}  // namespace marrowick
