// Writes the files of a generated mod into a folder, for whole-process comparisons of
// marrowick-cli with other programs on the same files (bench/prepare-comparison):
//
//   write_mod [--units N] [--assets N] FOLDER
//
// N units (default 2,048), 300 weapon files, 100 build-menu files and 200 corpse
// files, as the catalogue benchmarks generate them, and N binary assets of 2 MB
// (default none) in objects3d, partly compressible as models, textures and sounds are.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/generated_assets.h"
#include "generated_mod.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t AssetSize = 2u << 20;

void Write(const fs::path& folder, std::string path, const std::string& bytes) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const fs::path onDisk = folder / path;
  fs::create_directories(onDisk.parent_path());
  std::ofstream out(onDisk, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", onDisk.c_str());
    std::exit(1);
  }
}

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: write_mod [--units N] [--assets N] FOLDER\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) Usage();
  const fs::path folder = argv[argc - 1];
  int units = marrowick::bench::UnitFileCount;
  int assets = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (value < 0) Usage();
    if (option == "--units") {
      units = value;
    } else if (option == "--assets") {
      assets = value;
    } else {
      Usage();
    }
  }
  for (const marrowick::bench::ModFile& file : marrowick::bench::GeneratedModFiles(units))
    Write(folder, file.Path, file.Text);
  std::mt19937 random(11);
  for (int i = 0; i < assets; ++i)
    Write(folder, "objects3d\\VELASSET" + std::to_string(i) + ".bin", marrowick::bench::AssetBytes(random, AssetSize));
  return 0;
}
