#pragma once

// The room of one sheet's rows of cells. Asking the heap for every row of a million-row sheet
// cost a tenth of filling it (the allocator's work and a fault on each fresh page as the rows
// were written); here rows are carved one after another from blocks that grow with the sheet,
// large ones in huge pages, and the room a row lets go of waits, by size, for the next row of
// that size. The blocks go with the sheet.

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include "platform/memory/memory_block.h"

namespace tabrix {

class RowArena final : public std::pmr::memory_resource {
 public:
  // Room is kept in steps of this; a larger request (a row of some hundreds of cells) goes to
  // the heap.
  static constexpr size_t kGrain = 16;
  static constexpr size_t kLargestCarved = 4096;
  // The blocks grow from this, each as large as all before it, up to the largest.
  static constexpr size_t kFirstBlockBytes = size_t{64} << 10;
  static constexpr size_t kLargestBlockBytes = size_t{32} << 20;

  RowArena() = default;
  RowArena(const RowArena&) = delete;
  RowArena& operator=(const RowArena&) = delete;

  // Bytes of the blocks carved from, for measurements.
  size_t blockBytes() const { return blockBytes_; }

 private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* room, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  static size_t sizeClass(size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

  // Room let go of, by size: each holds the next in its first bytes.
  struct FreeRoom {
    FreeRoom* next;
  };
  std::array<FreeRoom*, kLargestCarved / kGrain + 1> free_{};
  std::vector<MemoryBlock> blocks_;
  char* fill_ = nullptr;
  size_t fillLeft_ = 0;
  size_t blockBytes_ = 0;
};

}  // namespace tabrix
