// libFuzzer target: changes of an archive's files made in one rewrite. The input is a
// script: an archive of a few entries, written to a file, then a list of changes to it
// (files put, removed and moved, folders made, with any names). Whatever the list, the
// rewrite either leaves the file byte for byte as it was, or writes an archive that
// reads back whole, every file decoding, with no two names of one folder that differ
// only in letter case.
//
// Script: entries until a kind byte with bit 7 set, then changes until the input ends.
//   entry:  kind byte (bit 0 directory), path length byte, path bytes, and for a file a
//           content length byte and the content bytes
//   change: kind byte (bits 0-1 put, remove, move, make a folder; bit 2 replace; bit 3
//           expect the hash of its own content), path length byte, path bytes, a second
//           path likewise (used by a move), content length byte, content bytes
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "archive/format/path.h"
#include "archive/read/reader.h"
#include "archive/write/archive_edit.h"
#include "archive/write/writer.h"

using namespace marrowick::archive;

namespace {

class Script {
 public:
  explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Done() const { return at_ >= bytes_.size(); }
  std::uint8_t Byte() { return Done() ? 0 : bytes_[at_++]; }
  std::string Text() {
    const std::size_t n = std::min<std::size_t>(Byte(), bytes_.size() - at_);
    std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return text;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::span<const std::byte> AsSpan(const std::string& text) { return std::as_bytes(std::span(text)); }

// The folder the archive is written in, one for the process.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "marrowick-edit-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(std::span<const std::uint8_t>(data, size));
  ArchiveWriter writer;
  std::deque<std::string> contents;  // the writer and the changes borrow them: they never move
  for (std::uint8_t kind = script.Byte(); !script.Done() && (kind & 0x80) == 0; kind = script.Byte()) {
    const std::string path = script.Text();
    if (kind & 1) {
      (void)writer.AddDirectory(path);
    } else {
      contents.push_back(script.Text());
      (void)writer.AddFile(path, AsSpan(contents.back()));
    }
  }
  const std::filesystem::path archive = Folder() / "mod.ufo";
  if (!writer.WriteTo(archive).ok()) return 0;

  std::vector<FileChange> changes;
  while (!script.Done()) {
    const std::uint8_t kind = script.Byte();
    FileChange change;
    change.kind = static_cast<FileChangeKind>(kind & 3);
    change.replace = (kind & 4) != 0;
    change.path = script.Text();
    change.to = script.Text();
    contents.push_back(script.Text());
    change.content = AsSpan(contents.back());
    if (kind & 8) change.expected = ContentHashOf(change.content);
    changes.push_back(std::move(change));
  }
  const std::string before = ReadAll(archive);
  const FileChangeReport report = ApplyFileChanges(archive, changes, FileChangeOptions{1, {}});
  const std::string after = ReadAll(archive);
  if (!report.written()) {
    Check(after == before);
    return 0;
  }
  const std::span<const std::byte> bytes = AsSpan(after);
  const Result<ArchiveReader> reader = ArchiveReader::Open(bytes);
  Check(reader.ok());
  for (std::uint32_t i = 0; i < reader->entries().size(); ++i) {
    if (!reader->entry(i).isDirectory) Check(reader->ReadFile(i).ok());
  }
  const auto noClash = [&](std::uint32_t folder) {
    const std::span<const std::uint32_t> children = reader->Children(folder);
    for (std::size_t a = 0; a < children.size(); ++a)
      for (std::size_t b = a + 1; b < children.size(); ++b)
        Check(!NamesEqual(reader->entry(children[a]).name, reader->entry(children[b]).name));
  };
  noClash(ArchiveReader::RootDirectory);
  for (std::uint32_t i = 0; i < reader->entries().size(); ++i)
    if (reader->entry(i).isDirectory) noClash(i);
  return 0;
}
