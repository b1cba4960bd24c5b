// Archive load and pack figures, measured in this one run on two generated mods:
//   - the text mod: 2,000 definition texts of 1-8 KB and four files of 1-4 MB;
//   - the binary-asset mod: 2,000 definition texts and 40 binary assets of 2 MB
//     (about 85 MB), the assets invented here (run-length images and sampled waves);
// and for each:
//   - loading every file of a zlib archive against plain zlib decompression of the
//     same 64 KiB blocks (ratio; goal <= 0.75);
//   - packing with zlib on all cores against plain single-thread zlib compression of
//     the same blocks at the same level (ratio; goal <= 0.5), and the archive's size
//     against the same archive with zlib's blocks (goal: no larger);
//   - packing and loading with LZ77 (MB/s; text mod only);
//   - extracting and packing the same files against Info-ZIP unzip and zip -6.
// Each figure is the median of several repetitions.
//
// `archive_bench --prepare FOLDER` only writes the binary-asset mod's files into
// FOLDER, for whole-process comparisons of the command-line programs
// (bench/prepare-comparison).
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/format/format.h"
#include "archive/hpi.h"
#include "bench/run_conditions.h"

namespace fs = std::filesystem;

namespace {

constexpr int Repetitions = 5;
constexpr int ZlibLevel = 6;  // what the archive writer uses

struct ModFile {
  std::string path;  // inside the archive, "\" between levels
  std::string content;
};

std::string DefinitionText(std::size_t size, std::mt19937& random) {
  static const char* const keys[] = {"UnitName",    "Description",  "MaxDamage",  "BuildCostEnergy", "BuildCostMetal",
                                     "MaxVelocity", "Acceleration", "TurnRate",   "SightDistance",   "Weapon1",
                                     "Category",    "FootprintX",   "FootprintZ", "Corpse",          "SoundCategory"};
  std::string text = "[UNITINFO]\r\n{\r\n";
  while (text.size() < size) {
    text += "\t";
    text += keys[random() % 15];
    text += "=";
    if (random() % 3 == 0) {
      text += "VEL" + std::to_string(random() % 400) + " WALKER LEVEL" + std::to_string(random() % 10);
    } else {
      text += std::to_string(random() % 20000);
    }
    text += ";\r\n";
  }
  text.resize(size);
  return text;
}

// Smooth binary data, like a height map or model geometry: compressible but not text.
std::string SmoothBinary(std::size_t size, std::mt19937& random) {
  std::string data(size, '\0');
  int value = 128;
  for (char& c : data) {
    value = std::clamp(value + static_cast<int>(random() % 7) - 3, 0, 255);
    c = static_cast<char>(value);
  }
  return data;
}

std::vector<ModFile> GenerateMod() {
  std::mt19937 random(2024);
  std::vector<ModFile> files;
  static const char* const folders[] = {"units", "weapons", "download", "features\\corpses"};
  for (int i = 0; i < 2000; ++i) {
    const std::size_t size = 1024 + random() % (8192 - 1024 + 1);
    files.push_back({std::string(folders[i % 4]) + "\\def" + std::to_string(i) + ".txt", DefinitionText(size, random)});
  }
  files.push_back({"scripts\\big1.txt", DefinitionText(1u << 20, random)});
  files.push_back({"terrain\\big2.bin", SmoothBinary(2u << 20, random)});
  files.push_back({"scripts\\big3.txt", DefinitionText(3u << 20, random)});
  files.push_back({"terrain\\big4.bin", SmoothBinary(4u << 20, random)});
  return files;
}

// An indexed-colour image: runs of one palette entry along each row, rows that often
// repeat the row above with a few changes. Compresses to about a third.
std::string RunLengthImage(std::size_t size, std::mt19937& random) {
  constexpr std::size_t Width = 1024;
  std::string data(size, '\0');
  for (std::size_t at = 0; at < size;) {
    if (at >= Width && random() % 2 == 0) {
      for (std::size_t x = 0; x < Width && at < size; ++x, ++at)
        data[at] = random() % 16 == 0 ? static_cast<char>(random() % 64) : data[at - Width];
      continue;
    }
    const std::size_t run = 1 + random() % 24;
    const char colour = static_cast<char>(random() % 64);
    for (std::size_t i = 0; i < run && at < size; ++i) data[at++] = colour;
  }
  return data;
}

// 16-bit samples of a few mixed tones with noise: hardly compressible, as sound is.
std::string SampledWave(std::size_t size, std::mt19937& random) {
  std::string data(size, '\0');
  const double a = 0.01 + (random() % 100) / 2000.0;
  const double b = 0.07 + (random() % 100) / 900.0;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const double t = static_cast<double>(i / 2);
    const int sample =
        static_cast<int>(9000 * std::sin(a * t) + 5000 * std::sin(b * t)) + static_cast<int>(random() % 512) - 256;
    data[i] = static_cast<char>(sample & 0xFF);
    data[i + 1] = static_cast<char>(sample >> 8 & 0xFF);
  }
  return data;
}

