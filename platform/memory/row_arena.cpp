#include "platform/memory/row_arena.h"

#include <algorithm>
#include <new>

namespace tabrix {

void* RowArena::do_allocate(size_t bytes, size_t alignment) {
  // The list of a million rows is written whole as it grows: in large pages it costs a fault
  // every 2 MiB instead of every 4 KiB.
  if (bytes >= MemoryBlock::kLargePageBytes && alignment <= MemoryBlock::kLargePageBytes) return mapLargePages(bytes);
  if (bytes > kLargestCarved || alignment > kGrain) return ::operator new(bytes, std::align_val_t(alignment));
  const size_t sizeClass = this->sizeClass(std::max<size_t>(bytes, 1));
  if (FreeRoom* room = free_[sizeClass]) {
    free_[sizeClass] = room->next;
    return room;
  }
  const size_t size = sizeClass * kGrain;
  if (size > fillLeft_) {
    // What is left of the block being filled is less than one row: it stays unused.
    const size_t blockSize = std::clamp(blockBytes_, kFirstBlockBytes, kLargestBlockBytes);
    MemoryBlock& block = blocks_.emplace_back(blockSize);
    fill_ = block.data();
    fillLeft_ = block.size();
    blockBytes_ += block.size();
  }
  char* room = fill_;
  fill_ += size;
  fillLeft_ -= size;
  return room;
}

void RowArena::do_deallocate(void* room, size_t bytes, size_t alignment) {
  if (bytes >= MemoryBlock::kLargePageBytes && alignment <= MemoryBlock::kLargePageBytes) {
    unmapLargePages(room, bytes);
    return;
  }
  if (bytes > kLargestCarved || alignment > kGrain) {
    // The unsized form: clang does not declare the sized one unless sized deallocation is on.
    ::operator delete(room, std::align_val_t(alignment));
    return;
  }
  const size_t sizeClass = this->sizeClass(std::max<size_t>(bytes, 1));
  auto* freed = static_cast<FreeRoom*>(room);
  freed->next = free_[sizeClass];
  free_[sizeClass] = freed;
}

}  // namespace tabrix
