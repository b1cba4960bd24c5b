// The handles of the twelve archive operations live in one table per process. Tests
// reset it between cases and check it for leaks.
#pragma once

#include <cstddef>

namespace marrowick::archive {

// Releases every open archive, file and pack handle.
void ResetHpiHandles();

// The number of live handles of every kind.
std::size_t LiveHpiHandles();

}  // namespace marrowick::archive
