// Value changes made again on a text that another program changed since it was read:
// how a save keeps both programs' changes. Each of our values is found in their text
// by its definition (a section by its name, the n-th of that name where names repeat;
// a unit file as a whole) and its key, and:
//   - where their value is still the value as read, ours is written (ReplaceValue, or
//     RemoveValue where ours is "no such key"), every other byte of their text kept;
//   - where their value is ours already, there is nothing to do;
//   - else both changed the same value, and it is a conflict: their value, ours and the
//     value as read are told, and nothing is decided without an answer. The answer
//     Ours writes our value (a key they deleted gets its line again); Theirs leaves
//     their value.
// A conflict no value can settle concerns the whole file: their text lacks the
// definition, cannot be read, or cannot take the value in place (a comment in the
// way). Ours then writes our whole text of the file over theirs; Theirs gives our
// changes to the file up. Where the archive holds no such file any more, Theirs gives
// them up and Ours cannot be done (the file is not put back).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/tables/unpacked.h"

namespace marrowick {

// A value of a key, or nothing where the definition lacks the key.
using KeyValue = std::optional<std::string>;

// "(no such key)" for nothing, else the value ("" reads "(empty)").
std::string ShownValue(const KeyValue& value);

// Whether two values read the same: both nothing, or the same text without the blanks
// at its ends (a cell shows the blanks after "=", a change writes none).
bool SameValue(const KeyValue& a, const KeyValue& b);

// One value that waits to be written.
struct PendingValue {
  int Section = -1;  // the definition's place in the text as read (ReportRow::Section); -1: a unit file
  std::string Key;   // as ReplaceValue names it (the table's column, DAMAGE.VTOL)
  KeyValue Read;     // as the text held it when it was read
  KeyValue Ours;     // what the save is to write
};

enum class ConflictKind : std::uint8_t {
  SameValue,       // both changed the value (Theirs nothing: they took the key out)
  DefinitionGone,  // their text holds no such definition
  NotWritable,     // our value cannot be made in their text: Reason says why
  Unreadable,      // their text cannot be read (damaged, a line too long): Reason says why
  FileGone,        // the archive holds no such file any more
};

// Whether the conflict concerns the whole file rather than one value.
constexpr bool ConcernsWholeFile(ConflictKind kind) { return kind != ConflictKind::SameValue; }

struct ValueConflict {
  ConflictKind Kind = ConflictKind::SameValue;
  const UnPacked* Entry = nullptr;
  std::string Definition;  // its name: the section's, or the unit file's name; empty for a whole file
  int Section = -1;        // as in PendingValue
  std::string Key;         // empty for Unreadable and FileGone
  KeyValue Theirs;         // on disk now
  KeyValue Ours;
  KeyValue Read;  // as read
  std::string Reason;
};

// What the other program did, as a phrase in lower case: "another program changed it
// to 250 since it was read (240 here)", "another program removed the file".
std::string ConflictPhrase(const ValueConflict& conflict);

// The two sides of a conflict.
enum class Side : std::uint8_t { Ours, Theirs };

// The answer to a conflict, or nothing while it has none.
using ConflictAnswers = std::function<std::optional<Side>(const ValueConflict& conflict)>;

// A value a save wrote: what Undo last save puts back.
struct WrittenValue {
  int Section = -1;        // its definition's place in the text written
  std::string Definition;  // a section's name, to find it again should the places move
  std::string Key;
  KeyValue Before;  // what the disk held
  KeyValue After;   // what the save wrote
};

struct MergeInput {
  const UnPacked* Entry = nullptr;  // names the file; its bytes are not read
  bool Sectioned = false;
  std::string_view Read;                   // the text as read
  std::string_view Ours;                   // the text with our values
  std::optional<std::string_view> Theirs;  // on disk now; nothing: no such file any more
  std::string TheirsDamaged;               // why their file cannot be decoded, where it cannot
  std::span<const PendingValue> Values;
};

struct MergeResult {
  // No conflict left open: the text to write (their text with our values, or our whole
  // text where a whole-file conflict was answered Ours).
  std::string Bytes;
  bool WholeText = false;                 // Bytes is our whole text
  bool GivenUp = false;                   // Theirs for the whole file: nothing of ours is written
  bool CannotWrite = false;               // Ours for a file that is gone: it cannot be written
  std::vector<ValueConflict> Open;        // without an answer: Bytes means nothing
  std::vector<ValueConflict> KeptTheirs;  // answered Theirs (or given up with the file)
  std::vector<WrittenValue> Written;      // our values as written (not for WholeText)
};

MergeResult MergeValues(const MergeInput& input, const ConflictAnswers& answers);

// The names of a sectioned text's sections in order (empty for a section without a
// header), or nothing when the text cannot be read.
std::optional<std::vector<std::string>> SectionNames(const UnPacked& entry, std::string_view bytes);

// The place in names of the occurrence-th section (0 the first) named name, letter case
// ignored; nothing when there is none.
std::optional<int> FindSection(std::span<const std::string> names, std::string_view name, int occurrence);

// The occurrence of names[section] among the sections of that name before it.
int OccurrenceOf(std::span<const std::string> names, int section);

}  // namespace marrowick
