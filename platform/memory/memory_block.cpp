#include "platform/memory/memory_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace tabrix {

namespace {
size_t wholeLargePages(size_t bytes) {
  return (bytes + MemoryBlock::kLargePageBytes - 1) / MemoryBlock::kLargePageBytes * MemoryBlock::kLargePageBytes;
}
}  // namespace

void* mapLargePages(size_t bytes) {
  constexpr size_t kPage = MemoryBlock::kLargePageBytes;
  // Mapped one large page longer than needed, so that the block can start on a large page; the
  // parts before and after it are given back at once.
  const size_t rounded = wholeLargePages(bytes);
  void* mapping = mmap(nullptr, rounded + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<char*>(mapping);
  const auto address = reinterpret_cast<uintptr_t>(raw);
  char* start = raw + ((kPage - address % kPage) % kPage);
  if (start != raw) munmap(raw, static_cast<size_t>(start - raw));
  const size_t after = static_cast<size_t>(raw + rounded + kPage - (start + rounded));
  if (after != 0) munmap(start + rounded, after);
  // Only a hint: without huge pages the block works the same, with small pages.
  madvise(start, rounded, MADV_HUGEPAGE);
  return start;
}

void unmapLargePages(void* block, size_t bytes) noexcept { munmap(block, wholeLargePages(bytes)); }

MemoryBlock::MemoryBlock(size_t bytes) : size_(bytes), mapped_(bytes >= kLargePageBytes) {
  data_ = static_cast<char*>(mapped_ ? mapLargePages(bytes) : ::operator new(bytes));
}

MemoryBlock::~MemoryBlock() { free(); }

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void MemoryBlock::free() noexcept {
  if (!data_) return;
  if (mapped_) {
    unmapLargePages(data_, size_);
  } else {
    ::operator delete(data_);
  }
  data_ = nullptr;
}

}  // namespace tabrix
