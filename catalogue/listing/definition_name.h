// The name that a definition goes by in a compare's header, a plot's points and the
// command line's choice of definitions.
#pragma once

#include <string>

#include "catalogue/listing/report_view.h"

namespace marrowick {

// row's name, without the blanks around it: the name in its section's header for a
// row of a sectioned view ("VEL_PULSE"); else its cell in the view's UnitName column,
// letter case ignored in the caption ("VELSCOUT"); else its first cell; else the name
// of its file without the folders ("VELSCOUT.FBI"). Empty only when all of them are.
std::string DefinitionName(const ReportView& view, const ReportRow& row);

}  // namespace marrowick
