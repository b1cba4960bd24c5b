// The in-memory tables of files taken out of archives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marrowick {

// An ordered list of single-byte strings: definition lines, column keys, paths.
using LineList = std::vector<std::string>;

// One file or directory taken out of an archive. Bytes stay bytes: paths and content
// are never converted between code pages.
struct UnPacked {
  std::string UnpackedFile;    // path inside the archive, "\" between levels
  std::int32_t PFileSize = 0;  // size in bytes as loaded, or of the saved content
  std::string Data;            // exactly PFileSize bytes; empty for a directory or an empty file
  std::uint8_t IsDir = 0;      // DirectoryMark marks a directory; any other value is a file
  std::string ParentFile;      // path on disk of the archive, as the caller spelled it
  std::uint8_t Changed = 0;    // 1 once an edit replaced the bytes
};

inline constexpr std::uint8_t DirectoryMark = 0xFF;

// The largest definition file that is loaded or saved: definitions are a few KB, and a
// hostile archive can give many entries of hundreds of MiB each.
inline constexpr std::int32_t MaxDefinitionFileSize = 16 * 1024 * 1024;
// "The text is 16,777,217 bytes long, more than the 16 MiB (16,777,216 bytes) that a
// definition file may hold.": why a text of `size` bytes cannot be a definition file.
std::string TooLargeDefinitionText(std::int64_t size);

// The slots of a table, made in chunks as the table grows: a slot, once made, never
// moves, so list rows and the Edit Page can point at it for the whole run, however
// many archives are opened after it. Moving the whole store moves no slot either.
class TableSlots {
 public:
  static constexpr std::size_t ChunkSize = 256;

  TableSlots() = default;
  TableSlots(const TableSlots&) = delete;
  TableSlots& operator=(const TableSlots&) = delete;
  TableSlots(TableSlots&&) noexcept = default;
  TableSlots& operator=(TableSlots&&) noexcept = default;

  // How many slots are made.
  std::size_t size() const { return chunks_.size() * ChunkSize; }
  // Makes slots until there are at least count; the slots made before stay where they are.
  void MakeSlots(std::size_t count);
  // The slot at index, or a RangeError when it is not made.
  UnPacked& operator[](std::size_t index);
  const UnPacked& operator[](std::size_t index) const;
  // The index of the slot at slot's address, or nothing when it is no slot of these.
  std::optional<std::size_t> IndexOf(const UnPacked* slot) const;

 private:
  using Chunk = std::array<UnPacked, ChunkSize>;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  // Each chunk's first slot, to the chunk's number: IndexOf finds a slot's chunk by its
  // address in a few steps however many chunks there are.
  std::map<const UnPacked*, std::size_t, std::less<const UnPacked*>> chunkStarts_;
};

// A table of entries. It grows as loads need, slot by slot; slots never move, so list
// rows and the Edit Page can point at them for the whole run. Slots 0 to Count - 1
// hold the entries; the slots from Count on are free and their contents carry no
// meaning.
struct AllUnpacked {
  TableSlots Files;
  std::int32_t Count = 0;   // slots in use
  std::int32_t Listed = 0;  // first slot not yet turned into list rows
  LineList Fields;          // column keys of the table's list view
};

// The slot at index: one of the table's Count entries, or the free slot after them,
// which is made when it is not made yet. A RangeError for any other index; a const
// table makes no slot, so there the free slot must be made already.
UnPacked& SlotAt(AllUnpacked& table, long long index);
const UnPacked& SlotAt(const AllUnpacked& table, long long index);

// The index of the table's slot at entry's address, or nothing when entry is no slot
// of the table (an entry of another table, or none).
std::optional<std::size_t> SlotIndexOf(const AllUnpacked& table, const UnPacked* entry);

// Adds one to a table's counter, or raises an OverflowError at its limit.
void IncrementCounter(std::int32_t& counter);

// Empties a table as the window's creation does: Count, Listed, a new empty Fields.
void ResetTable(AllUnpacked& table);

// Takes the entries from count on out of the table: their slots are emptied, so their
// bytes are given back, and are free again. Listed does not stay past the new Count.
void TruncateTable(AllUnpacked& table, std::int32_t count);

}  // namespace marrowick
