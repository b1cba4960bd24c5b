// Errors of calls to the operating system: the system's own text for errno
// ("No space left on device", "Permission denied") after what was being done, and the
// kind of failure that errno tells.
#pragma once

#include <string>

#include "archive/result.h"

namespace marrowick::archive {

// The kind of failure an errno value stands for; Other for values without one.
ErrorKind KindOfErrno(int error);

// "<what>: <the system's text for error>", of the kind that error tells.
Error OsError(const std::string& what, int error);

}  // namespace marrowick::archive
