/*
 * Turns the kind of an error into a plain phrase and puts it after the archive's path; the error's
 * own message appears only for damage and for kinds without a phrase here.
 */
#include "store/messages/open_failure.h"

namespace marrowick {

std::string OpenFailureText(const std::string& archivePath, const archive::Error& cause) {
  using archive::ErrorKind;
  std::string reason;
  switch (cause.kind) {
    case ErrorKind::NotFound: reason = "the file does not exist"; break;
    case ErrorKind::PermissionDenied: reason = "permission denied"; break;
    case ErrorKind::Empty: reason = "the file is empty"; break;
    case ErrorKind::NotArchive: reason = "the file is not a Veldrane archive"; break;
    case ErrorKind::UnsupportedVersion:
      reason = "the file is a Veldrane archive of version 2, which Marrowick cannot read";
      break;
    case ErrorKind::SavedGame: reason = "the file is a Veldrane saved game, not an archive"; break;
    case ErrorKind::Damaged: reason = "the file is damaged: " + cause.message; break;
    // Takes the kinds not listed above; an empty message is replaced so that the sentence still
    // gives a reason.
    default: reason = cause.message.empty() ? "the file cannot be read" : cause.message; break;
  }
  return "Could not open " + archivePath + ": " + reason;
}

}  // namespace marrowick
