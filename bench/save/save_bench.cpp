// Generates a large mod (1,800 unit files, 200 weapon files and 40 binary assets of
// 2 MB, partly compressible) in a temp folder, packs it with LZ77 and with zlib, and
// reports, measured in this one run:
//   - saving one edited unit through the write-back, for each archive, against copying
//     the archive file and flushing the copy to disk (ratio; goal <= 1.5);
//   - the same against Info-ZIP zip replacing one entry of a zip of the same files;
//   - the archive's size before and after a save, against the edited unit's own
//     stored size before and after (goal: the archive changes by exactly that much).
// Each time is the median of several repetitions, and each ratio the median of the
// ratios of a save and the copy made right after it.
//
// `save_bench --write FOLDER` only writes the generated mod into FOLDER (mod/, the LZ77
// archive mod.ufo and the edited unit edited.fbi) and prints the two commands to time as
// whole processes against each other: marrowick-cli put of the edited unit, and cp of
// the archive followed by sync of the copy.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "archive/format/format.h"
#include "archive/read/archive_file.h"
#include "archive/read/reader.h"
#include "archive/read/stored_data.h"
#include "archive/system/atomic_file.h"
#include "archive/write/writer.h"
#include "bench/generated_assets.h"
#include "bench/run_conditions.h"
#include "store/messages/user_interface.h"
#include "store/tables/unpacked.h"
#include "store/write/write_back.h"

namespace fs = std::filesystem;
using namespace marrowick;

namespace {

constexpr int Repetitions = 11;
constexpr int UnitCount = 1800;
constexpr int WeaponCount = 200;
constexpr int AssetCount = 40;
constexpr std::size_t AssetSize = 2u << 20;
const std::string EditedUnit = "units\\VEL0900.FBI";

struct ModFile {
  std::string path;  // inside the archive, "\" between levels
  std::string content;
};

std::string UnitText(int number, std::mt19937& random) {
  static const char* const keys[] = {"MaxDamage",  "BuildCostEnergy", "BuildCostMetal", "MaxVelocity",   "Acceleration",
                                     "BrakeRate",  "TurnRate",        "SightDistance",  "RadarDistance", "FootprintX",
                                     "FootprintZ", "MaxSlope",        "WorkerTime",     "BuildTime"};
  std::string text = "[UNITINFO]\r\n{\r\n\tUnitName=VEL" + std::to_string(number) + ";\r\n\tName=Veldrane walker " +
                     std::to_string(number) + ";\r\n\tDescription=Level " + std::to_string(random() % 4) +
                     " assault walker;\r\n\tSide=VELDRANE;\r\n\tObjectName=VEL" + std::to_string(number) +
                     ";\r\n\tCorpse=VEL" + std::to_string(number) + "_DEAD;\r\n";
  for (int line = 0; line < 60; ++line) {
    text += "\t";
    text += keys[random() % 14];
    text += "=" + std::to_string(random() % 5000) + ";\r\n";
  }
  text += "\tWeapon1=VEL_PULSE" + std::to_string(random() % 200) + ";\r\n}\r\n";
  return text;
}

std::string WeaponText(int number, std::mt19937& random) {
  std::string text;
  for (int section = 0; section < 8; ++section) {
    text += "[VEL_PULSE" + std::to_string(number * 8 + section) +
            "]\r\n{\r\n\tID=" + std::to_string(number * 8 + section) +
            ";\r\n\tname=Pulse beam;\r\n\trange=" + std::to_string(200 + random() % 900) +
            ";\r\n\treloadtime=" + std::to_string(random() % 50) +
            ";\r\n\tweaponvelocity=" + std::to_string(random() % 900) +
            ";\r\n\t[DAMAGE]\r\n\t{\r\n\t\tdefault=" + std::to_string(random() % 300) + ";\r\n\t}\r\n}\r\n";
  }
  return text;
}

std::vector<ModFile> GenerateMod() {
  std::mt19937 random(11);
  std::vector<ModFile> files;
  for (int i = 0; i < UnitCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "units\\VEL%04d.FBI", i);
    files.push_back({name, UnitText(i, random)});
  }
  for (int i = 0; i < WeaponCount; ++i)
    files.push_back({"weapons\\VELW" + std::to_string(i) + ".TDF", WeaponText(i, random)});
  for (int i = 0; i < AssetCount; ++i)
    files.push_back({"objects3d\\VELASSET" + std::to_string(i) + ".bin", bench::AssetBytes(random, AssetSize)});
  return files;
}

