#pragma once

// The longer texts of one sheet, each kept once however many cells hold it. Their bytes are
// appended into large chunks instead of being allocated one by one: a text costs its bytes, a
// 16-byte entry and a slot or two of the index, where a string of its own cost some 90 bytes
// more (its header, the heap block's header and rounding, a hash and a deque slot).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/memory/memory_block.h"

namespace tabrix {

class LongTextPool {
 public:
  // Chunks grow from a few kilobytes (a sheet with a handful of long texts stays small) to this,
  // one large page; a text above a quarter of it gets a chunk of its own, so a chunk never wastes
  // more than a quarter of its bytes at its end.
  static constexpr size_t kChunkBytes = MemoryBlock::kLargePageBytes;
  static constexpr size_t kFirstChunkBytes = 4096;

  LongTextPool() = default;
  // Entries point into the chunks: a copy would point into the original.
  LongTextPool(const LongTextPool&) = delete;
  LongTextPool& operator=(const LongTextPool&) = delete;
  LongTextPool(LongTextPool&&) = default;
  LongTextPool& operator=(LongTextPool&&) = default;

  // The number of the text, kept now or found among those kept; one more cell holds it.
  uint32_t keep(std::string_view text) { return keep(text, hashOf(text)); }
  // The same for a text whose hashOf() is known.
  uint32_t keep(std::string_view text, uint32_t hash);

  // The hash the index files a text under.
  static uint32_t hashOf(std::string_view text);
  // Starts loading the slot of the index where a text of this hash is looked up. The slot lies
  // at a random place of an index of megabytes, and waiting for it was most of the cost of
  // keeping a text: a block write asks for the slots of the texts a few cells ahead, so that
  // each keep() finds its slot loaded.
  void prefetch(uint32_t hash) const {
    if (indexSlots_ != 0) __builtin_prefetch(slotArray() + (hash & (indexSlots_ - 1)));
  }
  // One cell fewer holds the text; it goes when none does.
  void release(uint32_t id);
  std::string_view text(uint32_t id) const {
    const Entry& kept = entry(id);
    return {kept.data, kept.length};
  }
  uint32_t holders(uint32_t id) const { return entry(id).cells; }

  // Bytes of the texts held, each counted once.
  size_t bytes() const { return liveBytes_; }
  // Bytes the chunks take, holes of released texts included.
  size_t chunkBytes() const { return chunkBytes_; }

 private:
  // A text's place, or, while free, the next free entry (1 + its number, 0 at the end) in
  // `length`.
  struct Entry {
    const char* data = nullptr;
    uint32_t length = 0;
    uint32_t cells = 0;  // holding it; none for a free entry
  };
  static_assert(sizeof(Entry) == 16, "an entry should stay at 16 bytes");
  static constexpr uint32_t kPageShift = 10;
  static constexpr uint32_t kPageEntries = uint32_t{1} << kPageShift;

  Entry& entry(uint32_t id) { return pages_[id >> kPageShift][id & (kPageEntries - 1)]; }
  const Entry& entry(uint32_t id) const { return pages_[id >> kPageShift][id & (kPageEntries - 1)]; }
  uint32_t newEntry();
  // Copies the bytes into the chunk being filled, or into a new one.
  const char* store(std::string_view text);
  // Copies the texts held into new chunks, leaving out the holes of those released.
  void compact();
  void clear();

  // The slot of the index holding the text, or the empty slot where it would go.
  size_t findSlot(std::string_view text, uint32_t hash) const;
  void growIndex();

  // Entries in pages that never move: growing never copies them, nor needs twice their room.
  // The pages are carved from blocks that grow with the pool, so that the entries of millions
  // of texts lie in large pages: a text read or found at random then costs no page walk.
  std::vector<Entry*> pages_;
  std::vector<MemoryBlock> entryBlocks_;
  size_t entryBlockLeft_ = 0;  // pages' room left in the last block
  uint32_t entryCount_ = 0;
  uint32_t freeHead_ = 0;  // 1 + the first free entry, 0 when none is
  size_t liveCount_ = 0;

  std::vector<MemoryBlock> chunks_;
  char* fill_ = nullptr;  // the free end of the chunk being filled
  size_t fillLeft_ = 0;
  size_t chunkBytes_ = 0;
  size_t liveBytes_ = 0;
  size_t releasedBytes_ = 0;  // of texts released since the chunks were last rebuilt

  // The texts by content, by open addressing: a slot holds 1 + the text's number in its low half
  // and its 32-bit hash in the other (0 is an empty slot, kRemovedSlot one whose text went). The
  // hash picks the slot too, so the index grows without reading a text again, and a search
  // rarely compares a text that is not the one it seeks.
  static constexpr uint64_t kRemovedSlot = UINT64_MAX;
  // In a block of its own, which for a large sheet is mapped in large pages: every search looks
  // at a slot picked at random.
  MemoryBlock index_;
  size_t indexSlots_ = 0;
  size_t indexUsed_ = 0;  // slots not empty (removed ones included)
  uint64_t* slotArray() const { return reinterpret_cast<uint64_t*>(index_.data()); }
};

}  // namespace tabrix