// 2,000 definition texts of 1-4 KB and 40 binary assets of 2 MB: about 85 MB.
std::vector<ModFile> GenerateAssetMod() {
  std::mt19937 random(4096);
  std::vector<ModFile> files;
  static const char* const folders[] = {"units", "weapons", "download", "features\\corpses"};
  for (int i = 0; i < 2000; ++i) {
    const std::size_t size = 1024 + random() % (4096 - 1024 + 1);
    files.push_back({std::string(folders[i % 4]) + "\\VEL" + std::to_string(i) + ".FBI", DefinitionText(size, random)});
  }
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0) {
      files.push_back({"textures\\VELTEX" + std::to_string(i) + ".GAF", RunLengthImage(2u << 20, random)});
    } else {
      files.push_back({"sounds\\VELSND" + std::to_string(i) + ".WAV", SampledWave(2u << 20, random)});
    }
  }
  return files;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Median wall time of the repetitions; `cpu` receives the matching CPU time of the
// process, so that cpu / wall tells how many cores the work really had.
double Seconds(const std::function<void()>& work, double* cpu = nullptr, int repetitions = Repetitions) {
  std::vector<std::pair<double, double>> times;
  for (int i = 0; i < repetitions; ++i) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                       ProcessCpuSeconds() - cpuStart);
  }
  std::sort(times.begin(), times.end());
  if (cpu) *cpu = times[times.size() / 2].second;
  return times[times.size() / 2].first;
}

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what);
    std::exit(1);
  }
}

bool PackFromMemory(const fs::path& target, const std::vector<ModFile>& files, std::int32_t compress) {
  const std::uint32_t pack = hpi::HPICreate(target.c_str(), 0);
  for (const ModFile& f : files)
    if (!hpi::HPIAddFileFromMemory(pack, f.path.c_str(), f.content.data(), static_cast<std::int32_t>(f.content.size())))
      return false;
  return hpi::HPIPackArchive(pack, compress) != 0;
}

// Loads every file as the program's load does: enumerate, open, get, close.
std::size_t LoadEverything(const fs::path& archivePath) {
  const std::uint32_t archive = hpi::HPIOpen(archivePath.c_str());
  Require(archive != 0, "open the archive");
  std::vector<char> name(hpi::NameBufferSize);
  std::int32_t kind = 0;
  std::int32_t size = 0;
  std::size_t total = 0;
  for (std::int32_t cursor = 0; (cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size)) != 0;) {
    if (kind != 0) continue;
    const std::uint32_t file = hpi::HPIOpenFile(archive, name.data());
    Require(file != 0, "open a file");
    std::unique_ptr<char[]> data(new char[static_cast<std::size_t>(size) + 1]);
    total += static_cast<std::size_t>(std::max(0, hpi::HPIGet(data.get(), file, 0, size)));
    hpi::HPICloseFile(file);
  }
  hpi::HPIClose(archive);
  return total;
}

std::string ReadDiskFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

void WriteModFiles(const std::vector<ModFile>& files, const fs::path& folder) {
  for (const ModFile& f : files) {
    const fs::path onDisk = folder / Slashes(f.path);
    fs::create_directories(onDisk.parent_path());
    std::ofstream(onDisk, std::ios::binary).write(f.content.data(), static_cast<std::streamsize>(f.content.size()));
  }
}

