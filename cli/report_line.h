// The one way marrowick-cli tells the user something went wrong: a line on standard
// error after the program's name ("marrowick-cli: a.ufo: no such file").
#pragma once

#include <string_view>

namespace marrowick::cli {

void ReportLine(std::string_view text);

}  // namespace marrowick::cli
