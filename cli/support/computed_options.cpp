/*
 * Turns the text of --column and --build-power into settings of a workspace. The options are first
 * kept as typed in a ComputedColumnRequest; SetUpComputedColumns then parses and checks them.
 * ReadKeysForComputedColumns widens what the views read, which has to be done before the load that
 * is to read those keys.
 */
#include "cli/support/computed_options.h"

#include <utility>

#include "catalogue/computed/computed_listings.h"
#include "catalogue/computed/formula.h"
#include "catalogue/text/decimal_text.h"
#include "cli/usage_error.h"

namespace marrowick::cli {

void AddComputedColumnOptions(CommandArguments& arguments, ComputedColumnRequest& request) {
  arguments
      .RepeatedOption("--column", "FORMULA", request.Formulas,
                      "also a computed column of your own, @NAME=EXPRESSION: keys\n"
                      "(BLOCK.key inside a block), numbers, other computed columns,\n"
                      "+ - * /, parentheses, min(A, B) and max(A, B); given again for more")
      .Option("--build-power", "N", request.BuildPower,
              "the build power that @BuildSeconds divides BuildTime by (default 100)");
}

bool IsComputedName(std::string_view name) { return name.starts_with('@'); }

LineList SetUpComputedColumns(Workspace& workspace, ListingKind kind, const ComputedColumnRequest& request,
                              std::string_view context) {
  const std::string prefix = std::string(context) + ": ";
  // Text that is no number gets the message made here; a number is judged by SetBuildPower, whose
  // own message is used when it refuses. Without the option the workspace keeps the power it has.
  if (request.BuildPower) {
    const std::optional<double> power = NumberValue(*request.BuildPower);
    const archive::Status set = power
                                    ? workspace.SetBuildPower(*power)
                                    : archive::Status(archive::Error{"the build power must be a number above 0, not '" +
                                                                     *request.BuildPower + "'"});
    if (!set) throw UsageError(prefix + "--build-power: " + set.message());
  }
  // All formulas are parsed before one call hands them over together, so that clashes and circles
  // among them can be found. Each name is copied out before the move takes its formula.
  std::vector<Formula> formulas;
  LineList names;
  for (const std::string& text : request.Formulas) {
    FormulaParse parse = ReadFormula(text);
    if (!parse.ok()) throw UsageError(prefix + "--column: " + parse.Mistake.Message);
    names.push_back(parse.Read->Name());
    formulas.push_back(std::move(*parse.Read));
  }
  if (const archive::Status set = workspace.SetFormulas(kind, std::move(formulas)); !set) {
    throw UsageError(prefix + "--column: " + set.message());
  }
  return names;
}

void ReadKeysForComputedColumns(Workspace& workspace, ListingKind kind) {
  workspace.ListingOf(kind).View.SetReadsOtherKeys(true);
  // A units table needs the weapons' keys as well; for the weapons table this sets the same flag a
  // second time.
  if (kind == ListingKind::Units || kind == ListingKind::Weapons) {
    workspace.ListingOf(ListingKind::Weapons).View.SetReadsOtherKeys(true);
  }
}

}  // namespace marrowick::cli
