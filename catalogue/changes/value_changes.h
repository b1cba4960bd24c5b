// What a batch change or a CSV import would do, before anything changes: each value
// that changes, each one left out and why, and the new bytes of every file they touch
// (all the changes to one file in one new content). A cell edit is a batch of one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/changes/value_in_place.h"
#include "store/tables/unpacked.h"

namespace marrowick {

// One definition: its file, and its place in a sectioned file (ReportRow::Section;
// -1 for a unit file), with the name it goes by (DefinitionName).
struct DefinitionPlace {
  UnPacked* Entry = nullptr;
  int Section = -1;
  std::string Name;
};

// One value that changes.
struct ValueChange {
  DefinitionPlace Definition;
  std::string Key;
  std::string OldValue;  // as the cell showed it; empty when the definition lacked the key
  std::string NewValue;
  bool Added = false;    // the definition lacked the key: a line is added
  bool Removed = false;  // the key's line is taken out (NewValue is empty): Undo last save of an added key
};

enum class LeftOutKind {
  Unchanged,    // the definition has that value already: nothing to do
  NoValue,      // add or multiply, and the definition has no value for the key
  NotANumber,   // add or multiply, and the value is no number
  TooLarge,     // the result would have more than 38 digits
  Refused,      // the value cannot be changed in place (value_in_place.h says why)
  NotEditable,  // a CSV cell of a column that is no value in the file
};

// One value that does not change, and why.
struct LeftOutValue {
  DefinitionPlace Definition;
  std::string Key;
  std::string OldValue;
  std::string Value;  // what it would have become, where that is known
  LeftOutKind Kind = LeftOutKind::Refused;
  std::string Reason;  // a phrase in lower case: "'lots' is not a number"
};

// The new value that a rule (a batch operation) gives one old value: the value, or
// why the definition is left as it is.
struct ComputedValue {
  std::optional<std::string> Value;
  LeftOutKind Kind = LeftOutKind::Refused;
  std::string Reason;
};

// One file's bytes before and after a change: what an undo and a redo swap.
struct EntryBytesChange {
  UnPacked* Entry = nullptr;
  bool Sectioned = false;  // a file of sections (weapons, download, corpses)
  std::string Before;
  std::string After;
};

struct ValueChangePreview {
  std::vector<ValueChange> Changes;
  std::vector<LeftOutValue> LeftOut;
  // The new bytes of each file a change touches, in the order of its first change.
  std::vector<EntryBytesChange> Entries;

  // Whether anything was left out for another reason than having the value already.
  bool AnyLeftOut() const;
};

// Collects value changes file by file: each change is made on the bytes that the
// earlier changes to the same file gave, so that several definitions (and several
// keys) of one file end in one new content.
class ValueChangeBuilder {
 public:
  explicit ValueChangeBuilder(ValueChangePreview& preview) : preview_(preview) {}

  // The file's bytes with the changes made so far.
  std::string_view Current(const UnPacked& entry) const;

  // Gives key of definition the value `value` (value_in_place.h's ReplaceValue on the
  // current bytes), and records the change, or the value left out (Unchanged or
  // Refused) with the value the definition has.
  void SetValue(const DefinitionPlace& definition, bool sectioned, std::string_view key, std::string_view value);

  // The same with the value that rule works out from the definition's own (whether it
  // has the key, and its value), reading the file once; a rule that gives no value
  // leaves the definition out with its kind and reason.
  using Rule = std::function<ComputedValue(bool hadKey, std::string_view oldValue)>;
  void ChangeValue(const DefinitionPlace& definition, bool sectioned, std::string_view key, const Rule& rule);

  // Records a value left out before any change was tried.
  void LeaveOut(const DefinitionPlace& definition, std::string_view key, std::string_view oldValue,
                std::string_view value, LeftOutKind kind, std::string reason);

 private:
  ValueChangePreview& preview_;
  ValueEditMemory memory_;                                    // reused from file to file
  std::unordered_map<const UnPacked*, std::size_t> placeOf_;  // an entry's place in preview_.Entries
};

}  // namespace marrowick