void Require(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "benchmark step failed: %s\n", what.c_str());
    std::exit(1);
  }
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

int Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// A copy of the archive file over an earlier copy, flushed to disk, as cp and a sync
// would do it: what replacing the file costs at least.
void CopyAndFlush(const fs::path& from, const fs::path& to) {
  Require(fs::copy_file(from, to, fs::copy_options::overwrite_existing), "copy the archive");
  const int fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  Require(fd >= 0 && ::fsync(fd) == 0, "flush the copy");
  ::close(fd);
}

// The size the edited unit takes in the archive: its chunk table and chunks.
std::uint64_t StoredSizeOf(const fs::path& archivePath, const std::string& path) {
  auto bytes = archive::ReadWholeFile(archivePath, 0xFFFFFFFFu);
  Require(bytes.ok(), "read the archive");
  auto reader = archive::ArchiveReader::Open(*bytes);
  Require(reader.ok(), "open the archive");
  const auto index = reader->Find(path, archive::EntryKind::File);
  Require(index.has_value(), "find the edited unit");
  auto file = archive::ArchiveFile::Open(archivePath, archive::MaxArchiveFileSize);
  Require(file.ok(), "open the archive file");
  file->SetHeaderKey(reader->headerKey());
  auto extent = archive::LocateStoredData(*file, reader->entry(*index).file);
  Require(extent.ok(), "locate the edited unit");
  return extent->size;
}

// Prints the store's messages: a save that says anything is a failed benchmark step.
class FailOnMessage final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { Require(false, "save: " + text); }
};

