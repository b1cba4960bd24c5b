/*
 * Gives names numbers and packs one row's values into a single block, the items first and the text
 * after them. An item stores where its value begins counted from the start of the text, not an
 * address, so the block can change owner without its items being touched. Assign builds each
 * block, and copying goes through it too.
 */
#include "catalogue/listing/key_registry.h"

#include <cstring>
#include <new>
#include <vector>

#include "store/tables/errors.h"

namespace marrowick {

KeyNumber KeyRegistry::Intern(std::string_view name) {
  if (const KeyNumber* known = numbers_.Find(name)) return *known;
  // The name is stored before it is entered in the table, because the table's key has to view the
  // lasting copy, not the caller's bytes. With two names held, a new one gets number 2.
  names_.emplace_back(name);
  const auto number = static_cast<KeyNumber>(names_.size() - 1);
  numbers_.Emplace(names_.back(), number);
  return number;
}

std::optional<KeyNumber> KeyRegistry::Find(std::string_view name) const {
  const KeyNumber* known = numbers_.Find(name);
  return known != nullptr ? std::optional<KeyNumber>(*known) : std::nullopt;
}

const std::string& KeyRegistry::Name(KeyNumber key) const {
  if (key >= names_.size()) throw RangeError();
  return names_[key];
}

KeyValues::KeyValues(const KeyValues& other) { *this = other; }

KeyValues& KeyValues::operator=(const KeyValues& other) {
  if (this == &other) return *this;
  // These views point into other's block, which stays untouched until Assign has copied the bytes.
  std::vector<std::pair<KeyNumber, std::string_view>> values;
  values.reserve(other.count_);
  for (const Item& item : other.Items()) values.emplace_back(item.Key, other.ValueOf(item));
  Assign(values);
  return *this;
}

KeyValues::Item* KeyValues::ItemsBegin() const {
  return block_ != nullptr ? std::launder(reinterpret_cast<Item*>(block_.get())) : nullptr;
}

// Two items of 12 bytes each put the text at byte 24.
const char* KeyValues::Text() const { return reinterpret_cast<const char*>(block_.get() + count_ * sizeof(Item)); }

std::optional<std::string_view> KeyValues::Find(KeyNumber key) const {
  for (const Item& item : Items()) {
    if (item.Key == key) return ValueOf(item);
  }
  return std::nullopt;
}

void KeyValues::Assign(std::span<const std::pair<KeyNumber, std::string_view>> values) {
  // A definition file holds at most 16 MiB, so its values' bytes fit 32 bits.
  std::size_t bytes = 0;
  for (const auto& value : values) bytes += value.second.size();
  const std::size_t itemBytes = values.size() * sizeof(Item);
  std::unique_ptr<std::byte[]> block =
      values.empty() ? nullptr : std::make_unique_for_overwrite<std::byte[]>(itemBytes + bytes);
  std::byte* text = block.get() + itemBytes;
  std::size_t at = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto& [key, value] = values[i];
    // The values "ab" and "cde" get Begin 0 and 2, with Size 2 and 3.
    new (block.get() + i * sizeof(Item))
        Item{key, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(value.size())};
    if (!value.empty()) std::memcpy(text + at, value.data(), value.size());
    at += value.size();
  }
  // The old block goes only now, so values may view this object's own text, and a failed
  // allocation above leaves the old values in place.
  block_ = std::move(block);
  count_ = static_cast<std::uint32_t>(values.size());
}

}  // namespace marrowick
