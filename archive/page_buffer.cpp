#include "archive/page_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace marrowick::archive {
namespace {

// A buffer smaller than one huge page cannot hold one.
constexpr std::size_t HugePageWorthy = std::size_t{2} << 20;

}  // namespace

PageBuffer::PageBuffer(std::size_t size) {
  if (size == 0) return;
  void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  // Only advice: where the system offers no huge pages the buffer works as it is.
  if (size >= HugePageWorthy) (void)::madvise(mapped, size, MADV_HUGEPAGE);
  data_ = static_cast<std::byte*>(mapped);
  size_ = size;
  mapped_ = size;
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, mapped_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

PageBuffer::~PageBuffer() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

void PageBuffer::Resize(std::size_t size) { size_ = std::min(size, mapped_); }

}  // namespace marrowick::archive
