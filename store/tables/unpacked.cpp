/*
 * Stores table entries in chunks of 256 held by pointer, so that growth adds chunks and leaves
 * existing slots in place. An index leads to its slot by division, and chunkStarts_ leads from an
 * address back to the index, so MakeSlots keeps both in step. SlotAt narrows access to the entries
 * in use and the one slot after them.
 */
#include "store/tables/unpacked.h"

#include <iterator>
#include <limits>

#include "store/messages/number_text.h"
#include "store/tables/errors.h"

namespace marrowick {

void TableSlots::MakeSlots(std::size_t count) {
  while (size() < count) {
    auto chunk = std::make_unique<Chunk>();
    // The size before the push_back is the new chunk's number, so this has to come first.
    chunkStarts_.emplace(chunk->data(), chunks_.size());
    chunks_.push_back(std::move(chunk));
  }
}

UnPacked& TableSlots::operator[](std::size_t index) {
  if (index >= size()) throw RangeError();
  // Index 300 is slot 44 of chunk 1.
  return (*chunks_[index / ChunkSize])[index % ChunkSize];
}

const UnPacked& TableSlots::operator[](std::size_t index) const {
  if (index >= size()) throw RangeError();
  return (*chunks_[index / ChunkSize])[index % ChunkSize];
}

std::optional<std::size_t> TableSlots::IndexOf(const UnPacked* slot) const {
  // The chunk that begins at or before the slot is the only one that can hold it.
  auto after = chunkStarts_.upper_bound(slot);
  if (after == chunkStarts_.begin()) return std::nullopt;
  const auto& [start, chunk] = *std::prev(after);
  // std::less orders pointers into different chunks, which a plain < does not promise.
  if (!std::less<const UnPacked*>()(slot, start + ChunkSize)) return std::nullopt;
  return chunk * ChunkSize + static_cast<std::size_t>(slot - start);
}

UnPacked& SlotAt(AllUnpacked& table, long long index) {
  // Count itself is allowed, so that a new entry can be filled before it is counted.
  if (index < 0 || index > table.Count) throw RangeError();
  table.Files.MakeSlots(static_cast<std::size_t>(index) + 1);
  return table.Files[static_cast<std::size_t>(index)];
}

const UnPacked& SlotAt(const AllUnpacked& table, long long index) {
  if (index < 0 || index > table.Count) throw RangeError();
  return table.Files[static_cast<std::size_t>(index)];
}

std::optional<std::size_t> SlotIndexOf(const AllUnpacked& table, const UnPacked* entry) {
  return table.Files.IndexOf(entry);
}

void IncrementCounter(std::int32_t& counter) {
  if (counter == std::numeric_limits<std::int32_t>::max()) throw OverflowError();
  ++counter;
}

void ResetTable(AllUnpacked& table) {
  table.Count = 0;
  table.Listed = 0;
  table.Fields.clear();
}

void TruncateTable(AllUnpacked& table, std::int32_t count) {
  if (count < 0) count = 0;
  // This runs before Count is lowered, since the old Count marks where the entries end.
  for (std::int32_t i = count; i < table.Count; ++i) table.Files[static_cast<std::size_t>(i)] = UnPacked{};
  if (count < table.Count) table.Count = count;
  if (table.Listed > table.Count) table.Listed = table.Count;
}

std::string TooLargeDefinitionText(std::int64_t size) {
  static_assert(MaxDefinitionFileSize == 16 * 1024 * 1024, "the message gives the limit");
  return "The text is " + GroupedDigits(size) +
         " bytes long, more than the 16 MiB (16,777,216 bytes) that a definition file may hold.";
}

}  // namespace marrowick
