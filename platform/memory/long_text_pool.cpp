#include "platform/memory/long_text_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tabrix {

namespace {

uint32_t hashOfSlot(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
uint32_t idOfSlot(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
uint64_t slotOf(uint32_t hash, uint32_t id) { return (static_cast<uint64_t>(hash) << 32) | (id + uint64_t{1}); }

}  // namespace

uint32_t LongTextPool::hashOf(std::string_view text) {
  const uint64_t hash = std::hash<std::string_view>{}(text);
  return static_cast<uint32_t>(hash >> 32) ^ static_cast<uint32_t>(hash);
}

uint32_t LongTextPool::keep(std::string_view text, uint32_t hash) {
  if (text.size() > UINT32_MAX) throw std::length_error("text too long for a cell");
  // At most three quarters of the slots in use, so that every search ends at an empty one.
  if ((indexUsed_ + 1) * 4 > indexSlots_ * 3) growIndex();
  const size_t slot = findSlot(text, hash);
  const uint64_t found = slotArray()[slot];
  if (found != 0 && found != kRemovedSlot) {
    ++entry(idOfSlot(found)).cells;
    return idOfSlot(found);
  }
  const uint32_t id = newEntry();
  Entry& kept = entry(id);
  kept.data = store(text);
  kept.length = static_cast<uint32_t>(text.size());
  kept.cells = 1;
  liveBytes_ += text.size();
  ++liveCount_;
  if (found == 0) ++indexUsed_;
  slotArray()[slot] = slotOf(hash, id);
  return id;
}

void LongTextPool::release(uint32_t id) {
  Entry& kept = entry(id);
  if (--kept.cells != 0) return;
  const std::string_view text(kept.data, kept.length);
  slotArray()[findSlot(text, hashOf(text))] = kRemovedSlot;
  liveBytes_ -= text.size();
  releasedBytes_ += text.size();
  --liveCount_;
  kept.data = nullptr;
  kept.length = freeHead_;
  freeHead_ = id + 1;
  if (liveCount_ == 0) {
    clear();
  } else if (chunkBytes_ > kChunkBytes && releasedBytes_ > liveBytes_) {
    // More than half of what the texts took is holes. Copying what is left costs no more than
    // the texts released since the last copy: each released byte pays for one byte copied.
    compact();
  }
}

uint32_t LongTextPool::newEntry() {
  if (freeHead_ != 0) {
    const uint32_t id = freeHead_ - 1;
    freeHead_ = entry(id).length;
    return id;
  }
  if (entryCount_ == UINT32_MAX - 1) throw std::length_error("too many long texts in one sheet");
  if (entryCount_ == pages_.size() * kPageEntries) {
    constexpr size_t kPageBytes = sizeof(Entry) * kPageEntries;
    if (entryBlockLeft_ == 0) {
      // Each block as large as all before it, up to 32 MiB.
      const size_t bytes = std::clamp(pages_.size() * kPageBytes, kPageBytes, size_t{32} << 20);
      entryBlocks_.emplace_back(bytes);
      entryBlockLeft_ = bytes / kPageBytes;
    }
    Entry* page = reinterpret_cast<Entry*>(entryBlocks_.back().data()) + (entryBlocks_.back().size() / kPageBytes - entryBlockLeft_) * kPageEntries;
    std::uninitialized_value_construct_n(page, kPageEntries);
    pages_.push_back(page);
    --entryBlockLeft_;
  }
  return entryCount_++;
}

const char* LongTextPool::store(std::string_view text) {
  if (text.size() > fillLeft_) {
    if (text.size() > kChunkBytes / 4) {
      // Its own chunk: the one being filled keeps its room for the texts to come.
      char* own = chunks_.emplace_back(text.size()).data();
      chunkBytes_ += text.size();
      std::memcpy(own, text.data(), text.size());
      return own;
    }
    // Each chunk as large as all before it, up to the full size, and at least as large as the text.
    const size_t size = std::max(std::bit_ceil(text.size()), std::clamp(chunkBytes_, kFirstChunkBytes, kChunkBytes));
    fill_ = chunks_.emplace_back(size).data();
    fillLeft_ = size;
    chunkBytes_ += size;
  }
  char* at = fill_;
  std::memcpy(at, text.data(), text.size());
  fill_ += text.size();
  fillLeft_ -= text.size();
  return at;
}

void LongTextPool::compact() {
  std::vector<MemoryBlock> old;
  old.swap(chunks_);
  fill_ = nullptr;
  fillLeft_ = 0;
  chunkBytes_ = 0;
  releasedBytes_ = 0;
  for (uint32_t id = 0; id < entryCount_; ++id) {
    Entry& kept = entry(id);
    if (kept.cells != 0) kept.data = store({kept.data, kept.length});
  }
}

void LongTextPool::clear() {
  // No cell holds a long text any more: everything goes, the entries and the index too.
  *this = LongTextPool();
}

size_t LongTextPool::findSlot(std::string_view text, uint32_t hash) const {
  const uint64_t* index = slotArray();
  const size_t mask = indexSlots_ - 1;
  size_t removed = SIZE_MAX;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint64_t at = index[slot];
    if (at == 0) return removed != SIZE_MAX ? removed : slot;
    if (at == kRemovedSlot) {
      if (removed == SIZE_MAX) removed = slot;
      continue;
    }
    if (hashOfSlot(at) != hash) continue;
    const Entry& kept = entry(idOfSlot(at));
    if (kept.length == text.size() && std::memcmp(kept.data, text.data(), text.size()) == 0) return slot;
  }
}

void LongTextPool::growIndex() {
  size_t size = 64;
  while (size < liveCount_ * 2 + 2) size *= 2;
  MemoryBlock old(size * sizeof(uint64_t));
  // A mapped block comes zeroed; one from the heap does not.
  if (!old.mapped()) std::memset(old.data(), 0, old.size());
  std::swap(old, index_);
  const size_t oldSlots = std::exchange(indexSlots_, size);
  const auto* from = reinterpret_cast<const uint64_t*>(old.data());
  uint64_t* index = slotArray();
  const size_t mask = size - 1;
  for (size_t i = 0; i < oldSlots; ++i) {
    const uint64_t at = from[i];
    if (at == 0 || at == kRemovedSlot) continue;
    size_t slot = hashOfSlot(at) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = at;
  }
  indexUsed_ = liveCount_;
}

}  // namespace tabrix
