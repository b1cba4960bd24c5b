/*
 * Lays out a preview's changes and left-out values as table rows through two shared helpers. Both
 * tables have six columns, and AddRow fills them by position, so captions and cells must keep the
 * same order.
 */
#include "catalogue/changes/change_view.h"

#include <initializer_list>
#include <string>

namespace marrowick {
namespace {

void AddColumns(ReportView& view, std::initializer_list<const char*> captions) {
  for (const char* caption : captions) view.AddColumn().Caption = caption;
}

// The name goes into the first column as Caption, the three given cells into the next three, and
// the file and archive into the last two. A definition without an entry gets blanks there, so the
// column count still holds.
void AddRow(ReportView& view, const DefinitionPlace& definition, std::initializer_list<std::string> cells) {
  ReportRow& row = view.AppendRow();
  row.Data = definition.Entry;
  row.Section = definition.Section;
  row.Caption = definition.Name;
  for (const std::string& cell : cells) row.SubItems.push_back(cell);
  row.SubItems.push_back(definition.Entry != nullptr ? definition.Entry->UnpackedFile : std::string());
  row.SubItems.push_back(definition.Entry != nullptr ? definition.Entry->ParentFile : std::string());
}

}  // namespace

void FillChangeView(const ValueChangePreview& preview, ReportView& view) {
  AddColumns(view, {"Definition", "Key", "Old", "New", "File", "Archive"});
  for (const ValueChange& change : preview.Changes)
    AddRow(view, change.Definition, {change.Key, change.OldValue, change.NewValue});
}

void FillLeftOutView(const ValueChangePreview& preview, ReportView& view) {
  AddColumns(view, {"Definition", "Key", "Value", "Reason", "File", "Archive"});
  for (const LeftOutValue& value : preview.LeftOut) {
    if (value.Kind != LeftOutKind::Unchanged) AddRow(view, value.Definition, {value.Key, value.OldValue, value.Reason});
  }
}

}  // namespace marrowick
