// Counts as the user reads them in messages.
#pragma once

#include <cstdint>
#include <string>

namespace marrowick {

// The decimal digits of count with a comma between each group of three: "16,777,216".
std::string GroupedDigits(std::int64_t count);

}  // namespace marrowick
