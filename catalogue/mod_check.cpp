#include "catalogue/mod_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "archive/path.h"
#include "catalogue/sections.h"

namespace marrowick {

namespace {

using archive::NamesEqual;

// A value without the blanks around it: compact lines keep the blanks after "=".
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view Blanks = " \t";
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A name within a scope (a build menu's file path; empty elsewhere), hashed and
// compared ignoring letter case.
struct ScopedName {
  std::string_view Scope;
  std::string_view Name;
};

struct ScopedNameHash {
  std::size_t operator()(const ScopedName& name) const {
    return static_cast<std::size_t>(archive::FoldedNameHash(name.Name, archive::FoldedNameHash(name.Scope, 0)));
  }
};

struct ScopedNameEqual {
  bool operator()(const ScopedName& a, const ScopedName& b) const {
    return NamesEqual(a.Scope, b.Scope) && NamesEqual(a.Name, b.Name);
  }
};

template <class Value>
using NameMap = std::unordered_map<ScopedName, Value, ScopedNameHash, ScopedNameEqual>;
using NameSet = std::unordered_set<ScopedName, ScopedNameHash, ScopedNameEqual>;

// One listed definition and its place in the order of opening.
struct Definition {
  const ReportRow* Row = nullptr;
  std::size_t Slot = 0;  // its entry's slot in the table: archives and files in load order
  int Section = -1;
  std::string_view Name;  // its name, without blanks around it; empty when it has none
  bool Named = true;      // false until a build menu's name is read from its file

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

std::size_t SlotOf(const AllUnpacked& table, const UnPacked* entry) {
  const UnPacked* first = table.Files.data();
  const UnPacked* end = first + table.Files.size();
  if (std::less<>()(entry, first) || !std::less<>()(entry, end)) return table.Files.size();
  return static_cast<std::size_t>(entry - first);
}

// The rows of a listing in the order of opening. nameColumn gives each definition's
// name; -1 leaves the names to be found later.
std::vector<Definition> DefinitionsOf(const Listing& listing, int nameColumn) {
  std::vector<Definition> definitions;
  definitions.reserve(static_cast<std::size_t>(listing.View.RowCount()));
  for (int i = 0; i < listing.View.RowCount(); ++i) {
    const ReportRow& row = listing.View.Row(i);
    if (row.Data == nullptr) continue;
    definitions.push_back(
        {&row, SlotOf(listing.Table, row.Data), row.Section, Trimmed(row.Text(nameColumn)), nameColumn >= 0});
  }
  std::sort(definitions.begin(), definitions.end(), [](const Definition& a, const Definition& b) {
    return std::tie(a.Slot, a.Section) < std::tie(b.Slot, b.Section);
  });
  return definitions;
}

// Names that a reference may name, ignoring letter case.
NameSet NamesOf(const std::vector<Definition>& definitions) {
  NameSet names;
  names.reserve(definitions.size());
  for (const Definition& definition : definitions) {
    if (!definition.Name.empty()) names.insert({{}, definition.Name});
  }
  return names;
}

// -1 when a goes before b: bytes compared with ASCII letters folded, then exactly.
int CompareNames(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// The words that tell where two definitions of one clash stand, first and later.
struct Placement {
  std::string Later;  // after the later definition's subject
  std::string First;  // after the first definition's subject
  std::string Tail;   // which of the two comes later
};

Placement PlacementOf(const Definition& first, const Definition& later) {
  const UnPacked& f = first.Entry();
  const UnPacked& l = later.Entry();
  if (&f == &l) return {{}, {}, ", both in " + l.UnpackedFile + " of " + l.ParentFile + "; this one comes later in the file."};
  if (f.ParentFile == l.ParentFile && f.UnpackedFile != l.UnpackedFile) {
    return {" in " + l.UnpackedFile, " in " + f.UnpackedFile,
            ", both of " + l.ParentFile + "; " + l.UnpackedFile + " comes later in that archive."};
  }
  return {" in " + l.UnpackedFile + " of " + l.ParentFile, " in " + f.UnpackedFile + " of " + f.ParentFile,
          "; " + l.ParentFile + " comes later in the order of opening."};
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

class ModChecker {
 public:
  explicit ModChecker(Workspace& workspace) : workspace_(workspace) {}

  std::vector<Problem> Run() {
    const Listing unitListing = workspace_.ListingOf(ListingKind::Units);
    const Listing weaponListing = workspace_.ListingOf(ListingKind::Weapons);
    const Listing menuListing = workspace_.ListingOf(ListingKind::Download);
    const Listing corpseListing = workspace_.ListingOf(ListingKind::Corpses);
    const ReportView& unitView = unitListing.View;

    std::vector<Definition> units = DefinitionsOf(unitListing, ColumnOf(unitView, "UnitName"));
    const std::vector<Definition> weapons = DefinitionsOf(weaponListing, ColumnOf(weaponListing.View, "SName"));
    std::vector<Definition> menus = DefinitionsOf(menuListing, -1);
    std::vector<Definition> corpses = DefinitionsOf(corpseListing, ColumnOf(corpseListing.View, "SName"));
    const NameSet unitNames = NamesOf(units);
    const NameSet weaponNames = NamesOf(weapons);
    const NameSet corpseNames = NamesOf(corpses);

    for (const char* key : {"Weapon1", "Weapon2", "Weapon3"}) {
      CheckReferences(ListingKind::Units, units, unitView, key, weaponNames, ProblemKind::UnknownWeapon);
    }
    CheckReferences(ListingKind::Units, units, unitView, "Corpse", corpseNames, ProblemKind::UnknownCorpse);
    CheckDuplicateNames(ListingKind::Units, units, "UnitName", {});
    CheckDuplicateValues(ListingKind::Units, units, unitView, "UnitNumber", "unit number",
                         ProblemKind::DuplicateUnitNumber);

    CheckDuplicateNames(ListingKind::Weapons, weapons, "SName", {});
    CheckDuplicateValues(ListingKind::Weapons, weapons, weaponListing.View, "ID", "ID",
                         ProblemKind::DuplicateWeaponId);

    NameMenus(menus);
    for (const char* key : {"UnitMenu", "UnitName"}) {
      CheckReferences(ListingKind::Download, menus, menuListing.View, key, unitNames, ProblemKind::UnknownUnit);
    }
    CheckDuplicateNames(ListingKind::Download, menus, "SName", &UnPacked::UnpackedFile);

    CheckReferences(ListingKind::Corpses, corpses, corpseListing.View, "featuredead", corpseNames,
                    ProblemKind::UnknownCorpse);
    CheckDuplicateNames(ListingKind::Corpses, corpses, "SName", {});

    return Ordered();
  }

 private:
  struct Found {
    Problem problem;
    std::size_t slot;
  };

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
    const std::string subject = definition.Name.empty() ? "a " + std::string(NounOf(table)) + " without a name"
                                                        : NounOf(table) + (" " + Quoted(definition.Name));
    return capital ? Capitalised(subject) : subject;
  }

  void Report(ProblemKind kind, ListingKind table, const Definition& definition, std::string_view key,
              std::string_view value, std::string sentence) {
    const UnPacked& entry = definition.Entry();
    found_.push_back({Problem{kind, table, std::string(definition.Name), std::string(key), std::string(value),
                              definition.Row->Data, definition.Section, entry.UnpackedFile, entry.ParentFile,
                              std::move(sentence)},
                      definition.Slot});
  }

  // Each definition's value of key must be one of known, unless it is empty.
  void CheckReferences(ListingKind table, std::vector<Definition>& definitions, const ReportView& view,
                       std::string_view key, const NameSet& known, ProblemKind kind) {
    const int column = ColumnOf(view, key);
    if (column < 0) return;
    const char* target = kind == ProblemKind::UnknownWeapon ? "weapon" : kind == ProblemKind::UnknownCorpse ? "corpse" : "unit";
    for (Definition& definition : definitions) {
      const std::string& value = definition.Row->Text(column);
      const std::string_view name = Trimmed(value);
      if (name.empty() || known.contains({{}, name})) continue;
      ReadName(definition);
      Report(kind, table, definition, key, value,
             Subject(table, definition, true) + ": " + std::string(key) + " names the " + target + " " + Quoted(name) +
                 ", which no opened archive defines.");
    }
  }

  // A named definition whose name an earlier one of the listing has. scope, when
  // given, is the entry field within which names must be unique.
  void CheckDuplicateNames(ListingKind table, const std::vector<Definition>& definitions, std::string_view key,
                           std::string UnPacked::*scope) {
    NameMap<const Definition*> first;
    first.reserve(definitions.size());
    for (const Definition& definition : definitions) {
      if (definition.Name.empty()) continue;
      const std::string_view within = scope != nullptr ? std::string_view(definition.Entry().*scope) : std::string_view();
      const auto [earlier, isFirst] = first.try_emplace({within, definition.Name}, &definition);
      if (isFirst) continue;
      const Placement placement = PlacementOf(*earlier->second, definition);
      Report(ProblemKind::DuplicateName, table, definition, key, definition.Name,
             Subject(table, definition, true) + placement.Later + " repeats the " + NounOf(table) +
                 " of that name" + placement.First + placement.Tail);
    }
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
    NameMap<Holders> seen;
    seen.reserve(definitions.size());
    for (const Definition& definition : definitions) {
      const std::string& listed = definition.Row->Text(column);
      const std::string_view value = Trimmed(listed);
      if (value.empty()) continue;
      const auto [at, isFirst] = seen.try_emplace({{}, value}, Holders{&definition, nullptr});
      if (isFirst) continue;
      Holders& holders = at->second;
      const Definition* earlier = nullptr;
      if (!sameName(*holders.First, definition)) {
        earlier = holders.First;
        if (holders.OtherName == nullptr) holders.OtherName = &definition;
      } else {
        earlier = holders.OtherName;
      }
      if (earlier == nullptr) continue;
      const Placement placement = PlacementOf(*earlier, definition);
      Report(kind, table, definition, key, listed,
             Subject(table, definition, true) + placement.Later + " has the same " + std::string(what) + " " +
                 std::string(value) + " as " + Subject(table, *earlier, false) + placement.First + placement.Tail);
    }
  }

  // The download listing has no "SName" column: a build menu's name is its section's
  // header, read from its file. Only the files whose rows may clash are read: those
  // with more than one row, or whose path another file of the listing has too. The
  // names of other menus are read only when a problem names them.
  void NameMenus(std::vector<Definition>& menus) {
    NameMap<int> rowsPerPath;
    for (const Definition& menu : menus) ++rowsPerPath[{menu.Entry().UnpackedFile, {}}];
    for (Definition& menu : menus) {
      if (rowsPerPath[{menu.Entry().UnpackedFile, {}}] > 1) ReadName(menu);
    }
  }

  // Reads a build menu's name from its file, once per file.
  void ReadName(Definition& definition) {
    if (definition.Named) return;
    definition.Named = true;
    auto [at, isNew] = sectionNames_.try_emplace(&definition.Entry());
    if (isNew) at->second = SectionNames(definition.Entry());
    const LineList& names = at->second;
    if (definition.Section >= 0 && static_cast<std::size_t>(definition.Section) < names.size()) {
      definition.Name = names[static_cast<std::size_t>(definition.Section)];
    }
  }

  std::vector<Problem> Ordered() {
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
      const Problem& p = a.problem;
      const Problem& q = b.problem;
      if (p.Table != q.Table) return p.Table < q.Table;
      if (p.Kind != q.Kind) return p.Kind < q.Kind;
      if (const int names = CompareNames(p.Definition, q.Definition); names != 0) return names < 0;
      return std::tie(a.slot, p.Section, p.Key) < std::tie(b.slot, q.Section, q.Key);
    });
    std::vector<Problem> problems;
    problems.reserve(found_.size());
    for (Found& found : found_) problems.push_back(std::move(found.problem));
    return problems;
  }

  Workspace& workspace_;
  std::vector<Found> found_;
  std::unordered_map<const UnPacked*, LineList> sectionNames_;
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
  }
  return {};
}

std::vector<Problem> CheckMod(Workspace& workspace) { return ModChecker(workspace).Run(); }

}  // namespace marrowick
