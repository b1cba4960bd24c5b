#include "catalogue/check/mod_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "archive/format/path.h"
#include "catalogue/check/reference_keys.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/folded_name_table.h"
#include "store/load/archive_rank.h"

namespace marrowick {

namespace {

using archive::NamesEqual;

// Where a definition stands in the order the check reads them: archives as the game
// ranks them, the highest first; in one archive, its files in their order.
struct Place {
  int Archive = 0;       // the archive's place by rank, 0 for the highest
  std::size_t Slot = 0;  // its entry's slot in the table: files in load order
  int Section = -1;

  auto operator<=>(const Place&) const = default;
};

// One listed definition and its place.
struct Definition {
  const ReportRow* Row = nullptr;
  Place At;
  std::string_view Name;  // its name, without blanks around it; empty when it has none
  bool Unlisted = false;  // held back from its listing's view

  const UnPacked& Entry() const { return *Row->Data; }
};

// The position of the column captioned caption, or -1; ReportRow::Text gives an empty
// cell for -1, so a listing without that column refers to nothing.
int ColumnOf(const ReportView& view, std::string_view caption) {
  for (int i = 0; i < view.ColumnCount(); ++i) {
    if (view.Column(i).Caption == caption) return i;
  }
  return -1;
}

// Each archive that the table's entries come from, by its place in the game's rank.
std::unordered_map<std::string_view, int> RankPlacesOf(const AllUnpacked& table) {
  LineList archives;
  std::unordered_map<std::string_view, int> places;
  for (std::int32_t i = 0; i < table.Count; ++i) {
    if (places.try_emplace(SlotAt(table, i).ParentFile, 0).second) archives.push_back(SlotAt(table, i).ParentFile);
  }
  archives = ArchivesByRank(std::move(archives));
  for (std::size_t i = 0; i < archives.size(); ++i) places[archives[i]] = static_cast<int>(i);
  return places;
}

// Where a listing's definitions take their names from.
struct NameSource {
  const char* Column;  // the column that lists the name, or nullptr:
                       // the name in the section's header (ReportRow::SectionName)
};

// Every definition of a listing, listed or not, in the order of their places.
std::vector<Definition> DefinitionsOf(const Listing& listing, NameSource names) {
  const int nameColumn = names.Column != nullptr ? ColumnOf(listing.View, names.Column) : -1;
  const std::unordered_map<std::string_view, int> ranks = RankPlacesOf(listing.Table);
  const std::size_t unknownSlot = listing.Table.Files.size();
  std::vector<Definition> definitions;
  definitions.reserve(static_cast<std::size_t>(listing.View.RowCount() + listing.Unlisted.RowCount()));
  for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
    for (const auto& row : view->Rows()) {
      if (row->Data == nullptr) continue;
      const std::string& name = names.Column != nullptr ? row->Text(nameColumn) : row->SectionName;
      const auto rank = ranks.find(row->Data->ParentFile);
      const Place place{rank != ranks.end() ? rank->second : static_cast<int>(ranks.size()),
                        SlotIndexOf(listing.Table, row->Data).value_or(unknownSlot), row->Section};
      definitions.push_back({row.get(), place, TrimBlanks(name), view == &listing.Unlisted});
    }
  }
  std::sort(definitions.begin(), definitions.end(),
            [](const Definition& a, const Definition& b) { return a.At < b.At; });
  return definitions;
}

// The first definition of each name (within its file path, for build menus).
using FirstByName = FoldedNameTable<const Definition*>;

// The words that tell where two definitions of one clash stand, first and later.
struct Placement {
  std::string Later;  // after the later definition's subject
  std::string First;  // after the first definition's subject
  std::string Tail;   // which of the two comes first, and why
};

// What the clash of two definitions is: one name given twice, or one value (an ID, a
// unit number) of two names.
enum class Clash { Name, Value };

// first comes before later: in one file, one archive, or an archive that ranks higher.
Placement PlacementOf(const Definition& first, const Definition& later, Clash clash) {
  const UnPacked& f = first.Entry();
  const UnPacked& l = later.Entry();
  if (&f == &l) {
    return {{}, {}, ", both in " + l.UnpackedFile + " of " + l.ParentFile + "; this one comes later in the file."};
  }
  if (f.ParentFile == l.ParentFile) {
    return {" in " + l.UnpackedFile, " in " + f.UnpackedFile,
            ", both of " + l.ParentFile + "; " + l.UnpackedFile + " comes later in that archive."};
  }
  const std::string reason = " (" + RankReason(f.ParentFile, l.ParentFile) + ").";
  return {" in " + l.UnpackedFile + " of " + l.ParentFile, " in " + f.UnpackedFile + " of " + f.ParentFile,
          clash == Clash::Name ? "; " + f.ParentFile + "'s copy is the one the game uses" + reason
                               : "; " + f.ParentFile + " ranks above " + l.ParentFile + reason};
}

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = archive::AsciiUpper(text[0]);
  return text;
}

