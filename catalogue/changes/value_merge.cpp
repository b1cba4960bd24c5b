/*
 * Replays a list of pending value changes on a text that may have changed since it was read, and
 * gives either a merged text or the conflicts that stopped it. MergeValues first settles the cases
 * that concern the whole file, then takes the values one by one, each edit working on the text the
 * edit before it left. A section is carried from the read text to theirs by its name and its
 * occurrence among equal names, not by its index. Each disagreement goes through the answers
 * callback; one conflict without an answer leaves the result without bytes to write.
 */
#include "catalogue/changes/value_merge.h"

#include <utility>

#include "archive/format/path.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/text/definition_text.h"

namespace marrowick {
namespace {

// The name a unit file goes by: its UnitName, else its file name.
std::string UnitNameOf(const UnPacked& entry, std::string_view bytes) {
  // Section -1 reads the whole file as one definition. A UnitName that is present but empty counts
  // as none, and the part after the last backslash is used: "units\tank.fbi" gives "tank.fbi".
  const DefinitionValue name = ReadDefinitionValue(entry, bytes, -1, "UnitName");
  if (name.HadKey && !name.Value.empty()) return name.Value;
  const std::size_t slash = entry.UnpackedFile.find_last_of('\\');
  return slash == std::string::npos ? entry.UnpackedFile : entry.UnpackedFile.substr(slash + 1);
}

// A null value marks a conflict that belongs to no single key: Section stays -1, and Key, Ours and
// Read stay empty. Only the pointer to the entry is copied, so the entry must outlive the
// conflict.
ValueConflict ConflictOf(ConflictKind kind, const MergeInput& input, const PendingValue* value, std::string definition,
                         KeyValue theirs, std::string reason) {
  ValueConflict conflict;
  conflict.Kind = kind;
  conflict.Entry = input.Entry;
  conflict.Definition = std::move(definition);
  if (value != nullptr) {
    conflict.Section = value->Section;
    conflict.Key = value->Key;
    conflict.Ours = value->Ours;
    conflict.Read = value->Read;
  }
  conflict.Theirs = std::move(theirs);
  conflict.Reason = std::move(reason);
  return conflict;
}

// A conflict of the whole file (gone, or unreadable): one answer for all our values.
MergeResult WholeFileConflict(const MergeInput& input, ValueConflict conflict, const ConflictAnswers& answers) {
  MergeResult result;
  // An empty std::function throws when called, so a missing callback is taken as "no answer" and
  // the conflict stays open.
  const std::optional<Side> side = answers ? answers(conflict) : std::nullopt;
  if (!side) {
    result.Open.push_back(std::move(conflict));
  } else if (*side == Side::Theirs) {
    result.GivenUp = true;
    result.KeptTheirs.push_back(std::move(conflict));
  } else if (conflict.Kind == ConflictKind::FileGone) {
    // Bytes stays empty here, so a caller has to look at CannotWrite before it writes anything.
    result.CannotWrite = true;
  } else {
    result.WholeText = true;
    result.Bytes = std::string(input.Ours);
  }
  return result;
}

}  // namespace

// A key that is absent equals only another absent key, never an empty value. " 240 " and "240" are
// the same, while nothing and "" differ.
bool SameValue(const KeyValue& a, const KeyValue& b) {
  if (!a || !b) return !a && !b;
  return TrimBlanks(*a) == TrimBlanks(*b);
}

std::string ShownValue(const KeyValue& value) {
  if (!value) return "(no such key)";
  return value->empty() ? "(empty)" : *value;
}

// With Theirs "250" and Ours "600" the first case reads "another program changed it to 250 since
// it was read (600 here)". The reason is appended only for the two kinds whose cause varies.
std::string ConflictPhrase(const ValueConflict& conflict) {
  switch (conflict.Kind) {
    case ConflictKind::SameValue:
      if (!conflict.Theirs) return "another program took the key out since it was read";
      return "another program changed it to " + ShownValue(conflict.Theirs) + " since it was read (" +
             ShownValue(conflict.Ours) + " here)";
    case ConflictKind::DefinitionGone: return "another program removed the definition since it was read";
    case ConflictKind::NotWritable:
      return "another program changed the file, and the change cannot be made in its text: " + conflict.Reason;
    case ConflictKind::Unreadable:
      return "another program changed the file, which cannot be read now: " + conflict.Reason;
    case ConflictKind::FileGone: return "another program removed the file since it was read";
  }
  return {};
}

std::optional<std::vector<std::string>> SectionNames(const UnPacked& entry, std::string_view bytes) {
  DefinitionText text;
  if (!ReadDefinitionText(entry, bytes, text)) return std::nullopt;
  std::vector<std::string> names;
  const std::span<const Statement> statements = text.Statements();
  std::size_t first = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // A section runs up to and including its Close statement, so statements after the last Close
    // yield no name, and the index in names is the count of Close statements before the section.
    if (statements[i].Kind != StatementKind::Close) continue;
    names.emplace_back(SectionName(statements.subspan(first, i + 1 - first)));
    first = i + 1;
  }
  return names;
}