// Every figure for one mod, its files written below `root`.
void MeasureMod(const char* title, const std::vector<ModFile>& files, const fs::path& root, bool withLz77,
                int repetitions) {
  const fs::path source = root / "source";
  WriteModFiles(files, source);
  std::size_t plainBytes = 0;
  for (const ModFile& f : files) plainBytes += f.content.size();
  const double megabytes = static_cast<double>(plainBytes) / (1 << 20);
  std::printf("\n== %s: %zu files, %.1f MB of plain content\n", title, files.size(), megabytes);
  auto time = [repetitions](const std::function<void()>& work, double* cpu = nullptr) {
    return Seconds(work, cpu, repetitions);
  };

  // The 64 KiB blocks that the archive's chunks hold.
  std::vector<std::pair<const char*, std::size_t>> blocks;
  for (const ModFile& f : files)
    for (std::size_t at = 0; at < f.content.size(); at += marrowick::archive::ChunkPlainSize)
      blocks.emplace_back(f.content.data() + at,
                          std::min<std::size_t>(marrowick::archive::ChunkPlainSize, f.content.size() - at));

  // Plain zlib, single thread, same level, same blocks.
  std::vector<std::vector<Bytef>> compressed(blocks.size());
  double plainCompressCpu = 0;
  const double plainCompress = time(
      [&] {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
          uLongf length = compressBound(static_cast<uLong>(blocks[i].second));
          compressed[i].resize(length);
          compress2(compressed[i].data(), &length, reinterpret_cast<const Bytef*>(blocks[i].first),
                    static_cast<uLong>(blocks[i].second), ZlibLevel);
          compressed[i].resize(length);
        }
      },
      &plainCompressCpu);
  std::uint64_t zlibPayload = 0;
  for (const auto& block : compressed) zlibPayload += block.size();
  // Plain zlib decompression of the same blocks, as a loader would do it: each file's
  // blocks into a buffer of that file's size. (Also shown: into one reused block.)
  double plainDecompressCpu = 0;
  const double plainDecompress = time(
      [&] {
        std::size_t block = 0;
        for (const ModFile& f : files) {
          std::unique_ptr<Bytef[]> content(new Bytef[f.content.size() + 1]);
          for (std::size_t at = 0; at < f.content.size(); at += marrowick::archive::ChunkPlainSize, ++block) {
            uLongf length = static_cast<uLongf>(blocks[block].second);
            uncompress(content.get() + at, &length, compressed[block].data(),
                       static_cast<uLong>(compressed[block].size()));
          }
        }
      },
      &plainDecompressCpu);
  std::vector<Bytef> scratch(marrowick::archive::ChunkPlainSize);
  const double plainDecompressInPlace = time([&] {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      uLongf length = static_cast<uLongf>(scratch.size());
      uncompress(scratch.data(), &length, compressed[i].data(), static_cast<uLong>(compressed[i].size()));
    }
  });

  const fs::path zlibArchive = root / "mod-zlib.ufo";
  const fs::path lz77Archive = root / "mod-lz77.ufo";
  double packZlibCpu = 0;
  const double packZlib =
      time([&] { Require(PackFromMemory(zlibArchive, files, hpi::CompressZlib), "pack zlib"); }, &packZlibCpu);
  double loadZlibCpu = 0;
  const double loadZlib = time([&] { Require(LoadEverything(zlibArchive) == plainBytes, "load zlib"); }, &loadZlibCpu);
  double packLz77 = 0;
  double loadLz77 = 0;
  if (withLz77) {
    packLz77 = time([&] { Require(PackFromMemory(lz77Archive, files, hpi::CompressLz77), "pack LZ77"); });
    loadLz77 = time([&] { Require(LoadEverything(lz77Archive) == plainBytes, "load LZ77"); });
  }

  // Against Info-ZIP on the same files on disk: both sides read files and write files.
  const fs::path zipFile = root / "mod.zip";
  const fs::path unzipped = root / "unzipped";
  const fs::path extracted = root / "extracted";
  const fs::path packedFromDisk = root / "from-disk.ufo";
  const bool haveZip = Shell("{ command -v zip && command -v unzip; }") == 0;
  double zipPack = 0;
  double unzipExtract = 0;
  if (haveZip) {
    zipPack = time([&] {
      fs::remove(zipFile);
      Require(Shell("cd '" + source.string() + "' && zip -6 -r -q '" + zipFile.string() + "' .") == 0, "zip");
    });
    unzipExtract = time([&] {
      fs::remove_all(unzipped);
      Require(Shell("unzip -q -o '" + zipFile.string() + "' -d '" + unzipped.string() + "'") == 0, "unzip");
    });
  }
  const double oursPackFromDisk = time([&] {
    std::vector<ModFile> read;
    read.reserve(files.size());
    for (const ModFile& f : files) read.push_back({f.path, ReadDiskFile(source / Slashes(f.path))});
    Require(PackFromMemory(packedFromDisk, read, hpi::CompressZlib), "pack from disk");
  });
  const double oursExtract = time([&] {
    fs::remove_all(extracted);
    fs::create_directories(extracted);
    const std::uint32_t archive = hpi::HPIOpen(zlibArchive.c_str());
    std::vector<char> name(hpi::NameBufferSize);
    std::int32_t kind = 0;
    std::int32_t size = 0;
    for (std::int32_t cursor = 0; (cursor = hpi::HPIGetFiles(archive, cursor, name.data(), &kind, &size)) != 0;) {
      const std::string destination = extracted.string() + "/" + name.data();
      if (kind != 0) {
        fs::create_directory(Slashes(destination));
      } else {
        Require(hpi::HPIExtractFile(archive, name.data(), destination.c_str()) != 0, "extract");
      }
    }
    hpi::HPIClose(archive);
  });

  // The archive with zlib's own blocks in place of ours: the same head, tables and
  // chunk headers around zlib's payloads.
  const std::uint64_t ourSize = fs::file_size(zlibArchive);
  std::uint32_t directoryEnd = 0;
  {
    std::ifstream in(zlibArchive, std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    directoryEnd = header[8] | header[9] << 8 | header[10] << 16 | static_cast<std::uint32_t>(header[11]) << 24;
  }
  const std::uint64_t overhead =
      directoryEnd + (4 + marrowick::archive::ChunkHeaderSize) * std::uint64_t{blocks.size()};
  const std::uint64_t zlibSize = overhead + zlibPayload;
  const auto mb = [](double bytes) { return bytes / (1 << 20); };

  std::printf("Archive sizes: zlib %.2f MB (with zlib's own blocks %.2f MB: %s)", mb(static_cast<double>(ourSize)),
              mb(static_cast<double>(zlibSize)), ourSize <= zlibSize ? "no larger, goal met" : "larger, goal missed");
  if (withLz77) std::printf(", LZ77 %.2f MB", mb(static_cast<double>(fs::file_size(lz77Archive))));
  if (haveZip) std::printf(", zip -6 %.2f MB", mb(static_cast<double>(fs::file_size(zipFile))));
  std::printf("\n");
  std::printf(
      "Load every file, zlib archive:   %8.1f ms   plain zlib decompression of the same blocks %8.1f ms   ratio %.2f (goal <= 0.75)\n",
      loadZlib * 1e3, plainDecompress * 1e3, loadZlib / plainDecompress);
  std::printf(
      "                                             (into one reused 64 KiB block instead:   %8.1f ms   ratio %.2f)\n",
      plainDecompressInPlace * 1e3, loadZlib / plainDecompressInPlace);
  std::printf(
      "                                 (CPU time %.1f ms against %.1f ms: ratio %.2f, the fairer figure on a busy machine)\n",
      loadZlibCpu * 1e3, plainDecompressCpu * 1e3, loadZlibCpu / plainDecompressCpu);
  std::printf(
      "Pack, zlib level %d, all cores:  %8.1f ms   plain single-thread zlib of the same blocks  %8.1f ms   ratio %.2f (goal <= 0.5)\n",
      ZlibLevel, packZlib * 1e3, plainCompress * 1e3, packZlib / plainCompress);
  std::printf(
      "                                 (CPU time %.1f ms against %.1f ms: ratio %.2f; %.2f cores busy on average)\n",
      packZlibCpu * 1e3, plainCompressCpu * 1e3, packZlibCpu / plainCompressCpu, packZlibCpu / packZlib);
  if (withLz77) {
    std::printf("Pack, LZ77, all cores:           %8.1f ms   %.1f MB/s\n", packLz77 * 1e3, megabytes / packLz77);
    std::printf("Load every file, LZ77 archive:   %8.1f ms   %.1f MB/s\n", loadLz77 * 1e3, megabytes / loadLz77);
  }
  if (haveZip) {
    std::printf("Extract all to disk:  ours (zlib) %8.1f ms   unzip     %8.1f ms   ratio %.2f\n", oursExtract * 1e3,
                unzipExtract * 1e3, oursExtract / unzipExtract);
    std::printf("Pack from disk:       ours (zlib) %8.1f ms   zip -6    %8.1f ms   ratio %.2f\n",
                oursPackFromDisk * 1e3, zipPack * 1e3, oursPackFromDisk / zipPack);
    std::printf(
        "  (in this process, through the archive operations; the command-line programs are compared as\n"
        "   whole processes on the folder that bench/prepare-comparison makes)\n");
  } else {
    std::printf("zip/unzip not installed: Info-ZIP comparison skipped\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--prepare") {
    WriteModFiles(GenerateAssetMod(), argv[2]);
    return 0;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: archive_bench [--prepare FOLDER]\n");
    return 2;
  }
  const fs::path root =
      fs::temp_directory_path() / ("marrowick-archive-bench-" + std::to_string(std::random_device{}()));
  marrowick::bench::PrintRunConditions();
  MeasureMod("Text mod", GenerateMod(), root / "text", true, Repetitions);
  MeasureMod("Binary-asset mod", GenerateAssetMod(), root / "assets", false, 3);
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
