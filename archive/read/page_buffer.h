// Memory for a large file that the archive operations decode: pages mapped for this
// buffer alone, which the process does not zero-fill (the system hands them out zeroed
// once), and, for a buffer of several MiB, asked for in huge pages, so that filling it
// takes one page fault for every 2 MiB rather than one for every 4 KiB.
#pragma once

#include <cstddef>
#include <span>

namespace marrowick::archive {

class PageBuffer {
 public:
  PageBuffer() = default;
  // Maps `size` bytes; throws std::bad_alloc when the system has no memory for them.
  explicit PageBuffer(std::size_t size);
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  std::span<std::byte> bytes() { return {data_, size_}; }
  std::span<const std::byte> bytes() const { return {data_, size_}; }

  // Bytes mapped: the largest size the buffer can take without a new mapping.
  std::size_t capacity() const { return mapped_; }

  // Makes the first `size` bytes (no more than the capacity) the buffer's content.
  void Resize(std::size_t size);

 private:
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;    // bytes of content
  std::size_t mapped_ = 0;  // bytes mapped
};

}  // namespace marrowick::archive
