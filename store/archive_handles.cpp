#include "store/archive_handles.h"

#include "archive/hpi.h"
#include "archive/hpi_state.h"

namespace marrowick {

OpenArchive::OpenArchive(const char* archivePath) : handle_(hpi::HPIOpen(archivePath)) {
  if (handle_ == 0) failure_ = archive::LastHpiError();
}

// A failed open is closed as well: HPIClose(0) does nothing, and the archive
// layer is always given the close call that matches an open call.
OpenArchive::~OpenArchive() { hpi::HPIClose(handle_); }

OpenArchiveFile::OpenArchiveFile(std::uint32_t archive, const char* path)
    : handle_(hpi::HPIOpenFile(archive, path)) {
  if (handle_ == 0) failure_ = archive::LastHpiError();
}

OpenArchiveFile::~OpenArchiveFile() {
  if (handle_ != 0) hpi::HPICloseFile(handle_);
}

}  // namespace marrowick
