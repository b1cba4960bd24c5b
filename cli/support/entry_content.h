// The bytes that a command puts into an archive entry, read from a file the user names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace marrowick::cli {

// The bytes of file, read to its end whatever size it reports (a pipe, /dev/stdin, a
// file under /proc), up to the most an entry holds. Throws CommandFailure, naming the
// file, when it cannot be read or holds more; a file that says it is too large is not
// read first.
std::vector<std::byte> ReadEntryContent(const std::string& file);

}  // namespace marrowick::cli
