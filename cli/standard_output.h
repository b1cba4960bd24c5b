// Writing to standard output as bytes, with every write checked, so that a full disk
// or a closed pipe ends the command with an error instead of a silent short output.
#pragma once

#include <string_view>

namespace marrowick::cli {

// Writes the bytes unchanged; throws CommandFailure when the write fails.
void WriteOut(std::string_view bytes);

// Flushes standard output; throws CommandFailure when that fails.
void FlushOut();

// Drops what standard output still holds and forgets that a write failed, for a command
// that told of the failure itself and ends with a status of its own: the program's end
// then has nothing left to flush, and does not fail on it again.
void DiscardOut();

}  // namespace marrowick::cli
