// What a load of archives for list and check could not take, told on standard error.
#pragma once

#include <vector>

#include "catalogue/listing/workspace.h"

namespace marrowick::cli {

// Reports every archive that did not open and every file of the four folders that
// could not be read (damaged, too large, or not readable as a definition), one line
// each, naming the archive and the file; the rest of the load stays listed. Returns
// whether there was any.
bool ReportLoadProblems(const std::vector<ArchiveLoad>& loads);

}  // namespace marrowick::cli
