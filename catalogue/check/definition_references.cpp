/*
 * Follows the names by which definitions refer to one another, in both directions, guided by the
 * table that ReferenceKeys gives. ReferencesOf goes from a row to the definitions its cells name;
 * UsedBy searches the listings for rows whose cells name the given one. Cells are trimmed of
 * blanks before they are looked up or compared. UsedBy's results point at the listings' rows
 * without owning them, so they hold only while those rows live.
 */
#include "catalogue/check/definition_references.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "archive/format/path.h"
#include "catalogue/check/reference_keys.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"

namespace marrowick {

std::vector<NamedDefinition> ReferencesOf(Workspace& workspace, ListingKind kind, const ReportRow& row) {
  std::vector<NamedDefinition> named;
  const Listing from = workspace.ListingOf(kind);
  // Indexed by the number of the target kind, which must stay below 4. Each index is built on
  // first need and shared by all keys that point to that kind.
  std::optional<DefinitionsByName> targets[4];
  for (const ReferenceKey& reference : ReferenceKeys()) {
    if (reference.From != kind) continue;
    const std::optional<int> column = ColumnCaptioned(from.View, reference.Key);
    if (!column) continue;
    const std::string_view name = TrimBlanks(row.Text(*column));
    if (name.empty()) continue;
    std::optional<DefinitionsByName>& target = targets[static_cast<std::size_t>(reference.To)];
    if (!target) target.emplace(workspace.ListingOf(reference.To), reference.To);
    const std::span<const FoundDefinition> copies = target->Find(name);
    // Added whatever number of copies Find gives, so a name that leads nowhere still shows up in
    // the result.
    named.push_back({from.View.Column(*column).Caption, std::string(name), reference.To,
                     std::vector<FoundDefinition>(copies.begin(), copies.end())});
  }
  return named;
}

std::vector<Referrer> UsedBy(Workspace& workspace, ListingKind kind, const ReportRow& row) {
  std::vector<Referrer> referrers;
  const std::string_view name = NameOfDefinition(workspace.ListingOf(kind).View, kind, row);
  // An empty name would match every blank cell in the reference columns.
  if (name.empty()) return referrers;
  for (const ListingKind fromKind : {ListingKind::Units, ListingKind::Download, ListingKind::Corpses}) {
    const Listing from = workspace.ListingOf(fromKind);
    std::vector<std::pair<int, std::string>> keys;  // the columns that name kind's definitions
    for (const ReferenceKey& reference : ReferenceKeys()) {
      if (reference.From != fromKind || reference.To != kind) continue;
      if (const std::optional<int> column = ColumnCaptioned(from.View, reference.Key)) {
        keys.emplace_back(*column, from.View.Column(*column).Caption);
      }
    }
    if (keys.empty()) continue;
    // Their own copies in the game's order: the index gives each row's place.
    const DefinitionsByName own(from, fromKind);
    std::vector<std::tuple<std::string, std::size_t, Referrer>> found;
    std::size_t place = 0;
    for (const ReportView* view : {&from.View, &from.Unlisted}) {
      for (const auto& candidate : view->Rows()) {
        ++place;
        // A row that names the definition in two columns gives two referrers, one for each key.
        for (const auto& [column, key] : keys) {
          if (!archive::NamesEqual(TrimBlanks(candidate->Text(column)), name)) continue;
          std::string ownName = DefinitionName(from.View, *candidate);
          // The running place is only a fallback: a row found among the copies of its name takes
          // its index there, so the row at place 37 that is the first copy sorts as 0.
          std::size_t order = place;
          const std::span<const FoundDefinition> copies = own.Find(ownName);
          for (std::size_t i = 0; i < copies.size(); ++i) {
            if (copies[i].Row == candidate.get()) order = i;
          }
          found.emplace_back(ownName, order, Referrer{{fromKind, candidate.get(), view == &from.View}, key, ownName});
        }
      }
    }
    // Sorts by name, then by order among copies. Entries of one row tie on both, and the stable
    // sort keeps them in the order of keys.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      const int byName = archive::CompareNamesIgnoringCase(std::get<0>(a), std::get<0>(b));
      if (byName != 0) return byName < 0;
      return std::get<1>(a) < std::get<1>(b);
    });
    for (auto& one : found) referrers.push_back(std::move(std::get<2>(one)));
  }
  return referrers;
}

}  // namespace marrowick
