// The message that tells the user why an archive could not be opened, worded by the
// kind of the failure.
#pragma once

#include <string>

#include "archive/result.h"

namespace marrowick {

// "Could not open P: " and the cause in plain words: the file does not exist,
// permission denied, the file is empty, is not a Veldrane archive, is a Veldrane
// archive of version 2 (which Marrowick cannot read), is a saved game, or is damaged
// (with what is wrong); the cause's own message for any other failure.
std::string OpenFailureText(const std::string& archivePath, const archive::Error& cause);

}  // namespace marrowick