class ModChecker {
 public:
  // With countOnly, Run finds the same problems but only counts them (Count), building
  // none of their texts.
  ModChecker(Workspace& workspace, bool countOnly) : workspace_(workspace), countOnly_(countOnly) {}

  std::size_t Count() const { return count_; }

  std::vector<Problem> Run() {
    const Listing unitListing = workspace_.ListingOf(ListingKind::Units);
    const Listing weaponListing = workspace_.ListingOf(ListingKind::Weapons);
    const Listing menuListing = workspace_.ListingOf(ListingKind::Download);
    const Listing corpseListing = workspace_.ListingOf(ListingKind::Corpses);
    const std::vector<Definition> units = DefinitionsOf(unitListing, {"UnitName"});
    const std::vector<Definition> weapons = DefinitionsOf(weaponListing, {"SName"});
    const std::vector<Definition> menus = DefinitionsOf(menuListing, {nullptr});
    const std::vector<Definition> corpses = DefinitionsOf(corpseListing, {"SName"});

    // The first definition of each name, which references may name.
    const FirstByName unitNames = CheckDuplicateNames(ListingKind::Units, units, "UnitName", false);
    const FirstByName weaponNames = CheckDuplicateNames(ListingKind::Weapons, weapons, "SName", false);
    CheckDuplicateNames(ListingKind::Download, menus, "SName", true);
    const FirstByName corpseNames = CheckDuplicateNames(ListingKind::Corpses, corpses, "SName", false);

    const auto definitionsOf = [&](ListingKind kind) -> const std::vector<Definition>& {
      return kind == ListingKind::Units      ? units
             : kind == ListingKind::Weapons  ? weapons
             : kind == ListingKind::Download ? menus
                                             : corpses;
    };
    for (const ReferenceKey& reference : ReferenceKeys()) {
      if (!reference.Checked) continue;
      const FirstByName& known = reference.To == ListingKind::Units     ? unitNames
                                 : reference.To == ListingKind::Weapons ? weaponNames
                                                                        : corpseNames;
      const ProblemKind kind = reference.To == ListingKind::Units     ? ProblemKind::UnknownUnit
                               : reference.To == ListingKind::Weapons ? ProblemKind::UnknownWeapon
                                                                      : ProblemKind::UnknownCorpse;
      CheckReferences(reference.From, definitionsOf(reference.From), workspace_.ListingOf(reference.From).View,
                      reference.Key, known, kind);
    }
    const ReportView& unitView = unitListing.View;

    CheckDuplicateValues(ListingKind::Units, units, unitView, "UnitNumber", "unit number",
                         ProblemKind::DuplicateUnitNumber);
    CheckDuplicateValues(ListingKind::Weapons, weapons, weaponListing.View, "ID", "ID", ProblemKind::DuplicateWeaponId);
    for (const ListingKind kind :
         {ListingKind::Units, ListingKind::Weapons, ListingKind::Download, ListingKind::Corpses}) {
      CheckDuplicatePaths(kind, workspace_.ListingOf(kind), definitionsOf(kind));
      CheckUnlisted(kind, workspace_.ListingOf(kind), definitionsOf(kind));
    }
    return Ordered();
  }

 private:
  struct Found {
    Problem problem;
    Place place;
  };

  // The table as its tab is captioned.
  static const char* TableCaptionOf(ListingKind table) {
    switch (table) {
      case ListingKind::Units: return "Units";
      case ListingKind::Weapons: return "Weapons";
      case ListingKind::Download: return "Download";
      case ListingKind::Corpses: return "Corpses";
    }
    return "";
  }

  static const char* NounOf(ListingKind table) {
    switch (table) {
      case ListingKind::Units: return "unit";
      case ListingKind::Weapons: return "weapon";
      case ListingKind::Download: return "build menu";
      case ListingKind::Corpses: return "corpse";
    }
    return "definition";
  }

  // 'Weapon "VEL_PULSE"', or 'A weapon without a name'; capitalised when it starts a
  // sentence.
  static std::string Subject(ListingKind table, const Definition& definition, bool capital) {
    std::string subject;
    if (definition.Name.empty()) {
      subject.append("a ").append(NounOf(table)).append(" without a name");
    } else {
      subject.reserve(definition.Name.size() + 16);
      subject.append(NounOf(table)).append(" \"").append(definition.Name).append("\"");
    }
    return capital ? Capitalised(std::move(subject)) : subject;
  }

