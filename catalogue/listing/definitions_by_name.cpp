/*
 * Groups a listing's definitions by name so that a reference can be resolved to the copies that
 * bear it. The constructor collects the named rows of both views, sorts them by name and then by
 * precedence, and records for each name where its run starts and how long it is. Find hands out
 * that run, and Used looks at its front alone. The HiddenBy marks must be set before construction,
 * because the sort reads them.
 */
#include "catalogue/listing/definitions_by_name.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/game_copies.h"
#include "store/load/archive_rank.h"

namespace marrowick {

std::string_view NameOfDefinition(const ReportView& view, ListingKind kind, const ReportRow& row) {
  const char* column = CopyNameColumn(kind);
  if (column == nullptr) return {};
  const std::optional<int> found = ColumnCaptioned(view, column);
  return found ? TrimBlanks(row.Text(*found)) : std::string_view();
}

DefinitionsByName::DefinitionsByName(const Listing& listing, ListingKind kind) {
  const char* nameColumn = CopyNameColumn(kind);
  if (nameColumn == nullptr) return;
  // The column is looked up in View but also read from the Unlisted rows, so both must share one
  // column layout.
  const std::optional<int> column = ColumnCaptioned(listing.View, nameColumn);
  if (!column) return;

  // Each archive's place by rank, 0 for the highest.
  LineList archives;
  std::unordered_map<std::string_view, int> rankOf;
  for (std::int32_t i = 0; i < listing.Table.Count; ++i) {
    const std::string& archive = SlotAt(listing.Table, i).ParentFile;
    if (rankOf.try_emplace(archive, 0).second) archives.push_back(archive);
  }
  archives = ArchivesByRank(std::move(archives));
  // Position replaces the provisional 0, so a smaller number means a higher rank.
  for (std::size_t i = 0; i < archives.size(); ++i) rankOf[archives[i]] = static_cast<int>(i);

  struct Placed {
    FoundDefinition Definition;
    std::string_view Name;
    // Since false sorts before true, (false, 1, 7, 0) precedes (true, 0, 2, 0): being hidden
    // outweighs rank.
    std::tuple<bool, int, std::size_t, int> Order;  // hidden, rank, slot, section
  };
  std::vector<Placed> placed;
  placed.reserve(static_cast<std::size_t>(listing.View.RowCount() + listing.Unlisted.RowCount()));
  for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
    for (const auto& row : view->Rows()) {
      const std::string_view name = TrimBlanks(row->Text(*column));
      if (name.empty() || row->Data == nullptr) continue;
      const auto rank = rankOf.find(row->Data->ParentFile);
      // An entry not found in the table gets a number past the last index, behind the found ones
      // of equal rank.
      const std::size_t slot = SlotIndexOf(listing.Table, row->Data).value_or(listing.Table.Files.size());
      placed.push_back({{kind, row.get(), view == &listing.View},
                        name,
                        {row->HiddenBy != nullptr, rank != rankOf.end() ? rank->second : 0, slot, row->Section}});
    }
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    const int byName = archive::CompareNamesIgnoringCase(a.Name, b.Name);
    return byName != 0 ? byName < 0 : a.Order < b.Order;
  });
  found_.reserve(placed.size());
  for (const Placed& one : placed) {
    const auto index = static_cast<std::uint32_t>(found_.size());
    found_.push_back(one.Definition);
    // For sorted names A, A, B the runs become {0, 2} and {2, 1}; a repeated name keeps its first
    // index and just gains a count.
    const auto [stored, isFirst] = byName_.Emplace(one.Name, {index, 0});
    ++stored->second;
    (void)isFirst;
  }
}

std::span<const FoundDefinition> DefinitionsByName::Find(std::string_view name) const {
  const auto* range = byName_.Find(TrimBlanks(name));
  if (range == nullptr) return {};
  return std::span(found_).subspan(range->first, range->second);
}

const FoundDefinition* DefinitionsByName::Used(std::string_view name) const {
  const std::span<const FoundDefinition> copies = Find(name);
  // Copies that are not hidden sort first, so a hidden front means that the whole run is hidden.
  return copies.empty() || copies.front().Hidden() ? nullptr : &copies.front();
}

}  // namespace marrowick
