// The in-memory tables of files taken out of archives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

// An ordered list of single-byte strings: definition lines, column keys, paths.
using LineList = std::vector<std::string>;

// One file or directory taken out of an archive. Bytes stay bytes: paths and content
// are never converted between code pages.
struct UnPacked {
  std::string UnpackedFile;      // path inside the archive, "\" between levels
  std::int32_t PFileSize = 0;    // size in bytes as loaded, or of the saved content
  std::string Data;              // exactly PFileSize bytes; empty for a directory or an empty file
  std::uint8_t IsDir = 0;        // DirectoryMark marks a directory; any other value is a file
  std::string ParentFile;        // path on disk of the archive, as the caller spelled it
  std::uint8_t Changed = 0;      // 1 once an edit replaced the bytes
  // The content hash (archive/content_hash.h) of what the archive on disk holds for this
  // entry, as far as this run knows: taken at the load and after each save that reached
  // the disk. A save checks that the disk still holds it, so that it never overwrites a
  // change made elsewhere unasked. Nothing for an entry that was never read from disk.
  std::optional<std::uint64_t> DiskHash;
};

inline constexpr std::uint8_t DirectoryMark = 0xFF;

// The largest definition file that is loaded or saved: definitions are a few KB, and a
// hostile archive can give many entries of hundreds of MiB each.
inline constexpr std::int32_t MaxDefinitionFileSize = 16 * 1024 * 1024;

// A fixed table of entries. Slots never move, so list rows and the edit state can
// point at them for the whole run; the only guard on the size is the checked slot
// access of SlotAt.
struct AllUnpacked {
  static constexpr int Capacity = 2049;  // slots 0 to 2048

  std::array<UnPacked, Capacity> Files;
  std::uint16_t Count = 0;   // slots in use
  std::uint16_t Listed = 0;  // first slot not yet turned into list rows
  LineList Fields;           // column keys of the table's list view
};

// The slot at index, or a RangeError when index lies outside 0 to 2048.
UnPacked& SlotAt(AllUnpacked& table, long long index);
const UnPacked& SlotAt(const AllUnpacked& table, long long index);

// Adds one to a 16-bit counter, or raises an OverflowError at its limit.
void IncrementCounter(std::uint16_t& counter);

// Empties a table as the window's creation does: Count, Listed, a new empty Fields.
void ResetTable(AllUnpacked& table);

}  // namespace marrowick
