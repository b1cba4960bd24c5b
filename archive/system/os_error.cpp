#include "archive/system/os_error.h"

#include <cerrno>
#include <cstring>

namespace marrowick::archive {

ErrorKind KindOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorKind::NotFound;
    case EACCES: return ErrorKind::PermissionDenied;
    case EPERM:  // refused whatever the permissions: an immutable or append-only file
    case EROFS:
    case ETXTBSY: return ErrorKind::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit ends a write as a full disk does
      return ErrorKind::NoSpace;
    default: return ErrorKind::Other;
  }
}

Error OsError(const std::string& what, int error) {
  return Error{what + ": " + std::strerror(error), KindOfErrno(error)};
}

}  // namespace marrowick::archive
