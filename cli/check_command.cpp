// check ARCHIVE... [--format F]: the mod check over the four tables that the archives
// fill when the window opens them, printed as the window's Problems tab lists them.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/mod_check.h"
#include "catalogue/problem_view.h"
#include "catalogue/table_text.h"
#include "catalogue/workspace.h"
#include "cli/commands.h"
#include "cli/standard_output.h"
#include "cli/table_loading.h"
#include "store/user_interface.h"

namespace marrowick::cli {
namespace {

// The check ran and found problems; 1 (the work failed) and 2 (usage) keep their
// meaning, so that a build script can tell a broken mod from a broken call.
constexpr int ExitProblemsFound = 3;
constexpr int ExitFailure = 1;

struct CheckRequest {
  LineList Archives;
  TableFormat Format = TableFormat::Tsv;
};

// Keeps what the load tells the user (an archive that would not open, files that could
// not be read) until the command knows whether to print anything.
class LoadMessages final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void EnableCloseCommands() override {}

  std::vector<std::string> Messages;
};

int CheckArchives(const CheckRequest& request) {
  const std::unique_ptr<Workspace> workspace = SetUpWorkspace();
  LoadMessages load;
  {
    const ScopedUserInterface installed(load);
    workspace->OpenArchives(request.Archives);
  }
  // A check of part of a mod reports references into what is missing as broken and
  // misses clashes with it, so nothing is printed unless every archive loaded whole.
  if (!load.Messages.empty()) {
    for (const std::string& message : load.Messages) CurrentUserInterface().ShowMessage(message);
    return ExitFailure;
  }

  const std::vector<Problem> problems = CheckMod(*workspace);
  ReportView view;
  FillProblemView(view, problems);
  WriteOut(FormatTable(view, request.Format));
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
           "table, two weapons with one ID, two units with one UnitNumber). Prints one line a\n"
           "problem with the columns Kind, Definition, Key, Value, File, Archive, Sentence, in\n"
           "the formats of list. Exit status: 0 no problems, 3 problems found, 1 an archive\n"
           "could not be read whole (nothing is printed then), 2 a usage error.",
           [request] { return CheckArchives(*request); })
      .Operands("ARCHIVE", request->Archives, "the archives to check, in this order (the later of two\ndefinitions of one name is reported)")
      .Choice("--format", request->Format, FormatChoices(), "the output format (default tsv)");
}

}  // namespace marrowick::cli
