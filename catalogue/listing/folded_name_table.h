// Values by name, the names compared without regard to ASCII letter case (the folding
// of archive/format/path.h), each name optionally within a scope that is compared the same way
// (a build menu's file path). The row builder looks up every line's name here and the
// mod check every definition's name and value, so a look-up must cost little: an
// open-addressing array of small slots points into the entries, and each name is folded
// once into two 64-bit words that decide equality on their own for names of up to 16
// bytes. The table keeps views of the names and scopes: their text must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/format/path.h"

namespace marrowick {

// A name folded to upper case as two words: its first 8 and its last 8 bytes (they
// overlap for 9 to 15 bytes; a name of at most 8 bytes fills the first word alone).
// Two names of the same length up to 16 bytes are equal without regard to letter case
// exactly when their folded words are equal; longer names also need a full comparison.
struct FoldedName {
  static constexpr std::size_t WordBytes = 8;
  static constexpr std::size_t FullyFolded = 2 * WordBytes;

  FoldedName() = default;
  explicit FoldedName(std::string_view name) : size(name.size()) {
    if (name.size() <= WordBytes) {
      first = archive::AsciiUpperWord(Load(name.data(), name.size()));
    } else {
      first = archive::AsciiUpperWord(Load(name.data(), WordBytes));
      last = archive::AsciiUpperWord(Load(name.data() + name.size() - WordBytes, WordBytes));
    }
  }

  // Every byte of the two words reaches the low bits that pick a slot: names that
  // differ only in their last bytes ("VELU0001", "VELU0002") must not crowd together.
  std::uint64_t Hash() const { return Mix(first ^ (last * 0x9E3779B97F4A7C15ULL) ^ (size * 0xC2B2AE3D27D4EB4FULL)); }

  bool operator==(const FoldedName&) const = default;

  std::size_t size = 0;
  std::uint64_t first = 0;
  std::uint64_t last = 0;

 private:
  // Folds the high half into the low one before the multiplication spreads it upwards.
  static std::uint64_t Mix(std::uint64_t word) {
    word ^= word >> 32;
    word *= 0xD6E8FEB86659FD93ULL;
    return word ^ (word >> 32);
  }

  static std::uint64_t Load(const char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    if (count > 0) std::memcpy(&word, bytes, count);  // an empty name may have no bytes at all
    return word;
  }
};

template <class Value>
class FoldedNameTable {
 public:
  // Room for `names` names before the table grows.
  explicit FoldedNameTable(std::size_t names = 0) {
    entries_.reserve(names);
    Allocate(CapacityFor(names));
  }

  // The value stored under name within scope, and whether this call stored it (as
  // value) because there was none. The pointer holds until the next Emplace.
  std::pair<Value*, bool> Emplace(std::string_view name, const Value& value, std::string_view scope = {}) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const FoldedName folded(name);
    const std::uint64_t hash = HashOf(folded, scope);
    Slot& slot = slots_[SlotOf(folded, hash, name, scope)];
    if (slot.entry != 0) return {&entries_[slot.entry - 1].value, false};
    entries_.push_back({folded, hash, name, scope, value});
    slot = {TagOf(hash), static_cast<std::uint32_t>(entries_.size())};
    if (name.size() < shortest_) shortest_ = name.size();
    if (name.size() > longest_) longest_ = name.size();
    return {&entries_.back().value, true};
  }

  // The value stored under name within scope, or nullptr.
  const Value* Find(std::string_view name, std::string_view scope = {}) const {
    // Most names that the row builder looks up are no key at all: their length often
    // tells so at once.
    if (name.size() < shortest_ || name.size() > longest_) return nullptr;
    const FoldedName folded(name);
    const Slot& slot = slots_[SlotOf(folded, HashOf(folded, scope), name, scope)];
    return slot.entry != 0 ? &entries_[slot.entry - 1].value : nullptr;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  // The names and values in the order stored.
  struct Entry {
    FoldedName folded;
    std::uint64_t hash = 0;
    std::string_view name;
    std::string_view scope;
    Value value{};
  };
  // The open-addressing array holds only a number for each entry and a few bits of its
  // hash, so that a table of thousands of names is small to clear and to search, and a
  // probe reads an entry only when those bits agree.
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t entry = 0;  // 1 + the entry's index; 0 for a free slot
  };

  static std::size_t CapacityFor(std::size_t names) {
    std::size_t capacity = 8;
    while (capacity < 2 * names) capacity *= 2;
    return capacity;
  }

  static std::uint64_t HashOf(const FoldedName& folded, std::string_view scope) {
    const std::uint64_t hash = folded.Hash();
    return scope.empty() ? hash : hash ^ archive::FoldedNameHash(scope, 0);
  }

  // The high bits, which the slot's index (the low bits) does not already tell.
  static std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  // The slot that holds name within scope, or the free slot where it would go.
  std::size_t SlotOf(const FoldedName& folded, std::uint64_t hash, std::string_view name,
                     std::string_view scope) const {
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.entry == 0) return i;
      if (slot.tag != tag) continue;
      const Entry& entry = entries_[slot.entry - 1];
      if (entry.folded == folded && (name.size() <= FoldedName::FullyFolded || archive::NamesEqual(entry.name, name)) &&
          archive::NamesEqual(entry.scope, scope)) {
        return i;
      }
    }
  }

  void Allocate(std::size_t capacity) {
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  void Grow() {
    Allocate(2 * slots_.size());
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      std::size_t i = entries_[e].hash & mask_;
      while (slots_[i].entry != 0) i = (i + 1) & mask_;
      slots_[i] = {TagOf(entries_[e].hash), static_cast<std::uint32_t>(e + 1)};
    }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
  std::size_t shortest_ = std::string_view::npos;
  std::size_t longest_ = 0;
};

}  // namespace marrowick
