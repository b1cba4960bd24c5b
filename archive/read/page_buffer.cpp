#include "archive/read/page_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace marrowick::archive {
namespace {

// A buffer smaller than one huge page cannot hold one.
constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

PageBuffer::PageBuffer(std::size_t size) {
  if (size == 0) return;
  // A large buffer is mapped in whole huge pages, which the system then places on a
  // huge-page boundary, so that huge pages can cover all of it; the part past `size`
  // costs address space only, until it is used.
  const std::size_t length = size >= HugePage ? (size + HugePage - 1) / HugePage * HugePage : size;
  void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  // Only advice: where the system offers no huge pages the buffer works as it is.
  if (size >= HugePage) (void)::madvise(mapped, length, MADV_HUGEPAGE);
  data_ = static_cast<std::byte*>(mapped);
  size_ = size;
  mapped_ = length;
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
