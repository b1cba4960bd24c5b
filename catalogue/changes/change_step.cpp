/*
 * Turns a preview into a step that can be kept, and maintains what such a step refers to. StepOf
 * takes the file bytes and value changes out of a preview, FollowMoves re-points both lists when
 * entries move, and SetEntryBytes writes bytes into an entry. ChangedDefinitions compares two
 * texts of a file by their statements, and PendingText words the resulting counts.
 */
#include "catalogue/changes/change_step.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "catalogue/changes/value_in_place.h"
#include "catalogue/text/definition_text.h"
#include "store/messages/number_text.h"
#include "store/tables/errors.h"

namespace marrowick {
namespace {

// The statements of a sectioned file cut into definitions as the row builder cuts
// them: sections ending at each "}".
std::vector<std::span<const Statement>> Definitions(std::span<const Statement> statements) {
  // Statements after the last Close belong to no section and are left out, so a difference in them
  // alone is not seen as a changed section.
  std::vector<std::span<const Statement>> sections;
  std::size_t first = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (statements[i].Kind != StatementKind::Close) continue;
    sections.push_back(statements.subspan(first, i + 1 - first));
    first = i + 1;
  }
  return sections;
}

bool SameStatements(std::span<const Statement> a, std::span<const Statement> b) {
  // Compares what was parsed and not the bytes, so texts that differ only outside these four
  // fields are equal. Ranges of different length are unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Statement& x, const Statement& y) {
    return x.Kind == y.Kind && x.Depth == y.Depth && x.Key == y.Key && x.Value == y.Value;
  });
}

std::string Counted(int count, const char* one, const char* many) {
  return GroupedDigits(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ChangeStep StepOf(const ValueChangePreview& preview, std::string text) {
  return ChangeStep{std::move(text), preview.Entries, preview.Changes};
}

ChangeStep StepOf(ValueChangePreview&& preview, std::string text) {
  return ChangeStep{std::move(text), std::move(preview.Entries), std::move(preview.Changes)};
}

void FollowMoves(ChangeStep& step, const EntryMoves& moves) {
  for (EntryBytesChange& change : step.Entries) change.Entry = moves(change.Entry);
  std::erase_if(step.Entries, [](const EntryBytesChange& change) { return change.Entry == nullptr; });
  // Values hold entry pointers of their own, so they need the same mapping as Entries; a null from
  // moves means that the file is gone.
  for (ValueChange& change : step.Values) change.Definition.Entry = moves(change.Definition.Entry);
  std::erase_if(step.Values, [](const ValueChange& change) { return change.Definition.Entry == nullptr; });
}

void SetEntryBytes(UnPacked& entry, std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(MaxDefinitionFileSize)) {
    throw TooLargeError(TooLargeDefinitionText(static_cast<std::int64_t>(bytes.size())));
  }
  entry.Data.assign(bytes);
  entry.PFileSize = static_cast<std::int32_t>(bytes.size());
  entry.Changed = 1;
}

std::vector<int> ChangedDefinitions(const UnPacked& entry, std::string_view before, std::string_view after,
                                    bool sectioned) {
  if (before == after) return {};
  if (!sectioned) return {-1};  // a unit file is one definition
  const int firstDefinition = 0;
  DefinitionText old;
  DefinitionText now;
  // If either text cannot be read there are no sections to compare, and the change is put down to
  // the first definition.
  if (!ReadDefinitionText(entry, before, old) || !ReadDefinitionText(entry, after, now)) return {firstDefinition};
  const auto oldDefinitions = Definitions(old.Statements());
  const auto newDefinitions = Definitions(now.Statements());
  std::vector<int> changed;
  const std::size_t count = std::max(oldDefinitions.size(), newDefinitions.size());
  // Sections are paired by position, not by name. Putting X before A and B compares X with A, A
  // with B, and B with nothing, so 0, 1 and 2 are all reported.
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= oldDefinitions.size() || i >= newDefinitions.size() ||
        !SameStatements(oldDefinitions[i], newDefinitions[i]))
      changed.push_back(static_cast<int>(i));
  }
  if (changed.empty()) changed.push_back(firstDefinition);
  return changed;
}

std::string PendingText(const PendingCount& count) {
  if (count.Empty()) return {};
  return Counted(count.Definitions, "definition", "definitions") + " changed in " +
         Counted(count.Archives, "archive", "archives");
}

}  // namespace marrowick
