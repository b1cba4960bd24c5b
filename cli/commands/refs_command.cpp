// refs ARCHIVE... --table T NAME... [--format F] [--bytes]: what definitions name and
// what names them, as the window's links and its "Used by" follow them.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "catalogue/check/definition_references.h"
#include "catalogue/listing/definition_name.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/workspace.h"
#include "cli/command_failure.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/definition_argument.h"
#include "cli/support/table_loading.h"
#include "cli/usage_error.h"

namespace marrowick::cli {
namespace {

struct RefsRequest {
  LineList Archives;
  ListingKind Table = ListingKind::Units;
  LineList Names;
  TableFormat Format = TableFormat::Tsv;
  bool Bytes = false;  // tsv and csv as the definitions' bytes, not UTF-8
};

constexpr const char* Columns[] = {"Definition", "Relation", "Key", "Table", "Name", "File", "Archive"};

// The rows of the listing's view that define name: the copies that the game uses, or
// every copy where the game uses none (each is hidden with its file).
std::vector<const ReportRow*> RowsNamed(const Listing& listing, const std::string& name) {
  std::vector<const ReportRow*> rows;
  for (const auto& row : listing.View.Rows()) {
    if (archive::NamesEqual(DefinitionName(listing.View, *row), name)) rows.push_back(row.get());
  }
  const auto hidden = [](const ReportRow* row) { return row->HiddenBy != nullptr; };
  if (!std::all_of(rows.begin(), rows.end(), hidden)) std::erase_if(rows, hidden);
  return rows;
}

void AddLine(ReportView& lines, std::vector<std::string> cells) {
  ReportRow& line = lines.AppendRow();
  line.Caption = std::move(cells.front());
  line.SubItems.assign(std::make_move_iterator(cells.begin() + 1), std::make_move_iterator(cells.end()));
}

int ListReferences(const RefsRequest& request) {
  if (request.Names.empty()) throw UsageError("refs: name the definitions after --table TABLE");
  // Names compare with definition bytes.
  LineList names;
  for (const std::string& name : request.Names)
    names.push_back(DefinitionArgument(name, "refs: the name '" + name + "'"));
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  // A definition is found by its name, listed or not (a unit without UnitNumber too).
  workspace->SetListUnnumbered(true);
  // What cannot be read is named; what loaded is followed, and the command then fails.
  const bool complete = LoadArchives(*workspace, request.Archives);
  const Listing listing = workspace->ListingOf(request.Table);
  const auto tableName = [&workspace](ListingKind kind) { return std::string(workspace->ListingOf(kind).Name); };

  ReportView lines;
  for (const char* caption : Columns) lines.AddColumn().Caption = caption;
  std::string missing;
  for (const std::string& name : names) {
    const std::vector<const ReportRow*> rows = RowsNamed(listing, name);
    if (rows.empty()) missing += (missing.empty() ? "'" : ", '") + name + "'";
    for (const ReportRow* row : rows) {
      const std::string own = DefinitionName(listing.View, *row);
      for (NamedDefinition& named : ReferencesOf(*workspace, request.Table, *row)) {
        // The copy the game uses; file and archive stay empty where no archive defines it.
        const ReportRow* target = named.Definitions.empty() ? nullptr : named.Definitions.front().Row;
        AddLine(lines, {own, "names", named.Key, tableName(named.Table), named.Name,
                        target != nullptr ? target->Data->UnpackedFile : "",
                        target != nullptr ? target->Data->ParentFile : ""});
      }
      for (const Referrer& referrer : UsedBy(*workspace, request.Table, *row)) {
        // A copy that the game does not use names nothing in the game.
        if (referrer.Definition.Hidden()) continue;
        const UnPacked& entry = *referrer.Definition.Row->Data;
        AddLine(lines, {own, "used by", referrer.Key, tableName(referrer.Definition.Table), referrer.Name,
                        entry.UnpackedFile, entry.ParentFile});
      }
    }
  }
  if (!missing.empty()) {
    throw CommandFailure("no definition in the " + std::string(listing.Name) + " table is named " + missing);
  }
  WriteOut(FormatTable(lines, request.Format, EncodingOf(request.Bytes)));
  return complete ? 0 : 1;
}

}  // namespace

void AddRefsCommand(CommandSet& commands) {
  auto request = std::make_shared<RefsRequest>();
  commands
      .Add("refs",
           "What definitions name and what names them. Operands before --table are\n"
           "archives; the words after the table's name are the NAMEs of the definitions, as\n"
           "compare takes them (the copy that the game uses). The references are a unit's\n"
           "Weapon1, Weapon2, Weapon3, ExplodeAs and SelfDestructAs (weapons) and Corpse\n"
           "(corpses), a corpse's featuredead (corpses), and a build menu's UnitMenu and\n"
           "UnitName (units). Prints a line a reference with the columns Definition,\n"
           "Relation (\"names\" or \"used by\"), Key (the key that names), Table, Name (the\n"
           "other definition), File and Archive (of the copy the game uses; empty where no\n"
           "archive defines the name), in the formats of list. Copies that the game does\n"
           "not use name nothing and are left out.\n"
           "  e.g. refs mod.ufo --table weapons VEL_PULSE",
           [request] { return ListReferences(*request); })
      .Operands("ARCHIVE", request->Archives, "the archives to load, in this order")
      .ChoiceThenValues("--table", request->Table, TableChoices(), "NAME", request->Names,
                        "the table, then the names of the definitions to follow")
      .Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)")
      .Flag("--bytes", request->Bytes, BytesHelp);
}

}  // namespace marrowick::cli
