#include "platform/memory/memory_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace tabrix {

MemoryBlock::MemoryBlock(size_t bytes) : size_(bytes) {
  if (bytes < kLargePageBytes) {
    data_ = static_cast<char*>(::operator new(bytes));
    return;
  }
  // Mapped one large page longer than needed, so that the block can start on a large page; the
  // parts before and after it are given back at once.
  const size_t rounded = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
  void* mapping = mmap(nullptr, rounded + kLargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  auto* raw = static_cast<char*>(mapping);
  const auto address = reinterpret_cast<uintptr_t>(raw);
  char* start = raw + ((kLargePageBytes - address % kLargePageBytes) % kLargePageBytes);
  if (start != raw) munmap(raw, static_cast<size_t>(start - raw));
  const size_t after = static_cast<size_t>(raw + rounded + kLargePageBytes - (start + rounded));
  if (after != 0) munmap(start + rounded, after);
  // Only a hint: without huge pages the block works the same, with small pages.
  madvise(start, rounded, MADV_HUGEPAGE);
  data_ = start;
  mappedBytes_ = rounded;
  mapped_ = true;
}

MemoryBlock::~MemoryBlock() { free(); }

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void MemoryBlock::free() noexcept {
  if (!data_) return;
  if (mapped_) {
    munmap(data_, mappedBytes_);
  } else {
    ::operator delete(data_);
  }
  data_ = nullptr;
}

}  // namespace tabrix