  // sentence() tells the problem in words; it runs only when the problem is kept.
  template <typename Sentence>
  void Report(ProblemKind kind, ListingKind table, const Definition& definition, std::string_view key,
              std::string_view value, Sentence&& sentence) {
    ++count_;
    if (countOnly_) return;
    const UnPacked& entry = definition.Entry();
    found_.push_back({Problem{kind, table, std::string(definition.Name), std::string(key), std::string(value),
                              definition.Row->Data, definition.At.Section, entry.UnpackedFile, entry.ParentFile,
                              sentence()},
                      definition.At});
  }

  // Each definition's value of key must be one of known, unless it is empty.
  void CheckReferences(ListingKind table, const std::vector<Definition>& definitions, const ReportView& view,
                       std::string_view key, const FirstByName& known, ProblemKind kind) {
    const int column = ColumnOf(view, key);
    if (column < 0) return;
    const char* target = kind == ProblemKind::UnknownWeapon   ? "weapon"
                         : kind == ProblemKind::UnknownCorpse ? "corpse"
                                                              : "unit";
    for (const Definition& definition : definitions) {
      const std::string& value = definition.Row->Text(column);
      const std::string_view name = TrimBlanks(value);
      if (name.empty() || known.Find(name) != nullptr) continue;
      Report(kind, table, definition, key, value, [&] {
        // Built in one string: a large mod can give thousands of these.
        std::string sentence = Subject(table, definition, true);
        sentence.reserve(sentence.size() + key.size() + name.size() + 64);
        sentence.append(": ").append(key).append(" names the ").append(target).append(" \"");
        sentence.append(name).append("\", which no opened archive defines.");
        return sentence;
      });
    }
  }

  // A file whose path an earlier file of its archive has in other letter case: the game,
  // which reads paths without regard to it, reads only one of the two.
  void CheckDuplicatePaths(ListingKind table, const Listing& listing, const std::vector<Definition>& definitions) {
    std::unordered_map<std::string, const UnPacked*> first;
    std::unordered_map<const UnPacked*, const Definition*> firstDefinition;
    for (const Definition& definition : definitions) firstDefinition.try_emplace(definition.Row->Data, &definition);
    const std::unordered_map<std::string_view, int> ranks = RankPlacesOf(listing.Table);
    for (std::int32_t slot = 0; slot < listing.Table.Count; ++slot) {
      UnPacked& entry = SlotAt(listing.Table, slot);
      if (entry.IsDir != 0) continue;
      std::string key = entry.ParentFile + '\0';
      for (const char c : entry.UnpackedFile) key += archive::AsciiUpper(c);
      const auto [earlier, isFirst] = first.try_emplace(std::move(key), &entry);
      const UnPacked& other = *earlier->second;
      // The same path spelled alike is the same file read twice (an archive picked twice).
      if (isFirst || other.UnpackedFile == entry.UnpackedFile) continue;
      const auto held = firstDefinition.find(&entry);
      const Definition* definition = held != firstDefinition.end() ? held->second : nullptr;
      ++count_;
      if (countOnly_) continue;
      const Place place = definition != nullptr ? definition->At
                                                : Place{ranks.at(entry.ParentFile), static_cast<std::size_t>(slot), -1};
      found_.push_back(
          {Problem{ProblemKind::DuplicatePath, table, definition != nullptr ? std::string(definition->Name) : "",
                   "UnPackedFile", entry.UnpackedFile, &entry, place.Section, entry.UnpackedFile, entry.ParentFile,
                   "File " + entry.UnpackedFile + " has the path of " + other.UnpackedFile +
                       " in other letter case, both of " + entry.ParentFile +
                       "; the game, which reads paths without regard to letter case, reads only one of them."},
           place});
    }
  }

  // Each definition that the listing's view does not list, for want of a value in its
  // first column.
  void CheckUnlisted(ListingKind table, const Listing& listing, const std::vector<Definition>& definitions) {
    if (listing.View.ColumnCount() == 0) return;
    const std::string& key = listing.View.Column(0).Caption;
    for (const Definition& definition : definitions) {
      if (!definition.Unlisted) continue;
      Report(ProblemKind::NotListed, table, definition, key, {}, [&] {
        const UnPacked& entry = definition.Entry();
        std::string sentence;
        if (table == ListingKind::Units) {
          sentence = "Unit file " + entry.UnpackedFile;
        } else if (definition.Name.empty()) {
          sentence = Capitalised(std::string("a ") + NounOf(table) + " without a name in " + entry.UnpackedFile);
        } else {
          sentence = Capitalised(NounOf(table)) + " " + std::string(definition.Name) + " in " + entry.UnpackedFile;
        }
        return sentence + " has no " + key + ", so the " + TableCaptionOf(table) + " table does not list it.";
      });
    }
  }

