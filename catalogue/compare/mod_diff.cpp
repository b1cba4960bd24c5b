#include "catalogue/compare/mod_diff.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <tuple>

#include "archive/format/path.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/fields.h"

namespace marrowick {
namespace {

// The columns of a view that are no values in the file.
bool IsNoValue(std::string_view caption, bool sectioned) {
  for (const std::string_view extra : ExtraFields)
    if (archive::NamesEqual(caption, extra)) return true;
  return sectioned && archive::NamesEqual(caption, "SName");
}

// A definition's name, and the key it is matched by (in lower case).
struct Named {
  std::string Name;
  std::string Key;
};

Named NameOf(const DefinitionSet& set, const ReportRow& row, ListingKind table, bool sectioned) {
  Named named;
  const std::string file = row.Data != nullptr ? row.Data->UnpackedFile : std::string();
  if (sectioned) {
    named.Name = row.SectionName;
    named.Key = archive::LowerCaseName(named.Name);
    if (table == ListingKind::Download) named.Key = archive::LowerCaseName(file) + '\\' + named.Key;
    return named;
  }
  const std::optional<int> column = ColumnCaptioned(*set.View, "UnitName");
  named.Name = std::string(column ? TrimBlanks(row.Text(*column)) : std::string_view());
  named.Key = named.Name.empty() ? '\\' + archive::LowerCaseName(file) : archive::LowerCaseName(named.Name);
  if (named.Name.empty()) named.Name = file;
  return named;
}

// How the keys of the older definitions meet the newer ones': the table's own columns by
// their captions, the other keys by their names (each view numbers its own), found once
// for the whole table, so that comparing two definitions costs no look-up by name.
class KeyMatch {
 public:
  KeyMatch(const ReportView& older, const ReportView& newer, bool sectioned) : older_(older), newer_(newer) {
    for (int column = 0; column < newer.ColumnCount(); ++column) {
      const ReportColumn& header = newer.Column(column);
      if (header.Key || IsNoValue(header.Caption, sectioned)) continue;  // a key column: among the other keys
      columns_.push_back({ColumnCaptioned(older, header.Caption).value_or(-1), column});
    }
    newerKeyOf_.resize(older.Keys().Size(), NoKey);
    for (KeyNumber key = 0; key < older.Keys().Size(); ++key)
      newerKeyOf_[key] = newer.Keys().Find(older.Keys().Name(key)).value_or(NoKey);
  }

  // The keys whose values differ, without the blanks at their ends.
  std::vector<KeyDifference> Differing(const ReportRow& was, const ReportRow& is) {
    std::vector<KeyDifference> keys;
    const auto differ = [&keys](const std::string& key, std::string_view old, std::string_view now) {
      if (old != now) keys.push_back({key, std::string(old), std::string(now)});
    };
    for (const auto& [old, now] : columns_)
      differ(newer_.Column(now).Caption, old < 0 ? std::string_view() : TrimBlanks(was.Text(old)),
             TrimBlanks(is.Text(now)));

    const std::span<const KeyValues::Item> newItems = is.OtherKeys.Items();
    seen_.assign(newItems.size(), false);
    for (const KeyValues::Item& item : was.OtherKeys.Items()) {
      const KeyNumber key = item.Key < newerKeyOf_.size() ? newerKeyOf_[item.Key] : NoKey;
      std::string_view now;
      const std::string* name = &older_.Keys().Name(item.Key);
      for (std::size_t j = 0; key != NoKey && j < newItems.size(); ++j) {
        if (newItems[j].Key != key) continue;
        seen_[j] = true;
        now = TrimBlanks(is.OtherKeys.ValueOf(newItems[j]));
        name = &newer_.Keys().Name(key);
        break;
      }
      differ(*name, TrimBlanks(was.OtherKeys.ValueOf(item)), now);
    }
    for (std::size_t j = 0; j < newItems.size(); ++j)
      if (!seen_[j]) differ(newer_.Keys().Name(newItems[j].Key), {}, TrimBlanks(is.OtherKeys.ValueOf(newItems[j])));
    return keys;
  }

