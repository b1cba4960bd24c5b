/*
 * Builds the sentence around NameList, with singular verbs for exactly one file and plural ones
 * otherwise.
 */
#include "store/messages/changed_on_disk.h"

#include "store/messages/name_list.h"

namespace marrowick {

std::string ChangedOnDiskText(std::span<const std::string> files, const std::string& archive) {
  const bool one = files.size() == 1;
  return NameList(files) + " in " + archive + (one ? " was" : " were") + " changed on disk after " +
         (one ? "it was" : "they were") + " opened.";
}

std::string ChangedOnDiskText(const std::string& file, const std::string& archive) {
  // Views file as a one-element span without copying it, so both forms share one wording.
  return ChangedOnDiskText(std::span(&file, 1), archive);
}

}  // namespace marrowick
