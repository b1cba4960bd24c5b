// Arguments that are compared with definition text or written into it: the values of
// set, a --filter, the names of keys and definitions. The command line speaks the
// terminal's UTF-8, a definition one byte a character: an argument that is valid UTF-8
// gives each character's byte, one that is not is bytes already (DefinitionBytesOf,
// catalogue/text/text_encoding.h). Archive and file paths are never passed through here:
// they are the file system's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marrowick::cli {

// The argument as definition bytes. A character that one byte cannot hold is a
// UsageError "WHAT holds '€' (U+20AC), a character that a definition cannot hold: ...".
std::string DefinitionArgument(const std::string& argument, std::string_view what);
std::optional<std::string> DefinitionArgument(const std::optional<std::string>& argument, std::string_view what);

}  // namespace marrowick::cli
