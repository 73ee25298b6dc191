#pragma once

// A block of memory owned by one of a sheet's large stores. A block of a large page or more is
// mapped in whole large pages, aligned to one, and the kernel is asked to back it with huge
// pages: a sheet of a million rows writes hundreds of megabytes once, and with small pages every
// 4 KiB of them costs a fault of its own, which took a tenth of such a run. Smaller blocks come
// from the heap, so that a sheet with a few cells does not hold a large page.

#include <cstddef>

namespace tabrix {

// `bytes` (a large page or more) mapped in whole large pages from a large page boundary, the
// kernel asked to back them with huge pages; throws std::bad_alloc when the system has no room.
// Given back with the same size.
void* mapLargePages(size_t bytes);
void unmapLargePages(void* block, size_t bytes) noexcept;

class MemoryBlock {
 public:
  static constexpr size_t kLargePageBytes = size_t{2} << 20;

  MemoryBlock() = default;
  // Throws std::bad_alloc when the system has no room.
  explicit MemoryBlock(size_t bytes);
  ~MemoryBlock();
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  MemoryBlock(MemoryBlock&& other) noexcept;
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;

  char* data() const { return data_; }
  size_t size() const { return size_; }
  // Whether it is mapped in large pages (else it is from the heap).
  bool mapped() const { return mapped_; }

 private:
  void free() noexcept;

  char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace tabrix
