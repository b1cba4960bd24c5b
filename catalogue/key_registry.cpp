/*
 * Numbers distinct names from 0 in order of first use, and keeps values under those numbers in one
 * shared text that items index by start and length.
 */
#include "catalogue/key_registry.h"

#include "store/errors.h"

namespace marrowick {

KeyNumber KeyRegistry::Intern(std::string_view name) {
  if (const KeyNumber* known = numbers_.Find(name)) return *known;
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

// Items are scanned in the order they were added, so when a key was added twice the first value
// wins.
std::optional<std::string_view> KeyValues::Find(KeyNumber key) const {
  for (const Item& item : items_) {
    if (item.Key == key) return ValueOf(item);
  }
  return std::nullopt;
}

void KeyValues::Clear() {
  text_.clear();
  items_.clear();
}

void KeyValues::Reserve(std::size_t items, std::size_t bytes) {
  items_.reserve(items);
  text_.reserve(bytes);
}

void KeyValues::Add(KeyNumber key, std::string_view value) {
  // A definition file holds at most 16 MiB, so its values' bytes fit 32 bits.
  items_.push_back({key, static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(value.size())});
  // Appended only after the item is recorded, since the item's start is the text's size before
  // this: "ab" then "cde" start at 0 and 2.
  text_.append(value);
}

}  // namespace marrowick
