/*
 * Turns requested edits into a preview and leaves the files' entries themselves untouched. An edit
 * starts from the bytes the preview already holds for its file, or from the entry's own, and ends
 * either as new bytes with a recorded change or as a value left out with its reason. Files are
 * told apart by the address of their entry, so entries must not move while the builder is in use,
 * and preview_.Entries must not be reordered.
 */
#include "catalogue/changes/value_changes.h"

#include <algorithm>
#include <utility>

#include "catalogue/changes/value_in_place.h"

namespace marrowick {

bool ValueChangePreview::AnyLeftOut() const {
  return std::any_of(LeftOut.begin(), LeftOut.end(),
                     [](const LeftOutValue& value) { return value.Kind != LeftOutKind::Unchanged; });
}

// The view points into the preview once the file has a change there, so it must not be kept past
// the next change.
std::string_view ValueChangeBuilder::Current(const UnPacked& entry) const {
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? std::string_view(preview_.Entries[place->second].After) : EntryBytes(entry);
}

void ValueChangeBuilder::SetValue(const DefinitionPlace& definition, bool sectioned, std::string_view key,
                                  std::string_view value) {
  const std::string given(value);
  ChangeValue(definition, sectioned, key, [&given](bool, std::string_view) { return ComputedValue{given, {}, {}}; });
}

void ValueChangeBuilder::ChangeValue(const DefinitionPlace& definition, bool sectioned, std::string_view key,
                                     const Rule& rule) {
  UnPacked& entry = *definition.Entry;
  ComputedValue computed;
  ValueEditResult edit = marrowick::ChangeValue(
      entry, Current(entry), definition.Section, key,
      [&](bool hadKey, std::string_view oldValue) {
        computed = rule(hadKey, oldValue);
        return computed.Value;
      },
      memory_);
  switch (edit.outcome.kind) {
    case ValueEditOutcome::Skipped:
      LeaveOut(definition, key, edit.OldValue, "", computed.Kind, std::move(computed.Reason));
      return;
    case ValueEditOutcome::Unchanged:
      LeaveOut(definition, key, edit.OldValue, edit.NewValue, LeftOutKind::Unchanged,
               edit.HadKey ? "already " + edit.NewValue : "no value, and none to give");
      return;
    case ValueEditOutcome::Refused:
      // A refusal clears edit.NewValue, so the wanted value comes from computed; it is empty when
      // the refusal came before the rule ran.
      LeaveOut(definition, key, edit.OldValue, computed.Value.value_or(""), LeftOutKind::Refused,
               std::move(edit.outcome.sentence));
      return;
    case ValueEditOutcome::Replaced:
    case ValueEditOutcome::Added: break;
  }
  // Reached only by a successful edit, so a file with nothing but left-out values gets no entry.
  // Before is filled once, from the untouched entry, however many edits follow.
  const auto [place, isNew] = placeOf_.try_emplace(&entry, preview_.Entries.size());
  if (isNew) preview_.Entries.push_back({&entry, sectioned, std::string(EntryBytes(entry)), {}});
  preview_.Entries[place->second].After = std::move(edit.Bytes);
  // Changing one key from 4 to 5 and then to 6 records both steps, while After holds only the 6.
  preview_.Changes.push_back({definition, std::string(key), std::move(edit.OldValue), std::move(edit.NewValue),
                              edit.outcome == ValueEditOutcome::Added});
}

void ValueChangeBuilder::LeaveOut(const DefinitionPlace& definition, std::string_view key, std::string_view oldValue,
                                  std::string_view value, LeftOutKind kind, std::string reason) {
  preview_.LeftOut.push_back({definition, std::string(key), std::string(oldValue), std::string(value), kind,
                              std::move(reason)});
}

}  // namespace marrowick
