// What the commands that show computed columns share: --column, a formula of the user's
// own (given again for more), and --build-power, which the units' @BuildSeconds divides
// by; a name with a leading "@" (--keys, --sort, --filter, plot's axes) names a
// computed column, built in or given with --column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/workspace.h"
#include "cli/command_set.h"

namespace marrowick::cli {

struct ComputedColumnRequest {
  std::vector<std::string> Formulas;      // "@Eff=MaxDamage/BuildCostMetal"
  std::optional<std::string> BuildPower;  // a number above 0
};

// Declares --column and --build-power of a command that shows computed columns of table.
void AddComputedColumnOptions(CommandArguments& arguments, ComputedColumnRequest& request);

// Whether name is that of a computed column: it starts with "@".
bool IsComputedName(std::string_view name);

// Gives the workspace the formulas and the build power, before the archives are read,
// so that a mistake costs no loading: a formula that cannot be read (with the place of
// the mistake), formulas that clash or use one another in a circle, and a build power
// that is no number above 0 are UsageErrors "CONTEXT: --column: ...". Returns the
// formulas' names, in order.
LineList SetUpComputedColumns(Workspace& workspace, ListingKind kind, const ComputedColumnRequest& request,
                              std::string_view context);

// Has the listing's view read the keys that computed columns may read beyond the
// table's columns (and, for units and weapons, the weapons' view too: burst and
// projectiles are no columns of the weapons table).
void ReadKeysForComputedColumns(Workspace& workspace, ListingKind kind);

}  // namespace marrowick::cli
