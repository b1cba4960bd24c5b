// Removing the temporary files of writes cut short by a signal. ReplaceFile writes a new
// file beside its target and renames it over the target only when it is complete; a
// program that SIGINT (Ctrl+C), SIGTERM or SIGHUP stops in between would leave that
// file behind until the next writer in the folder removes it. With the handlers of
// RemoveTemporaryFilesOnSignals installed, each such file is removed before the
// program ends, and the program then ends by the signal as it would have without them.
// SIGKILL cannot be caught: what it leaves, the next writer removes
// (RemoveOrphanedTemporaryFiles, atomic_file.h).
//
// The files are held in a fixed table of slots that the handler reads without locks or
// allocation, so that it only makes calls that a signal handler may make (unlink and
// raise). A file whose path is longer than a slot holds, or that comes when every slot
// is taken, is written all the same; after a signal it is left to the next writer.
#pragma once

#include <cstddef>
#include <filesystem>

namespace marrowick::archive {

// A temporary file that a write is making, from before it is created until it is
// renamed or removed: removed by the handlers when a signal ends the program meanwhile.
class PendingTemporaryFile {
 public:
  explicit PendingTemporaryFile(const std::filesystem::path& path);
  ~PendingTemporaryFile() { Release(); }
  PendingTemporaryFile(const PendingTemporaryFile&) = delete;
  PendingTemporaryFile& operator=(const PendingTemporaryFile&) = delete;

  // The file is no longer one to remove: renamed into place, or not created after all.
  void Release();

 private:
  int slot_ = -1;  // -1: not held in the table
};

// Installs the handlers of SIGINT, SIGTERM and SIGHUP that remove every pending
// temporary file and then end the program by that signal. For a program's main, once.
void RemoveTemporaryFilesOnSignals();

// How many temporary files are pending now: none once every write has ended.
std::size_t PendingTemporaryFileCount();

}  // namespace marrowick::archive
