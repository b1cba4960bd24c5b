// Helpers for the store's tests: table slots made from nowhere and the files a folder
// holds. Archives, temporary folders and the recording user interface come from the
// helpers that every layer's tests share (tests/support).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/tables/unpacked.h"
#include "tests/support/recording_interface.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_archives.h"

namespace marrowick::store_test {

// Every file and folder below root, as paths relative to it with "/" between levels.
std::vector<std::string> TreeBelow(const std::filesystem::path& root);

// A table entry loaded from nowhere: a file with content, or a directory.
UnPacked FileSlot(std::string path, std::string content);
UnPacked DirSlot(std::string path);

}  // namespace marrowick::store_test
