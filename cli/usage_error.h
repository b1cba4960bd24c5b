// A mistake in how the program was called (an unknown command or option, a missing
// operand, a value outside an option's choices): ends it with exit code 2.
#pragma once

#include <stdexcept>
#include <string>

namespace marrowick::cli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace marrowick::cli
