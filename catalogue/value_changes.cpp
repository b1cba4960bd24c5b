/*
 * Collects value changes into a preview. SetValue lets ReplaceValue work on the entry's text as
 * earlier changes left it, so several changes to one entry add up, then records the outcome as a
 * change or as a value left out with its reason.
 */
#include "catalogue/value_changes.h"

#include <algorithm>
#include <utility>

#include "catalogue/value_edit.h"

namespace marrowick {

bool ValueChangePreview::AnyLeftOut() const {
  return std::any_of(LeftOut.begin(), LeftOut.end(),
                     [](const LeftOutValue& value) { return value.Kind != LeftOutKind::Unchanged; });
}

std::string_view ValueChangeBuilder::Current(const UnPacked& entry) const {
  // placeOf_ holds indexes into Entries, which stay right when that vector grows and moves its
  // elements.
  const auto place = placeOf_.find(&entry);
  return place != placeOf_.end() ? std::string_view(preview_.Entries[place->second].After) : EntryBytes(entry);
}

void ValueChangeBuilder::SetValue(const DefinitionPlace& definition, bool sectioned, std::string_view key,
                                  std::string_view value) {
  UnPacked& entry = *definition.Entry;
  ValueEditResult edit = ReplaceValue(entry, Current(entry), definition.Section, key, value);
  switch (edit.Outcome) {
    case ValueEditOutcome::Unchanged:
      // Returning before the entry is registered keeps entries without a real change out of
      // Entries.
      LeaveOut(definition, key, edit.OldValue, edit.NewValue, LeftOutKind::Unchanged,
               edit.HadKey ? "already " + edit.NewValue : "no value, and none to give");
      return;
    case ValueEditOutcome::Refused:
      LeaveOut(definition, key, ReadDefinitionValue(entry, Current(entry), definition.Section, key).Value, value,
               LeftOutKind::Refused, std::move(edit.Message));
      return;
    case ValueEditOutcome::Replaced:
    case ValueEditOutcome::Added:
      break;
  }
  // The size before the push is the new element's index. For an entry already listed, try_emplace
  // keeps the old index, so the text saved at its first change stays and only After is replaced.
  const auto [place, isNew] = placeOf_.try_emplace(&entry, preview_.Entries.size());
  if (isNew) preview_.Entries.push_back({&entry, sectioned, std::string(EntryBytes(entry)), {}});
  preview_.Entries[place->second].After = std::move(edit.Bytes);
  preview_.Changes.push_back({definition, std::string(key), std::move(edit.OldValue), std::move(edit.NewValue),
                              edit.Outcome == ValueEditOutcome::Added});
}

void ValueChangeBuilder::LeaveOut(const DefinitionPlace& definition, std::string_view key, std::string_view oldValue,
                                  std::string_view value, LeftOutKind kind, std::string reason) {
  preview_.LeftOut.push_back(
      {definition, std::string(key), std::string(oldValue), std::string(value), kind, std::move(reason)});
}

}  // namespace marrowick
