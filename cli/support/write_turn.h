// How a command of marrowick-cli takes its turn with other writers of an archive: it
// names itself "marrowick-cli COMMAND" in the archive's lock file, and a command that
// must wait says on standard error for whom it waits.
#pragma once

#include <string>

#include "archive/write/archive_lock.h"

namespace marrowick::cli {

// The lock options of `command` writing `archive` (as the user named it). Without
// `wait`, a lock held by another writer ends the attempt instead.
archive::LockOptions WriteTurn(const std::string& command, const std::string& archive, bool wait = true);

}  // namespace marrowick::cli
