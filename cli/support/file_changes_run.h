// What add, rm, mv and mkdir share: their changes made in one rewrite of the archive
// (archive/write/archive_edit.h), taking their turn with other writers as put does, and what
// happened told on standard error with put's exit statuses.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "archive/format/content_hash.h"
#include "archive/write/archive_edit.h"

namespace marrowick::cli {

struct FileChangesRun {
  std::string Command;  // "add", "rm", ...
  std::string Archive;  // as the user named it
  bool NoWait = false;
  // Said after "is already in the archive" when a change was refused for a name that
  // another entry has ("add --replace replaces it"); empty for none.
  std::string TakenHint;
};

// Makes the changes. Exit status: 0 when they were written, 1 when written into an
// archive that holds files that cannot be read (named), 4 when an expected content hash
// was not met and 5 when --no-wait found the archive being written (nothing written
// then); every other failure throws CommandFailure, naming the archive and the cause,
// with nothing written.
int RunFileChanges(const FileChangesRun& run, std::span<const archive::FileChange> changes);

// The value of --if-unchanged: a content hash as ls --hash prints it, else a
// UsageError of the command.
archive::ContentHash ExpectedHashOption(const std::string& command, const std::string& given);

}  // namespace marrowick::cli
