// The failures that end a command, with the texts the user sees.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "archive/result.h"

namespace marrowick {

// An index or value outside its range: a table slot, a line buffer.
class RangeError : public std::runtime_error {
 public:
  RangeError() : std::runtime_error("Range check error") {}
  // "Range check error: " and what went out of range, where: "a line longer than ...".
  explicit RangeError(const std::string& detail) : std::runtime_error("Range check error: " + detail) {}
  // The message of an earlier range error, raised again as it stands.
  struct WholeMessageTag {};
  static constexpr WholeMessageTag WholeMessage{};
  RangeError(const std::string& message, WholeMessageTag) : std::runtime_error(message) {}
};

// A definition text larger than a definition file may be (MaxDefinitionFileSize).
class TooLargeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A counter or size that would pass its type's limit.
class OverflowError : public std::runtime_error {
 public:
  OverflowError() : std::runtime_error("Integer overflow") {}
};

// The text shown for an error that ended a command: std::bad_alloc reads
// "Out of memory", every other error its own message.
std::string ErrorText(const std::exception& error);

// A message about a failure followed by its cause, on a line of its own: text as it
// stands, then "\n" and the cause's message. Text alone when the cause is unknown.
std::string WithCause(const std::string& text, const archive::Error& cause);

}  // namespace marrowick