std::optional<int> FindSection(std::span<const std::string> names, std::string_view name, int occurrence) {
  int seen = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!archive::NamesEqual(names[i], name)) continue;
    // seen counts the matches passed so far: for names A, B, a and occurrence 1, the A raises it
    // to 1 and the last entry matches, giving 2.
    if (seen++ == occurrence) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Counts the equal names before section, the number FindSection takes as occurrence. section must
// be a valid index into names, since names[section] is read without a check; MergeValues tests the
// range first.
int OccurrenceOf(std::span<const std::string> names, int section) {
  int occurrence = 0;
  for (int i = 0; i < section && i < static_cast<int>(names.size()); ++i) {
    if (archive::NamesEqual(names[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(section)])) ++occurrence;
  }
  return occurrence;
}

MergeResult MergeValues(const MergeInput& input, const ConflictAnswers& answers) {
  const UnPacked& entry = *input.Entry;
  if (!input.Theirs)
    return WholeFileConflict(input, ConflictOf(ConflictKind::FileGone, input, nullptr, {}, {}, {}), answers);
  if (!input.TheirsDamaged.empty())
    return WholeFileConflict(input, ConflictOf(ConflictKind::Unreadable, input, nullptr, {}, {}, input.TheirsDamaged),
                             answers);
  const std::string_view theirs = *input.Theirs;
  // Changes of ours that are no value changes can only be taken whole.
  if (input.Values.empty() && input.Ours != input.Read)
    return WholeFileConflict(input,
                             ConflictOf(ConflictKind::NotWritable, input, nullptr, {}, {},
                                        "the changes to the file are no value changes"),
                             answers);
  std::vector<std::string> readNames;
  std::vector<std::string> theirNames;
  if (input.Sectioned) {
    std::optional<std::vector<std::string>> read = SectionNames(entry, input.Read);
    std::optional<std::vector<std::string>> now = SectionNames(entry, theirs);
    if (!now) {
      DefinitionText text;
      return WholeFileConflict(input,
                               ConflictOf(ConflictKind::Unreadable, input, nullptr, {}, {},
                                          ReadDefinitionText(entry, theirs, text).message()),
                               answers);
    }
    // If the text as read gives no names, readNames stays empty, and each value below then ends as
    // a DefinitionGone conflict without a name.
    if (read) readNames = std::move(*read);
    theirNames = std::move(*now);
  }
  // A unit's name is read only for a conflict, which names it.
  std::optional<std::string> unitName;
  // The name is kept after the first call, so several values of one unit file cost one reading.
  const auto nameOfUnit = [&] {
    if (!unitName) unitName = UnitNameOf(entry, input.Read);
    return *unitName;
  };

  MergeResult result;
  std::string working(theirs);
  bool wholeTextWanted = false;
  // Returns true only for the answer Ours. Otherwise the conflict has been filed under Open or
  // KeptTheirs, and the caller just moves on to the next value.
  const auto conflict = [&](ValueConflict found) {
    const std::optional<Side> side = answers ? answers(found) : std::nullopt;
    if (!side) {
      result.Open.push_back(std::move(found));
    } else if (*side == Side::Theirs) {
      result.KeptTheirs.push_back(std::move(found));
    } else {
      return true;
    }
    return false;
  };
  for (const PendingValue& value : input.Values) {
    int section = -1;
    std::string name;
    if (input.Sectioned) {
      const bool known = value.Section >= 0 && value.Section < static_cast<int>(readNames.size());
      name = known ? readNames[static_cast<std::size_t>(value.Section)] : std::string();
      const std::optional<int> found =
          known ? FindSection(theirNames, name, OccurrenceOf(readNames, value.Section)) : std::nullopt;
      if (!found) {
        // Ours can only be the whole text: the definition is not there to take a value.
        if (conflict(ConflictOf(ConflictKind::DefinitionGone, input, &value, name, {}, {}))) wholeTextWanted = true;
        continue;
      }
      section = *found;
    }
    if (!input.Sectioned) name = nameOfUnit();
    // Whether ours is written over their value: where it is the value as read, or
    // where both changed it and the answer is ours. Their text and the text being
    // merged hold the same value for the key until ours is written.
    KeyValue theirValue;
    // The order of the tests matters. With 240 read and 600 ours: 600 in their text needs nothing,
    // 240 lets ours be written, and 250 asks for an answer. Testing against ours first keeps an
    // identical change on both sides from becoming a conflict.
    const auto oursOver = [&](bool hadKey, std::string_view now) -> bool {
      theirValue = hadKey ? KeyValue(std::string(now)) : std::nullopt;
      if (SameValue(theirValue, value.Ours)) return false;  // the same change on both sides
      if (SameValue(theirValue, value.Read)) return true;
      return conflict(ConflictOf(ConflictKind::SameValue, input, &value, name, theirValue, {}));
    };
    ValueEditResult edit;
    if (value.Ours) {
      edit = ChangeValue(entry, working, section, value.Key, [&](bool hadKey, std::string_view now) {
        // Giving nothing makes ChangeValue end as Skipped, which leaves the working text alone.
        return oursOver(hadKey, now) ? value.Ours : std::nullopt;
      });
    } else {
      // RemoveValue has no callback that sees the old value, so the value is read beforehand to
      // make the same decision.
      const DefinitionValue now = ReadDefinitionValue(entry, working, section, value.Key);
      if (now.Readable && !oursOver(now.HadKey, now.Value)) continue;
      edit = RemoveValue(entry, working, section, value.Key);
    }
    if (edit.outcome == ValueEditOutcome::Skipped) continue;
    if (edit.outcome == ValueEditOutcome::Refused) {
      // Their text cannot be read, or cannot take our value in place.
      const DefinitionValue now = ReadDefinitionValue(entry, theirs, section, value.Key);
      if (!now.Readable)
        return WholeFileConflict(input, ConflictOf(ConflictKind::Unreadable, input, nullptr, {}, {}, now.Message),
                                 answers);
      if (conflict(ConflictOf(ConflictKind::NotWritable, input, &value, name, theirValue, edit.outcome.sentence)))
        wholeTextWanted = true;
      continue;
    }
    // An Unchanged edit has empty Bytes; moving them in without this test would wipe the edits
    // made so far.
    if (edit.Changed()) working = std::move(edit.Bytes);
    result.Written.push_back({section, name, value.Key, theirValue, value.Ours});
  }
  if (!result.Open.empty()) return result;
  // Reached only when nothing is open. Our whole text replaces their values too, so the lists of
  // kept and individually written values would no longer be true and are cleared.
  if (wholeTextWanted) {
    // Our whole text over theirs: every value of ours is in it.
    result.WholeText = true;
    result.Bytes = std::string(input.Ours);
    result.KeptTheirs.clear();
    result.Written.clear();
    return result;
  }
  result.Bytes = std::move(working);
  return result;
}

}  // namespace marrowick
