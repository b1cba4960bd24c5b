// State that the twelve archive operations keep between calls: the handles, in one
// table per process, and the cause of the last failure, per thread. Their interface
// needs both: a handle is a 32-bit number, which cannot carry the object it stands for,
// and a failure is only a 0 whose cause is asked for afterwards. Nothing else in
// Marrowick keeps such state: the store reads through LoadedArchive and writes through
// ArchiveWriter, with errors as values. Tests reset both between cases and check the
// table for leaks.
#pragma once

#include <cstddef>

#include "archive/result.h"

namespace marrowick::archive {

// Releases every open archive, file and pack handle, and clears the calling thread's
// last failure.
void ResetHpiHandles();

// The number of live handles of every kind.
std::size_t LiveHpiHandles();

// Why the calling thread's last operation that returned 0 failed: the reader's or the
// writer's own message ("chunk checksum does not match", "cannot write a.ufo: No space
// left on device"), with its kind. A success leaves it as it was, so it is read right
// after the 0 result it explains. Empty (kind Other) until a failure or after a clear.
const Error& LastHpiError();
void ClearHpiError();

}  // namespace marrowick::archive
