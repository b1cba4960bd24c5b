#include "catalogue/listing/game_copies.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/folded_name_table.h"
#include "store/load/archive_rank.h"

namespace marrowick {
namespace {

// Each archive of a table's entries by its rank: a higher number ranks higher.
class ArchiveRanks {
 public:
  explicit ArchiveRanks(const AllUnpacked& table) {
    std::vector<std::string_view> archives;
    for (std::int32_t i = 0; i < table.Count; ++i) {
      const std::string& archive = SlotAt(table, i).ParentFile;
      if (ranks_.try_emplace(archive, 0).second) archives.push_back(archive);
    }
    std::sort(archives.begin(), archives.end(),
              [](std::string_view a, std::string_view b) { return CompareArchiveRanks(a, b) < 0; });
    for (std::size_t i = 0; i < archives.size(); ++i) ranks_[archives[i]] = static_cast<int>(i);
  }

  // The entries of one archive stand together, so the archive asked for last is
  // tried first.
  int Of(const UnPacked& entry) const {
    if (last_ == nullptr || *last_ != entry.ParentFile) {
      const auto found = ranks_.find(entry.ParentFile);
      last_ = &found->first;
      lastRank_ = found->second;
    }
    return lastRank_;
  }

 private:
  std::unordered_map<std::string_view, int> ranks_;
  mutable const std::string_view* last_ = nullptr;
  mutable int lastRank_ = 0;
};

// A row that may hide others by its name, and where it stands.
struct NamedCopy {
  ReportRow* Row = nullptr;
  std::string_view Name;
  int Rank = 0;
  std::size_t Slot = 0;

  // Whether this copy is the one the game takes before other: from a higher-ranked
  // archive, or in one archive the first in file and section order.
  bool ComesBefore(const NamedCopy& other) const {
    if (Rank != other.Rank) return Rank > other.Rank;
    return std::tie(Slot, Row->Section) < std::tie(other.Slot, other.Row->Section);
  }
};

}  // namespace

const char* CopyNameColumn(ListingKind kind) {
  switch (kind) {
    case ListingKind::Units: return "UnitName";
    case ListingKind::Weapons:
    case ListingKind::Corpses: return "SName";
    case ListingKind::Download: break;
  }
  return nullptr;
}

void MarkHiddenCopies(const Listing& listing, ListingKind kind) {
  const AllUnpacked& table = listing.Table;
  // Within one archive nothing hides anything: with the entries of one archive (or
  // none) no copy need be looked for, which spares a change of values in a single mod
  // the work of ranking every row again.
  bool oneArchive = true;
  for (std::int32_t i = 1; oneArchive && i < table.Count; ++i)
    oneArchive = SlotAt(table, i).ParentFile == SlotAt(table, 0).ParentFile;
  if (oneArchive) {
    for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
      for (const auto& row : view->Rows()) row->HiddenBy = nullptr;
    }
    return;
  }
  const ArchiveRanks ranks(table);
  const auto rankOf = [&ranks](const UnPacked& entry) { return ranks.Of(entry); };

  // The entry of each path that the game reads: the highest-ranked archive's, and in
  // one archive the first of that path.
  FoldedNameTable<const UnPacked*> fileByPath(static_cast<std::size_t>(table.Count));
  for (std::int32_t i = 0; i < table.Count; ++i) {
    const UnPacked& entry = SlotAt(table, i);
    if (entry.IsDir == DirectoryMark) continue;
    const auto [stored, isFirst] = fileByPath.Emplace(entry.UnpackedFile, &entry);
    if (!isFirst && rankOf(entry) > rankOf(**stored)) *stored = &entry;
  }

  const std::optional<int> nameColumn =
      CopyNameColumn(kind) != nullptr ? ColumnCaptioned(listing.View, CopyNameColumn(kind)) : std::nullopt;
  std::vector<NamedCopy> named;
  named.reserve(static_cast<std::size_t>(listing.View.RowCount() + listing.Unlisted.RowCount()));
  for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
    for (const auto& row : view->Rows()) {
      row->HiddenBy = nullptr;
      if (row->Data == nullptr) continue;
      const UnPacked* const* read = fileByPath.Find(row->Data->UnpackedFile);
      if (read != nullptr && (*read)->ParentFile != row->Data->ParentFile) {
        row->HiddenBy = *read;
        continue;
      }
      if (!nameColumn) continue;
      const std::string_view name = TrimBlanks(row->Text(*nameColumn));
      const std::optional<std::size_t> slot = SlotIndexOf(table, row->Data);
      if (name.empty() || !slot) continue;
      named.push_back({row.get(), name, rankOf(*row->Data), *slot});
    }
  }

  FoldedNameTable<const NamedCopy*> usedByName(named.size());
  for (const NamedCopy& copy : named) {
    const auto [stored, isFirst] = usedByName.Emplace(copy.Name, &copy);
    if (!isFirst && copy.ComesBefore(**stored)) *stored = &copy;
  }
  for (const NamedCopy& copy : named) {
    const NamedCopy& used = **usedByName.Find(copy.Name);
    if (used.Row->Data->ParentFile != copy.Row->Data->ParentFile) copy.Row->HiddenBy = used.Row->Data;
  }
}

}  // namespace marrowick
