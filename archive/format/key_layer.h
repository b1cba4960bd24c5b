// The file-level obfuscation ("encryption") of version-1 archives: every byte from
// offset 20 on is XORed with a key byte and with the low byte of its own absolute
// offset. The transform is its own inverse, so one call both encodes and decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace marrowick::archive {

class KeyLayer {
 public:
  explicit KeyLayer(std::uint32_t headerKey);

  // The key byte R derived from a header key (full 32-bit formula).
  static std::uint8_t KeyByte(std::uint32_t headerKey);

  // Whether the archive is obfuscated. Decided by the header key, not by R: a key
  // whose R is 0 still carries the position term.
  bool active() const { return active_; }

  // Encodes or decodes bytes that live at absolute archive offset `offset`.
  void Apply(std::span<std::byte> bytes, std::uint64_t offset) const;

 private:
  bool active_;
  std::uint8_t key_;
};

}  // namespace marrowick::archive
