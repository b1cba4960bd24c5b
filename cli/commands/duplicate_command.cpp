// duplicate ARCHIVE... --table units|weapons NAME NEWNAME [--into ARCHIVE]: a new
// definition from an old one, with a number that no archive given uses, saved in one
// rewrite of its archive.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "archive/format/path.h"
#include "archive/write/archive_edit.h"
#include "catalogue/changes/definition_files.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/definition_argument.h"
#include "cli/support/file_changes_run.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct DuplicateRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  LineList Names;  // NAME NEWNAME
  std::optional<std::string> Into;
  bool NoWait = false;
};

// The definition named name that the game uses (else the first copy), in load order.
const ReportRow* SourceNamed(const Listing& listing, const std::string& name) {
  const ReportRow* hidden = nullptr;
  for (const ReportView* view : {&listing.View, &listing.Unlisted}) {
    std::vector<const ReportRow*> named;
    for (const std::unique_ptr<ReportRow>& row : view->Rows())
      if (archive::NamesEqual(DefinitionName(*view, *row), name)) named.push_back(row.get());
    // Slots fill in load order, so a slot's place is its archive's and its file's.
    std::sort(named.begin(), named.end(), [&listing](const ReportRow* a, const ReportRow* b) {
      return std::tuple(SlotIndexOf(listing.Table, a->Data).value_or(0), a->Section) <
             std::tuple(SlotIndexOf(listing.Table, b->Data).value_or(0), b->Section);
    });
    for (const ReportRow* row : named) {
      if (row->HiddenBy == nullptr) return row;
      if (hidden == nullptr) hidden = row;
    }
  }
  return hidden;
}

int Duplicate(const DuplicateRequest& request) {
  if (request.Table != ListingKind::Units && request.Table != ListingKind::Weapons)
    throw UsageError("duplicate: --table takes units or weapons");
  if (request.Names.size() != 2)
    throw UsageError("duplicate: give the name of the definition to copy and the new name after --table TABLE");
  // The names compare with definition bytes and are written into the copy as such.
  const std::string name = DefinitionArgument(request.Names[0], "duplicate: the name '" + request.Names[0] + "'");
  const std::string newName =
      DefinitionArgument(request.Names[1], "duplicate: the new name '" + request.Names[1] + "'");
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  workspace->SetListUnnumbered(true);  // a unit without UnitNumber is copied too
  LineList archives = request.Archives;
  if (request.Into) archives.push_back(*request.Into);  // opened once, whichever way it is spelled
  // The new name and number are checked against every archive: all of them must load.
  if (!LoadArchives(*workspace, archives))
    throw CommandFailure(
        "duplicate: not every archive could be read, so the new name and number cannot be checked "
        "against them all; nothing was written");
  std::optional<std::string> into;
  if (request.Into) into = workspace->OpenedSpellingOf(*request.Into);

  const Listing listing = workspace->ListingOf(request.Table);
  const ReportRow* source = SourceNamed(listing, name);
  if (source == nullptr)
    throw CommandFailure("duplicate: no definition in the " + std::string(listing.Name) + " table is named '" +
                         request.Names[0] + "'; nothing was written");
  const PlannedFileChange plan = PlanDuplicate(*workspace, request.Table, *source, newName, into);
  if (!plan.ok()) throw CommandFailure("duplicate: " + plan.outcome.sentence + "; nothing was written");

  const archive::FileChange change =
      archive::PutFile(plan.Path, std::as_bytes(std::span(plan.Bytes)), !plan.NewFile, plan.Expected);
  const int code = RunFileChanges({"duplicate", plan.Archive, request.NoWait, ""}, std::span(&change, 1));
  if (code == 0 || code == 1) {
    WriteOut(request.Names[1] + ": " + (request.Table == ListingKind::Units ? "UnitNumber " : "ID ") +
             std::to_string(plan.Number) + ", " + plan.Path + " in " + plan.Archive + "\n");
  }
  return code;
}

}  // namespace

void AddDuplicateCommand(CommandSet& commands) {
  auto request = std::make_shared<DuplicateRequest>();
  commands
      .Add("duplicate",
           "A new definition NEWNAME copied from the definition NAME, in one rewrite of\n"
           "its archive (or of --into's). A unit's file is copied to units\\NEWNAME.FBI\n"
           "with UnitName NEWNAME and the lowest UnitNumber that no archive given uses;\n"
           "Name and every other key stay, and build menus are not copied. A weapon's\n"
           "section is copied with its header renamed NEWNAME and the lowest ID that no\n"
           "archive given uses, at the end of its own file, or of the file of that path\n"
           "in --into (made where it has none). Only the value's bytes change. No archive\n"
           "given may define NEWNAME already, nor hold the new unit's file. NAME is found\n"
           "as compare finds it, the copy the game uses. Prints the new name, its number\n"
           "and its file. Writes as put writes; exit status as for put: 4 when the file\n"
           "changed on disk meanwhile, 5 when --no-wait finds the archive being written.",
           [request] { return Duplicate(*request); })
      .Operands("ARCHIVE", request->Archives, "the archives whose names and numbers count, in this order")
      .ChoiceThenValues("--table", request->Table, TableChoices(), "NAME", request->Names,
                        "units or weapons, then NAME and NEWNAME")
      .Option("--into", "ARCHIVE", request->Into, "the archive the copy goes into (default: NAME's own)")
      .Flag("--no-wait", request->NoWait, "end with 5 instead of waiting for another writer");
}

}  // namespace marrowick::cli
