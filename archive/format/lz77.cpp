#include "archive/format/lz77.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace marrowick::archive {
namespace {

constexpr std::uint32_t WindowSize = 4096;
constexpr std::uint32_t WindowMask = WindowSize - 1;
constexpr std::uint32_t MinLength = 2;
constexpr std::uint32_t MaxLength = 17;
constexpr std::uint32_t MaxDistance = WindowSize - 1;

// The finder looks for matches of at least three bytes; a two-byte reference saves a
// single flag bit over two literals.
constexpr std::uint32_t MinMatch = 3;
constexpr int HashBits = 14;
constexpr int MaxChain = 48;

std::uint32_t Hash3(const std::byte* p) {
  std::uint32_t v =
      static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]);
  return (v * 2654435761u) >> (32 - HashBits);
}

// How many bytes from a and b agree, up to limit (at most MaxLength): eight at a time
// while eight lie inside the limit, then one at a time.
std::uint32_t MatchLength(const std::byte* a, const std::byte* b, std::uint32_t limit) {
  std::uint32_t length = 0;
  while (length + 8 <= limit) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little)
        return length + static_cast<std::uint32_t>(std::countr_zero(x ^ y)) / 8;
      break;
    }
    length += 8;
  }
  while (length < limit && a[length] == b[length]) ++length;
  return length;
}

}  // namespace

// The window holds the last 4096 bytes written, in cell (p + 1) % 4096 for output
// position p, and starts as zeros. So a reference reads the output itself: cell c holds
// the latest position p before the current one whose cell is c, or 0 where no position
// has filled c yet; a copy that reaches bytes it wrote itself repeats them.
Status Lz77Decode(std::span<const std::byte> in, std::span<std::byte> out) {
  std::byte* const o = out.data();
  std::size_t inPos = 0;
  std::size_t outPos = 0;
  const std::size_t inSize = in.size();
  const std::size_t outSize = out.size();
  for (;;) {
    if (inPos >= inSize) return Error{"LZ77 data ends before its end marker"};
    const auto flags = static_cast<std::uint8_t>(in[inPos++]);
    for (int bit = 0; bit < 8; ++bit) {
      if ((flags >> bit & 1) == 0) {
        if (inPos >= inSize) return Error{"LZ77 data ends inside a literal"};
        if (outPos >= outSize) return Error{"LZ77 data decodes to more than the chunk holds"};
        o[outPos++] = in[inPos++];
        continue;
      }
      if (inSize - inPos < 2) return Error{"LZ77 data ends inside a reference"};
      const std::uint32_t v = static_cast<std::uint32_t>(in[inPos]) | static_cast<std::uint32_t>(in[inPos + 1]) << 8;
      inPos += 2;
      const std::uint32_t source = v >> 4;
      if (source == 0) {
        if (outPos != outSize) return Error{"LZ77 data ends before the chunk is complete"};
        return {};
      }
      const std::uint32_t length = (v & 0x0F) + MinLength;
      if (outSize - outPos < length) return Error{"LZ77 data decodes to more than the chunk holds"};
      // How far back the cell's byte lies: 1 to 4096.
      const std::size_t distance =
          ((outPos + 1 - source) & WindowMask) == 0 ? WindowSize : (outPos + 1 - source) & WindowMask;
      if (distance >= length && distance <= outPos) {
        std::memcpy(o + outPos, o + outPos - distance, length);
      } else {
        for (std::uint32_t i = 0; i < length; ++i) {
          o[outPos + i] = outPos + i >= distance ? o[outPos + i - distance] : std::byte{0};
        }
      }
      outPos += length;
    }
  }
}

Lz77Encoder::Lz77Encoder() : head_(std::size_t{1} << HashBits, -1) {}

Lz77Encoder::Match Lz77Encoder::FindMatch(std::span<const std::byte> in, std::size_t position) const {
  Match best;
  if (in.size() - position < MinMatch) return best;
  const std::uint32_t limit = static_cast<std::uint32_t>(std::min<std::size_t>(MaxLength, in.size() - position));
  const std::byte* current = in.data() + position;
  std::int32_t candidate = head_[Hash3(current)];
  for (int chain = 0; candidate >= 0 && chain < MaxChain; ++chain, candidate = previous_[candidate]) {
    const auto q = static_cast<std::size_t>(candidate);
    if (position - q > MaxDistance) break;
    // Output position q lives in window cell q + 1; cell 0 cannot be named because
    // a reference to it is the end marker.
    if (((q + 1) & WindowMask) == 0) continue;
    const std::byte* source = in.data() + q;
    if (source[best.length] != current[best.length]) continue;
    const std::uint32_t length = MatchLength(source, current, limit);
    if (length > best.length) {
      best = {length, static_cast<std::uint32_t>(q)};
      if (length == limit) break;
    }
  }
  if (best.length < MinMatch) best.length = 0;
  return best;
}

void Lz77Encoder::Insert(std::span<const std::byte> in, std::size_t position) {
  if (in.size() - position < MinMatch) return;
  std::int32_t& slot = head_[Hash3(in.data() + position)];
  previous_[position] = slot;
  slot = static_cast<std::int32_t>(position);
}

void Lz77Encoder::Encode(std::span<const std::byte> in, std::vector<std::byte>& out) {
  if (!headEmpty_) std::fill(head_.begin(), head_.end(), -1);
  headEmpty_ = false;  // until this input's slots are emptied again, even if it throws
  previous_.assign(in.size(), -1);

  std::size_t flagPosition = 0;
  int itemsInGroup = 8;  // forces a flag byte before the first item
  auto beginItem = [&](bool reference) {
    if (itemsInGroup == 8) {
      flagPosition = out.size();
      out.push_back(std::byte{0});
      itemsInGroup = 0;
    }
    if (reference) out[flagPosition] |= static_cast<std::byte>(1u << itemsInGroup);
    ++itemsInGroup;
  };

  out.reserve(out.size() + in.size() + in.size() / 8 + 4);
  std::size_t position = 0;
  Match pending;
  bool havePending = false;
  while (position < in.size()) {
    Match match = havePending ? pending : FindMatch(in, position);
    havePending = false;
    Insert(in, position);
    if (match.length != 0 && match.length < MaxLength && position + 1 < in.size()) {
      // Lazy step: a longer match one byte later is worth a literal now.
      pending = FindMatch(in, position + 1);
      if (pending.length > match.length) {
        havePending = true;
        match.length = 0;
      }
    }
    if (match.length == 0) {
      beginItem(false);
      out.push_back(in[position]);
      ++position;
      continue;
    }
    beginItem(true);
    const std::uint32_t v = ((match.source + 1) & WindowMask) << 4 | (match.length - MinLength);
    out.push_back(static_cast<std::byte>(v));
    out.push_back(static_cast<std::byte>(v >> 8));
    for (std::uint32_t i = 1; i < match.length; ++i) Insert(in, position + i);
    position += match.length;
  }
  beginItem(true);
  out.push_back(std::byte{0});
  out.push_back(std::byte{0});

  if (in.size() < head_.size()) {
    for (std::size_t p = 0; p + MinMatch <= in.size(); ++p) head_[Hash3(in.data() + p)] = -1;
    headEmpty_ = true;
  }
}

}  // namespace marrowick::archive
