#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/cell_types.h"

namespace tabrix {

// Every distinct CellStyle of a sheet once; cells hold the small index. Index 0 is the default style.
class StylePool {
 public:
  static constexpr uint32_t kDefault = 0;
  // Cells keep the index in 24 bits.
  static constexpr uint32_t kMaxStyles = 1u << 24;

  StylePool();

  uint32_t intern(const CellStyle& style);
  const CellStyle& at(uint32_t index) const { return styles_[index]; }
  size_t size() const { return styles_.size(); }

 private:
  struct Hash {
    size_t operator()(const CellStyle& style) const;
  };
  std::vector<CellStyle> styles_;
  std::unordered_map<CellStyle, uint32_t, Hash> index_;
  // Neighbouring cells mostly share their style: the last one found is compared before hashing.
  uint32_t last_ = kDefault;
};

}  // namespace tabrix
