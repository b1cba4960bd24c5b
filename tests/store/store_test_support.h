// Helpers for the store's tests: a recording user interface, temporary folders, and
// small archives written and read back through the archive library.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "archive/hpi.h"
#include "store/unpacked.h"
#include "store/user_interface.h"

namespace marrowick::store_test {

// Records what the store shows instead of showing it.
class RecordingInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void EnableCloseCommands() override { closeCommandsEnabled = true; }

  std::vector<std::string> messages;
  bool closeCommandsEnabled = false;
};

// A fresh folder below the system's temporary folder, removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of name inside the folder, as a string.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// One entry of an archive: a directory, or a file with its content.
struct ArchiveEntry {
  std::string path;
  std::string content;
  bool isDirectory = false;

  bool operator==(const ArchiveEntry&) const = default;
};
ArchiveEntry Dir(std::string path);
ArchiveEntry File(std::string path, std::string content);
void PrintTo(const ArchiveEntry& entry, std::ostream* out);

// Writes entries, in order, to a new archive at archivePath through the archive
// library; the test fails when the library refuses anything.
void WriteArchive(const std::string& archivePath, const std::vector<ArchiveEntry>& entries,
                  int compression = hpi::CompressLz77);

// Every entry of the archive in the library's order, a file with its content.
std::vector<ArchiveEntry> ReadArchive(const std::string& archivePath);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Flips a checksum byte of the archive's chunk number chunkIndex (counted over the
// whole file from 0; each non-empty file below 64 KiB has one chunk, in entry order),
// so that the library can no longer open that file.
void DamageChunk(const std::string& archivePath, std::size_t chunkIndex);

// Replaces the stored name `from` by `to` (same length) inside the archive's
// directory, so that tests can give entries names the library would never write.
void RenameStored(const std::string& archivePath, const std::string& from, const std::string& to);

// Every file and folder below root, as paths relative to it with "/" between levels.
std::vector<std::string> TreeBelow(const std::filesystem::path& root);

// A table entry loaded from nowhere: a file with content, or a directory.
UnPacked FileSlot(std::string path, std::string content);
UnPacked DirSlot(std::string path);

}  // namespace marrowick::store_test