UnPacked EditedEntry(const fs::path& archivePath, const std::string& text) {
  UnPacked entry;
  entry.UnpackedFile = EditedUnit;
  entry.ParentFile = archivePath.string();
  entry.Data = text;
  entry.PFileSize = static_cast<std::int32_t>(text.size());
  entry.Changed = 1;
  return entry;
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

int main(int argc, char* argv[]) {
  const bool writeOnly = argc == 3 && std::string(argv[1]) == "--write";
  if (argc != 1 && !writeOnly) {
    std::fprintf(stderr, "usage: save_bench [--write FOLDER]\n");
    return 2;
  }
  const fs::path root =
      writeOnly ? fs::absolute(argv[2])
                : fs::temp_directory_path() / ("marrowick-save-bench-" + std::to_string(std::random_device{}()));
  const fs::path source = root / "mod";
  fs::create_directories(source);

  const std::vector<ModFile> files = GenerateMod();
  std::uint64_t plainBytes = 0;
  std::string editedText;
  for (const ModFile& f : files) {
    plainBytes += f.content.size();
    if (f.path == EditedUnit) editedText = f.content;
    const fs::path onDisk = source / Slashes(f.path);
    fs::create_directories(onDisk.parent_path());
    std::ofstream(onDisk, std::ios::binary).write(f.content.data(), static_cast<std::streamsize>(f.content.size()));
  }
  std::printf("Generated mod: %zu files (%d units, %d weapon files, %d assets of %zu MB), %.1f MB of content\n",
              files.size(), UnitCount, WeaponCount, AssetCount, AssetSize >> 20, Megabytes(plainBytes));
  bench::PrintRunConditions();
  std::printf("\n");

  FailOnMessage ui;
  ScopedUserInterface installed(ui);
  // The edit: one more line in the unit, so that the unit's size changes.
  const std::string edited = editedText.substr(0, editedText.size() - 3) + "\tMaxDamage=9999;\r\n}\r\n";

  if (writeOnly) {
    archive::ArchiveWriter writer;
    for (const ModFile& f : files) Require(writer.AddFile(f.path, std::as_bytes(std::span(f.content))).ok(), "add");
    const fs::path archivePath = root / "mod.ufo";
    Require(writer.WriteTo(archivePath).ok(), "pack");
    std::ofstream(root / "edited.fbi", std::ios::binary)
        .write(edited.data(), static_cast<std::streamsize>(edited.size()));
    ::sync();
    std::printf("Wrote %s (%.2f MB). Time these two against each other:\n", archivePath.c_str(),
                Megabytes(fs::file_size(archivePath)));
    std::printf("  marrowick-cli put '%s' '%s' '%s'\n", archivePath.c_str(), Slashes(EditedUnit).c_str(),
                (root / "edited.fbi").c_str());
    std::printf("  sh -c \"cp '%s' '%s' && sync '%s'\"\n", archivePath.c_str(), (root / "copy.ufo").c_str(),
                (root / "copy.ufo").c_str());
    return 0;
  }

  for (const archive::Compression compression : {archive::Compression::Lz77, archive::Compression::Zlib}) {
    const char* name = compression == archive::Compression::Lz77 ? "LZ77" : "zlib";
    const fs::path archivePath = root / (std::string("mod-") + name + ".ufo");
    archive::ArchiveWriter writer;
    for (const ModFile& f : files) Require(writer.AddFile(f.path, std::as_bytes(std::span(f.content))).ok(), "add");
    archive::WriteOptions options;
    options.compression = compression;
    Require(writer.WriteTo(archivePath, options).ok(), "pack");
    // Whatever the generation left for the disk to write would slow the first saves.
    ::sync();

    // Size before and after one save, against the edited unit's own stored size.
    const std::uint64_t sizeBefore = fs::file_size(archivePath);
    const std::uint64_t unitBefore = StoredSizeOf(archivePath, EditedUnit);
    Require(WriteBack(EditedEntry(archivePath, edited)), "save");
    const std::uint64_t sizeAfter = fs::file_size(archivePath);
    const std::uint64_t unitAfter = StoredSizeOf(archivePath, EditedUnit);
    const auto archiveChange = static_cast<long long>(sizeAfter) - static_cast<long long>(sizeBefore);
    const auto unitChange = static_cast<long long>(unitAfter) - static_cast<long long>(unitBefore);

    // The saves alternate between the two texts, so every save really changes the unit.
    std::vector<double> saves;
    std::vector<double> copies;
    CopyAndFlush(archivePath, root / "copy.ufo");
    for (int i = 0; i < Repetitions; ++i) {
      const UnPacked entry = EditedEntry(archivePath, i % 2 == 0 ? editedText : edited);
      saves.push_back(Seconds([&] { Require(WriteBack(entry), "save"); }));
      copies.push_back(Seconds([&] { CopyAndFlush(archivePath, root / "copy.ufo"); }));
    }
    const double save = Median(saves);
    const double copy = Median(copies);
    // Each save against the copy right after it, so that a machine whose speed drifts
    // does not skew the ratio.
    std::vector<double> ratios;
    for (int i = 0; i < Repetitions; ++i) ratios.push_back(saves[i] / copies[i]);
    std::printf(
        "%s archive: %.2f MB before the save, %.2f MB after (%+lld bytes; the edited unit's stored bytes %+lld: %s)\n",
        name, Megabytes(sizeBefore), Megabytes(sizeAfter), archiveChange, unitChange,
        archiveChange == unitChange ? "only the unit changed" : "OTHER BYTES CHANGED");
    std::printf("  save one edited unit %8.1f ms   copy the archive and flush it %8.1f ms   ratio %.2f (goal <= 1.5)\n",
                save * 1e3, copy * 1e3, Median(ratios));
  }

  // Info-ZIP replacing one entry of a zip of the same files.
  if (Shell("command -v zip") == 0) {
    const fs::path zipFile = root / "mod.zip";
    Require(Shell("cd '" + source.string() + "' && zip -6 -r -q '" + zipFile.string() + "' .") == 0, "zip");
    const std::string unit = Slashes(EditedUnit);
    std::vector<double> replaces;
    for (int i = 0; i < Repetitions; ++i) {
      const std::string& text = i % 2 == 0 ? edited : editedText;
      std::ofstream(source / unit, std::ios::binary | std::ios::trunc)
          .write(text.data(), static_cast<std::streamsize>(text.size()));
      replaces.push_back(Seconds([&] {
        Require(Shell("cd '" + source.string() + "' && zip -6 -q '" + zipFile.string() + "' '" + unit + "'") == 0,
                "zip one entry");
      }));
    }
    std::printf(
        "\nzip -6 replacing one entry of a %.2f MB zip of the same files: %.1f ms (a whole process, no flush)\n",
        Megabytes(fs::file_size(zipFile)), Median(replaces) * 1e3);
  } else {
    std::printf("\nzip not installed: the comparison with Info-ZIP is skipped\n");
  }

  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
