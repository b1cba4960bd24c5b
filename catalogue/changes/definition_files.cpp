/*
 * Turns a request to duplicate or delete a definition into one planned change of one file, leaving
 * the saving to the caller. Both planners take a listing from the workspace, have definition_copy
 * make the bytes where bytes are needed, and pass a refusal on with the definition's name in
 * front. A duplicate is checked for its name first, then numbered, then copied, because the free
 * number is written into the copied bytes. Names and numbers are looked up in listed and held-back
 * rows alike.
 */
#include "catalogue/changes/definition_files.h"

#include <array>

#include "archive/format/path.h"
#include "catalogue/changes/definition_copy.h"
#include "catalogue/changes/value_in_place.h"
#include "catalogue/listing/cell_value.h"
#include "catalogue/listing/definition_name.h"

namespace marrowick {
namespace {

PlannedFileChange Refused(std::string message) {
  PlannedFileChange plan;
  plan.outcome = {PlanOutcome::Refused, std::move(message), {}};
  return plan;
}

// The listing's listed and held-back rows (whose cells are in the listed view's columns).
std::array<const ReportView*, 2> ViewsOf(const Listing& listing) { return {&listing.View, &listing.Unlisted}; }

// The first row of the listing named name, letter case aside: a unit by its UnitName, a
// section by its header's name.
const ReportRow* RowNamed(const Listing& listing, std::string_view name) {
  // Units carry their name in a cell, sections in their header. Without a UnitName column each
  // unit's name counts as empty and matches no new name, since PlanDuplicate refuses an empty one
  // before it looks here.
  const std::optional<int> unitName = listing.Sectioned ? std::nullopt : ColumnCaptioned(listing.View, "UnitName");
  for (const ReportView* view : ViewsOf(listing)) {
    for (const std::unique_ptr<ReportRow>& row : view->Rows()) {
      const std::string_view rowName = listing.Sectioned
                                           ? std::string_view(row->SectionName)
                                           : (unitName ? TrimBlanks(row->Text(*unitName)) : std::string_view());
      if (archive::NamesEqual(rowName, name)) return row.get();
    }
  }
  return nullptr;
}

// The lowest number of key that no row of the listing gives.
std::int64_t FreeNumber(const Listing& listing, std::string_view key) {
  std::vector<NumberColumn> columns;
  // If the listing has no such column, no numbers are collected and the answer is 1.
  if (const std::optional<int> column = ColumnCaptioned(listing.View, key))
    for (const ReportView* view : ViewsOf(listing)) columns.push_back({view, *column});
  return LowestFreeNumber(columns);
}

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

PlannedFileChange PlanDuplicate(Workspace& workspace, ListingKind kind, const ReportRow& source,
                                std::string_view newName, const std::optional<std::string>& into) {
  if (kind != ListingKind::Units && kind != ListingKind::Weapons)
    return Refused("only units and weapons can be duplicated");
  if (source.Data == nullptr) return Refused("the definition has no file");
  const Listing listing = workspace.ListingOf(kind);
  const char* noun = kind == ListingKind::Units ? "unit" : "weapon";
  if (std::optional<std::string> problem = NewDefinitionNameProblem(newName))
    return Refused(Quoted(newName) + " cannot name a new " + noun + ": " + *problem);
  if (const ReportRow* taken = RowNamed(listing, newName); taken != nullptr && taken->Data != nullptr)
    return Refused("a " + std::string(noun) + " named " + Quoted(newName) + " is defined already in " +
                   taken->Data->ParentFile + " (" + taken->Data->UnpackedFile + ")");
  const UnPacked& entry = *source.Data;
  // Without a requested archive the copy stays in the one its source came from.
  const std::string archive = into.value_or(entry.ParentFile);

  PlannedFileChange plan;
  plan.Archive = archive;
  CopiedFileBytes bytes;
  if (kind == ListingKind::Units) {
    plan.Number = FreeNumber(listing, "UnitNumber");
    bytes = CopyUnitFile(entry, newName, plan.Number);
    if (!bytes.ok())
      return Refused(DefinitionName(listing.View, source) + " cannot be copied: " + bytes.outcome.sentence);
    // The name check does not cover this: a file units\ABC.FBI may hold a unit whose UnitName is
    // XYZ. The files of every open archive in the listing are looked at, not only those of the
    // destination.
    for (std::int32_t i = 0; i < listing.Table.Count; ++i) {
      const UnPacked& file = SlotAt(listing.Table, i);
      if (archive::NamesEqual(file.UnpackedFile, bytes.Path))
        return Refused(file.ParentFile + " holds " + file.UnpackedFile + " already");
    }
    plan.NewFile = true;
  } else {
    plan.Number = FreeNumber(listing, "ID");
    // The file it goes into: its own, or that archive's file of the path.
    const UnPacked* target = archive == entry.ParentFile ? &entry : nullptr;
    for (std::int32_t i = 0; target == nullptr && i < listing.Table.Count; ++i) {
      const UnPacked& file = SlotAt(listing.Table, i);
      if (file.ParentFile == archive && archive::NamesEqual(file.UnpackedFile, entry.UnpackedFile)) target = &file;
    }
    bytes = CopySection(entry, source.Section, newName, "ID", plan.Number,
                        target != nullptr ? EntryBytes(*target) : std::string_view(), listing.Table.Fields);
    if (!bytes.ok()) return Refused(source.SectionName + " cannot be copied: " + bytes.outcome.sentence);
    plan.NewFile = target == nullptr;
    if (target != nullptr) {
      // CopySection returns the source's path, which may differ in letter case from the target's;
      // the change must name the file as its own archive spells it.
      bytes.Path = target->UnpackedFile;
      // The hash is that of the file being rewritten, not of the source. A new file has no earlier
      // content, so Expected stays empty.
      plan.Expected = workspace.Record().DiskHashOf(*target);
    }
  }
  plan.Path = std::move(bytes.Path);
  plan.Bytes = std::move(bytes.Bytes);
  return plan;
}

PlannedFileChange PlanDeleteDefinition(Workspace& workspace, ListingKind kind, const ReportRow& row) {
  if (row.Data == nullptr) return Refused("the definition has no file");
  const Listing listing = workspace.ListingOf(kind);
  PlannedFileChange plan;
  plan.Archive = row.Data->ParentFile;
  plan.Path = row.Data->UnpackedFile;
  // Set before the two cases part, because removing a file and rewriting it both touch content
  // that is already there.
  plan.Expected = workspace.Record().DiskHashOf(*row.Data);
  if (!listing.Sectioned) {
    // A unit's file is a single definition, so the whole file goes and Bytes stays empty.
    plan.Remove = true;
    return plan;
  }
  CopiedFileBytes rest = RemoveSection(*row.Data, row.Section, listing.Table.Fields);
  if (!rest.ok()) return Refused(row.SectionName + " cannot be deleted: " + rest.outcome.sentence);
  // Remove stays false here, so the file is kept with its remaining bytes even when its last
  // section was taken out.
  plan.Bytes = std::move(rest.Bytes);
  return plan;
}

}  // namespace marrowick
