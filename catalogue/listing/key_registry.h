// The keys of a listing's definitions beyond the table's own columns. Each key is
// numbered in the order it was first seen and spelled as it was spelled then; a key in
// another letter case is the same key. A row keeps the values of its own such keys,
// by number, in a KeyValues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/listing/folded_name_table.h"

namespace marrowick {

using KeyNumber = std::uint32_t;

class KeyRegistry {
 public:
  KeyRegistry() = default;
  KeyRegistry(const KeyRegistry&) = delete;
  KeyRegistry& operator=(const KeyRegistry&) = delete;

  // The number of name, letter case ignored; a name not seen before gets the next
  // number and keeps the spelling given.
  KeyNumber Intern(std::string_view name);
  // The number of name, letter case ignored, when it was seen.
  std::optional<KeyNumber> Find(std::string_view name) const;
  // The key's name as first seen; a number never given is a RangeError.
  const std::string& Name(KeyNumber key) const;
  std::size_t Size() const { return names_.size(); }

 private:
  std::deque<std::string> names_;  // never move, so the table can view them
  FoldedNameTable<KeyNumber> numbers_;
};

// The values of one row's keys beyond its table's columns, each under its number in a
// registry, in the order the definition gives them; one value a key (the first). They
// are kept in one block of memory, since every row has them.
class KeyValues {
 public:
  struct Item {
    KeyNumber Key = 0;
    std::uint32_t Begin = 0;  // the value's bytes in the text kept for all of them
    std::uint32_t Size = 0;
  };

  KeyValues() = default;
  KeyValues(const KeyValues& other);
  KeyValues& operator=(const KeyValues& other);
  KeyValues(KeyValues&&) noexcept = default;
  KeyValues& operator=(KeyValues&&) noexcept = default;

  // The value of key, or nothing when the row does not hold it.
  std::optional<std::string_view> Find(KeyNumber key) const;
  std::span<const Item> Items() const { return {ItemsBegin(), count_}; }
  std::string_view ValueOf(const Item& item) const { return std::string_view(Text() + item.Begin, item.Size); }
  bool Empty() const { return count_ == 0; }

  // The values given, in order, in place of any held before.
  void Assign(std::span<const std::pair<KeyNumber, std::string_view>> values);
  // Gives each item the number that numberOf gives its own (another registry's).
  template <typename NumberOf>
  void Renumber(NumberOf numberOf) {
    for (Item* item = ItemsBegin(); item != ItemsBegin() + count_; ++item) item->Key = numberOf(item->Key);
  }

 private:
  Item* ItemsBegin() const;
  const char* Text() const;

  // The items, then the values' bytes.
  std::unique_ptr<std::byte[]> block_;
  std::uint32_t count_ = 0;
};

}  // namespace marrowick