 private:
  const ReportView& older_;
  const ReportView& newer_;
  std::vector<std::pair<int, int>> columns_;  // older's column (-1: none), newer's
  static constexpr KeyNumber NoKey = std::numeric_limits<KeyNumber>::max();
  std::vector<KeyNumber> newerKeyOf_;  // by the older view's key number; NoKey: none
  std::vector<bool> seen_;             // the newer row's other keys met
};

}  // namespace

DefinitionSet DefinitionsOf(const Listing& listing, const std::string& archive) {
  // Slots fill in load order: a slot's place is its archive's and its file's.
  std::vector<std::tuple<std::size_t, int, const ReportRow*>> placed;
  for (const ReportView* view : {&listing.View, &listing.Unlisted})
    for (const std::unique_ptr<ReportRow>& row : view->Rows())
      if (row->Data != nullptr && (archive.empty() || row->Data->ParentFile == archive))
        placed.emplace_back(SlotIndexOf(listing.Table, row->Data).value_or(0), row->Section, row.get());
  std::sort(placed.begin(), placed.end());
  DefinitionSet set;
  set.View = &listing.View;
  for (const auto& [slot, section, row] : placed) set.Rows.push_back(row);
  return set;
}

std::vector<DefinitionDifference> CompareDefinitions(ListingKind table, bool sectioned, const DefinitionSet& older,
                                                     const DefinitionSet& newer) {
  // Each name's definitions in the order they stand, on both sides.
  struct Versions {
    std::vector<const ReportRow*> Older, Newer;
    std::string OlderName, NewerName;
  };
  std::map<std::string, Versions> byName;
  for (const ReportRow* row : older.Rows) {
    Named named = NameOf(older, *row, table, sectioned);
    Versions& side = byName[named.Key];
    side.Older.push_back(row);
    if (side.OlderName.empty()) side.OlderName = std::move(named.Name);
  }
  for (const ReportRow* row : newer.Rows) {
    Named named = NameOf(newer, *row, table, sectioned);
    Versions& side = byName[named.Key];
    side.Newer.push_back(row);
    if (side.NewerName.empty()) side.NewerName = std::move(named.Name);
  }

  KeyMatch keys(*older.View, *newer.View, sectioned);
  std::vector<DefinitionDifference> differences;
  for (const auto& [key, side] : byName) {
    const std::size_t pairs = std::max(side.Older.size(), side.Newer.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      const ReportRow* was = i < side.Older.size() ? side.Older[i] : nullptr;
      const ReportRow* is = i < side.Newer.size() ? side.Newer[i] : nullptr;
      DefinitionDifference difference;
      difference.Table = table;
      difference.Name = is != nullptr ? side.NewerName : side.OlderName;
      if (was != nullptr) difference.OldFile = was->Data->UnpackedFile;
      if (is != nullptr) difference.NewFile = is->Data->UnpackedFile;
      if (was == nullptr) {
        difference.Kind = DefinitionChangeKind::Added;
      } else if (is == nullptr) {
        difference.Kind = DefinitionChangeKind::Removed;
      } else {
        difference.Keys = keys.Differing(*was, *is);
        if (difference.Keys.empty() && archive::NamesEqual(difference.OldFile, difference.NewFile)) continue;
      }
      differences.push_back(std::move(difference));
    }
  }
  // By name as the tables sort it (letter case aside), a name's definitions in order.
  std::stable_sort(differences.begin(), differences.end(),
                   [](const DefinitionDifference& a, const DefinitionDifference& b) {
                     return archive::CompareNamesIgnoringCase(a.Name, b.Name) < 0;
                   });
  return differences;
}

bool IsTableFile(Workspace& workspace, std::string_view path) {
  const std::size_t folderEnd = path.rfind('\\');
  if (folderEnd == std::string_view::npos) return false;
  const std::string_view folder = path.substr(0, folderEnd);
  for (const Listing& listing : workspace.Listings())
    if (archive::NamesEqual(folder, listing.Directory)) return true;
  return false;
}

}  // namespace marrowick
