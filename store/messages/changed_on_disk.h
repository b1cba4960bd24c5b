// The sentence that tells the user that files were changed on disk by someone else after
// they were read: the one wording of that fact, for every save that finds it.
#pragma once

#include <span>
#include <string>

namespace marrowick {

// "units\A.FBI in A was changed on disk after it was opened." or, for several files,
// "units\A.FBI and units\B.FBI in A were changed on disk after they were opened." (at
// most ten named, name_list.h). archive is the archive as the sentence names it (its
// path, or its file name).
std::string ChangedOnDiskText(std::span<const std::string> files, const std::string& archive);
std::string ChangedOnDiskText(const std::string& file, const std::string& archive);

}  // namespace marrowick
