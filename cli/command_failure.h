// The work of a command failed: ends the program with exit code 1 and one line on
// standard error. The text names the file and the cause ("a.ufo: no such file").
#pragma once

#include <stdexcept>
#include <string>

namespace marrowick::cli {

class CommandFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace marrowick::cli
