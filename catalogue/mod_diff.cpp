/*
 * Compares two sets of one table's definitions and returns what was added, removed or changed.
 * DefinitionsOf gathers pointers to a listing's rows in load order. CompareDefinitions groups both
 * sides by the key from NameOf, pairs equal keys by position, and compares the pairs' trimmed
 * values as text. A set owns no rows, so its listing must keep them alive and in place until the
 * comparison is done.
 */
#include "catalogue/mod_diff.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "archive/path.h"
#include "catalogue/cell_value.h"
#include "catalogue/fields.h"

namespace marrowick {
namespace {

// The columns of a view that are no values in the file.
bool IsNoValue(std::string_view caption, bool sectioned) {
  for (const std::string_view extra : ExtraFields)
    if (archive::NamesEqual(caption, extra)) return true;
  // The row builder adds an SName line to sections alone; in a unit file such a key would be the
  // file's own value.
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

// Every key of a definition with its value (without the blanks at its ends), the
// table's own first, by the key in lower case; and their order.
struct KeyedValues {
  std::vector<std::string> Order;  // keys in lower case
  std::unordered_map<std::string, std::pair<std::string, std::string>> Values;  // key: spelling, value
};

KeyedValues ValuesOf(const DefinitionSet& set, const ReportRow& row, bool sectioned) {
  KeyedValues values;
  const auto add = [&values](std::string_view key, std::string_view value) {
    std::string folded = archive::LowerCaseName(key);
    // The first value of a key wins, so a column's text hides a later other key of the same name.
    // The map copies folded, which leaves it free to be moved into Order.
    if (values.Values.try_emplace(folded, std::string(key), std::string(TrimBlanks(value))).second)
      values.Order.push_back(std::move(folded));
  };
  const ReportView& view = *set.View;
  for (int column = 0; column < view.ColumnCount(); ++column) {
    const ReportColumn& header = view.Column(column);
    if (header.Key || IsNoValue(header.Caption, sectioned)) continue;  // a key column: among the other keys
    add(header.Caption, row.Text(column));
  }
  for (const KeyValues::Item& item : row.OtherKeys.Items()) add(view.Keys().Name(item.Key), row.OtherKeys.ValueOf(item));
  return values;
}

std::vector<KeyDifference> KeysThatDiffer(const KeyedValues& older, const KeyedValues& newer) {
  std::vector<KeyDifference> keys;
  const auto compare = [&](const std::string& key) {
    const auto was = older.Values.find(key);
    const auto is = newer.Values.find(key);
    // A missing key counts as an empty value, since a column's text is empty in both cases. A key
    // that is absent on one side and blank on the other is therefore no difference.
    const std::string& old = was != older.Values.end() ? was->second.second : std::string();
    const std::string& now = is != newer.Values.end() ? is->second.second : std::string();
    if (old == now) return;
    keys.push_back({is != newer.Values.end() ? is->second.first : was->second.first, old, now});
  };
  for (const std::string& key : older.Order) compare(key);
  // Keys found only in newer come last: older a, b and newer c, b, all differing, give a, b, c.
  for (const std::string& key : newer.Order)
    if (!older.Values.contains(key)) compare(key);
  return keys;
}

}  // namespace

// An empty archive name takes the rows of all archives; otherwise ParentFile must match exactly,
// letter case included. Rows without Data are left out, which CompareDefinitions relies on when it
// reads their files.
DefinitionSet DefinitionsOf(const Listing& listing, const std::string& archive) {
  DefinitionSet set;
  set.View = &listing.View;
  // Rows of both views are later read through the columns and key names of View, so the two views
  // must number them alike.
  for (const ReportView* view : {&listing.View, &listing.Unlisted})
    for (const std::unique_ptr<ReportRow>& row : view->Rows())
      if (row->Data != nullptr && (archive.empty() || row->Data->ParentFile == archive)) set.Rows.push_back(row.get());
  // Slots fill in load order: a slot's place is its archive's and its file's.
  std::stable_sort(set.Rows.begin(), set.Rows.end(), [&listing](const ReportRow* a, const ReportRow* b) {
    const std::size_t first = SlotIndexOf(listing.Table, a->Data).value_or(0);
    const std::size_t second = SlotIndexOf(listing.Table, b->Data).value_or(0);
    // Sections of one file share a slot, so their place in the file decides.
    return first != second ? first < second : a->Section < b->Section;
  });
  return set;
}

std::vector<DefinitionDifference> CompareDefinitions(ListingKind table, bool sectioned, const DefinitionSet& older,
                                                     const DefinitionSet& newer) {
  // Each name's definitions in the order they stand, on both sides.
  struct Side {
    // Equal keys pair by position: three older and two newer definitions give two pairs and one
    // Removed.
    std::vector<const ReportRow*> Older, Newer;
    std::string OlderName, NewerName;
  };
  std::map<std::string, Side> byName;
  for (const ReportRow* row : older.Rows) {
    Named named = NameOf(older, *row, table, sectioned);
    Side& side = byName[named.Key];
    side.Older.push_back(row);
    if (side.OlderName.empty()) side.OlderName = std::move(named.Name);
  }
  for (const ReportRow* row : newer.Rows) {
    Named named = NameOf(newer, *row, table, sectioned);
    Side& side = byName[named.Key];
    side.Newer.push_back(row);
    if (side.NewerName.empty()) side.NewerName = std::move(named.Name);
  }

  std::vector<DefinitionDifference> differences;
  for (const auto& [key, side] : byName) {
    const std::size_t pairs = std::max(side.Older.size(), side.Newer.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      const ReportRow* was = i < side.Older.size() ? side.Older[i] : nullptr;
      const ReportRow* is = i < side.Newer.size() ? side.Newer[i] : nullptr;
      DefinitionDifference difference;
      difference.Table = table;
      // The newer spelling of the name is shown, unless the definition is gone.
      difference.Name = is != nullptr ? side.NewerName : side.OlderName;
      if (was != nullptr) difference.OldFile = was->Data->UnpackedFile;
      if (is != nullptr) difference.NewFile = is->Data->UnpackedFile;
      if (was == nullptr) {
        difference.Kind = DefinitionChangeKind::Added;
      } else if (is == nullptr) {
        difference.Kind = DefinitionChangeKind::Removed;
      } else {
        difference.Keys = KeysThatDiffer(ValuesOf(older, *was, sectioned), ValuesOf(newer, *is, sectioned));
        // A definition that moved to another file is reported even with no key changed, with Keys
        // empty; a mere change of letter case in the path does not count.
        if (difference.Keys.empty() && archive::NamesEqual(difference.OldFile, difference.NewFile)) continue;
      }
      differences.push_back(std::move(difference));
    }
  }
  // By name as the tables sort it (letter case aside), a name's definitions in order.
  std::stable_sort(differences.begin(), differences.end(), [](const DefinitionDifference& a, const DefinitionDifference& b) {
    // Equal names keep the map's key order, so Download sections of one name stand by file.
    return archive::CompareNamesIgnoringCase(a.Name, b.Name) < 0;
  });
  return differences;
}

// The folder is all before the last backslash and must equal a listing's directory: units\a.fbi is
// looked up as units, units\old\a.fbi as units\old, and a path without a backslash is no table
// file.
bool IsTableFile(Workspace& workspace, std::string_view path) {
  const std::size_t folderEnd = path.rfind('\\');
  if (folderEnd == std::string_view::npos) return false;
  const std::string_view folder = path.substr(0, folderEnd);
  for (const Listing& listing : workspace.Listings())
    if (archive::NamesEqual(folder, listing.Directory)) return true;
  return false;
}

}  // namespace marrowick
