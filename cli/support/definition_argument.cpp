/*
 * Converts command line text to definition bytes, or throws a UsageError that begins with the
 * caller's words for the argument.
 */
#include "cli/support/definition_argument.h"

#include <utility>

#include "catalogue/text/text_encoding.h"
#include "cli/usage_error.h"

namespace marrowick::cli {

std::string DefinitionArgument(const std::string& argument, std::string_view what) {
  DefinitionBytes read = DefinitionBytesOf(argument);
  if (read.Unwritable) throw UsageError(std::string(what) + " holds " + UnwritableReason(*read.Unwritable));
  return std::move(read.Bytes);
}

std::optional<std::string> DefinitionArgument(const std::optional<std::string>& argument, std::string_view what) {
  // An option not given stays absent, distinct from one given as empty text.
  if (!argument) return std::nullopt;
  return DefinitionArgument(*argument, what);
}

}  // namespace marrowick::cli