  // A named definition whose name an earlier one of the listing has. Build menus'
  // names are unique only within the files of one path. Returns the first definition
  // of each name.
  FirstByName CheckDuplicateNames(ListingKind table, const std::vector<Definition>& definitions, std::string_view key,
                                  bool withinFilePath) {
    FirstByName first(definitions.size());
    for (const Definition& definition : definitions) {
      if (definition.Name.empty()) continue;
      const std::string_view scope =
          withinFilePath ? std::string_view(definition.Entry().UnpackedFile) : std::string_view();
      const auto emplaced = first.Emplace(definition.Name, &definition, scope);
      if (emplaced.second) continue;
      const auto earlier = emplaced.first;
      Report(ProblemKind::DuplicateName, table, definition, key, definition.Name, [&] {
        const Placement placement = PlacementOf(**earlier, definition, Clash::Name);
        return Subject(table, definition, true) + placement.Later + " repeats the " + NounOf(table) + " of that name" +
               placement.First + placement.Tail;
      });
    }
    return first;
  }

  // A definition whose value of key an earlier definition of another name has. The
  // same name with the same value is one definition given again, which the duplicate
  // name already reports.
  void CheckDuplicateValues(ListingKind table, const std::vector<Definition>& definitions, const ReportView& view,
                            std::string_view key, std::string_view what, ProblemKind kind) {
    const int column = ColumnOf(view, key);
    if (column < 0) return;
    const auto sameName = [](const Definition& a, const Definition& b) {
      return !a.Name.empty() && NamesEqual(a.Name, b.Name);
    };
    struct Holders {
      const Definition* First = nullptr;
      const Definition* OtherName = nullptr;  // the first one named other than First
    };
    FoldedNameTable<Holders> seen(definitions.size());
    for (const Definition& definition : definitions) {
      const std::string& listed = definition.Row->Text(column);
      const std::string_view value = TrimBlanks(listed);
      if (value.empty()) continue;
      const auto [stored, isFirst] = seen.Emplace(value, Holders{&definition, nullptr});
      if (isFirst) continue;
      Holders& holders = *stored;
      const Definition* earlier = nullptr;
      if (!sameName(*holders.First, definition)) {
        earlier = holders.First;
        if (holders.OtherName == nullptr) holders.OtherName = &definition;
      } else {
        earlier = holders.OtherName;
      }
      if (earlier == nullptr) continue;
      Report(kind, table, definition, key, listed, [&] {
        const Placement placement = PlacementOf(*earlier, definition, Clash::Value);
        return Subject(table, definition, true) + placement.Later + " has the same " + std::string(what) + " " +
               std::string(value) + " as " + Subject(table, *earlier, false) + placement.First + placement.Tail;
      });
    }
  }

  std::vector<Problem> Ordered() {
    // Ordered through pointers: a problem holds several strings, and moving whole
    // problems about costs far more than comparing them.
    std::vector<Found*> order;
    order.reserve(found_.size());
    for (Found& found : found_) order.push_back(&found);
    std::stable_sort(order.begin(), order.end(), [](const Found* a, const Found* b) {
      const Problem& p = a->problem;
      const Problem& q = b->problem;
      if (p.Table != q.Table) return p.Table < q.Table;
      if (p.Kind != q.Kind) return p.Kind < q.Kind;
      if (const int names = archive::CompareNamesThenBytes(p.Definition, q.Definition); names != 0) return names < 0;
      return std::tie(a->place, p.Key) < std::tie(b->place, q.Key);
    });
    std::vector<Problem> problems;
    problems.reserve(found_.size());
    for (Found* found : order) problems.push_back(std::move(found->problem));
    return problems;
  }

  Workspace& workspace_;
  bool countOnly_;
  std::size_t count_ = 0;
  std::vector<Found> found_;
};

}  // namespace

std::string_view ProblemKindCaption(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::UnknownWeapon: return "Unknown weapon";
    case ProblemKind::UnknownCorpse: return "Unknown corpse";
    case ProblemKind::UnknownUnit: return "Unknown unit";
    case ProblemKind::DuplicateName: return "Duplicate name";
    case ProblemKind::DuplicateWeaponId: return "Duplicate weapon ID";
    case ProblemKind::DuplicateUnitNumber: return "Duplicate unit number";
    case ProblemKind::DuplicatePath: return "Duplicate path";
    case ProblemKind::NotListed: return "Not listed";
  }
  return {};
}

std::vector<Problem> CheckMod(Workspace& workspace) { return ModChecker(workspace, false).Run(); }

std::size_t CountModProblems(Workspace& workspace) {
  ModChecker checker(workspace, true);
  checker.Run();
  return checker.Count();
}

}  // namespace marrowick
