// check ARCHIVE... [--format F]: the mod check over the four tables that the archives
// fill when the window opens them, printed as the window's Problems tab lists them.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/check/mod_check.h"
#include "catalogue/check/problem_view.h"
#include "catalogue/listing/table_text.h"
#include "catalogue/listing/workspace.h"
#include "cli/commands/commands.h"
#include "cli/standard_output.h"
#include "cli/support/table_loading.h"

namespace marrowick::cli {
namespace {

// The check ran and found problems; 1 (the work failed) and 2 (usage) keep their
// meaning, so that a build script can tell a broken mod from a broken call.
constexpr int ExitProblemsFound = 3;
constexpr int ExitFailure = 1;

struct CheckRequest {
  LineList Archives;
  TableFormat Format = TableFormat::Tsv;
  bool Bytes = false;  // tsv and csv as the definitions' bytes, not UTF-8
};

int CheckArchives(const CheckRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  // What could not be read is told, and the rest is checked; the command then fails,
  // since a reference into what could not be read may be reported as broken.
  const bool incomplete = !LoadArchives(*workspace, request.Archives);

  const std::vector<Problem> problems = CheckMod(*workspace);
  ReportView view;
  FillProblemView(view, problems);
  WriteOut(FormatTable(view, request.Format, EncodingOf(request.Bytes)));
  if (incomplete) return ExitFailure;
  return problems.empty() ? 0 : ExitProblemsFound;
}

}  // namespace

void AddCheckCommand(CommandSet& commands) {
  auto request = std::make_shared<CheckRequest>();
  commands
      .Add("check",
           "Checks the definitions of the archives, loaded in the order given, for broken\n"
           "references (a unit's Weapon1-3 or Corpse, a corpse's featuredead, a build menu's\n"
           "UnitMenu or UnitName that names nothing) and clashes (one name defined twice in a\n"
           "table, two weapons with one ID, two units with one UnitNumber) and definitions\n"
           "that the tables do not list (a unit without UnitNumber, a weapon without ID), and\n"
           "two files of one archive whose paths differ only in letter case (units\\A.FBI\n"
           "beside UNITS\\a.fbi), of which the game reads one.\n"
           "Prints one line a problem with the columns Kind, Definition, Key, Value, File,\n"
           "Archive, Sentence, in the formats of list. An archive or file that cannot be read\n"
           "is named on standard error and the rest is checked.\n"
           "Exit status: 0 no problems, 3 problems found, 1 an archive or file could not be\n"
           "read, 2 a usage error.",
           [request] { return CheckArchives(*request); })
      .Operands("ARCHIVE", request->Archives,
                "the archives to check (of two definitions of one name in two\n"
                "archives, the one the game does not use is reported: archives rank\n"
                ".gp* over .ccx over .ufo over .hpi, then by the later file name)")
      .Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)")
      .Flag("--bytes", request->Bytes, BytesHelp);
}

}  // namespace marrowick::cli
