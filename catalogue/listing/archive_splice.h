// Taking the entries of one archive out of a table, or putting a fresh read of them in
// their place, while the other entries keep their order: what closing and reloading an
// archive do to the tables. Table slots are what rows and the edit point at, so every
// move is recorded for them to follow.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "catalogue/listing/report_view.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// Where entries went: an entry's old address to its new one, or to nullptr when it is
// gone. An entry that did not move maps to itself.
class EntryMoves {
 public:
  UnPacked* operator()(UnPacked* old) const {
    const auto found = moves_.find(old);
    return found == moves_.end() ? old : found->second;
  }
  void Add(const UnPacked* from, UnPacked* to) { moves_[from] = to; }

 private:
  std::unordered_map<const UnPacked*, UnPacked*> moves_;
};

// Replaces the entries of table whose ParentFile is archive with the first fresh->Count
// entries of fresh (moved out of it; nullptr: the archive's entries just go). The fresh
// entries take the place of the archive's old ones; an archive with none there before
// gets its entries before those of the first archive that rank orders after it
// (rank: the place of an archive in the order of opening). The other entries keep their
// order. An old entry of the archive moves to the fresh entry of the same path, or to
// nullptr. Count shrinks or grows to fit, and Listed with it: the caller builds the rows
// of the fresh entries, whose places are returned in order; the table grows as the
// fresh entries need. The rows of the archive's old entries must be gone first.
std::vector<UnPacked*> SpliceArchive(AllUnpacked& table, const std::string& archive, AllUnpacked* fresh,
                                     const std::function<int(const std::string&)>& rank, EntryMoves& moves);

// Points every row of view at where its entry went; a row whose entry is gone goes too.
void FollowMoves(ReportView& view, const EntryMoves& moves);

}  // namespace marrowick
