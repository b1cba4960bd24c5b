// A fresh folder below the system's temporary folder for one test, removed with all
// it holds when the test ends, even where the test took away write permissions.
#pragma once

#include <filesystem>
#include <string_view>

namespace marrowick::fixtures {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of name inside the folder.
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace marrowick::fixtures
