#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>

namespace marrowick::fixtures {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The process, a count and a random part: distinct within a run and across runs
  // that share the temporary folder.
  path_ = fs::temp_directory_path() / ("marrowick-test-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
  if (!fs::create_directories(path_)) throw std::runtime_error("cannot create the folder " + path_.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Give back write permission that a test may have taken away, then remove.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (!entry.is_symlink(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

}  // namespace marrowick::fixtures
