/*
 * Keeps each distinct CellStyle once: styles_ holds the styles by index and index_ maps a style
 * back to its index, so intern returns the same index for equal styles and at reads the style
 * back. The constructor stores a default-constructed style at index 0.
 */
#include "platform/memory/style_pool.h"

#include <functional>
#include <string>

#include "platform/host_error.h"

namespace tabrix {

StylePool::StylePool() {
  styles_.emplace_back();
  index_.emplace(styles_.front(), kDefault);
}

size_t StylePool::Hash::operator()(const CellStyle& s) const {
  size_t h = std::hash<std::string>{}(s.numberFormat);
  auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(s.bold);
  mix(static_cast<uint64_t>(s.fontColorIndex));
  mix(static_cast<uint64_t>(s.interiorColorIndex));
  // A present rgb sets bit 32, so an rgb of 0 hashes differently from no rgb.
  mix(s.interiorRgb ? (uint64_t{1} << 32) | *s.interiorRgb : 0);
  mix(static_cast<uint64_t>(s.borderLineStyle));
  mix(static_cast<uint64_t>(s.verticalAlignment));
  mix(s.wrapText);
  return h;
}

uint32_t StylePool::intern(const CellStyle& style) {
  if (styles_[last_] == style) return last_;
  if (auto it = index_.find(style); it != index_.end()) return last_ = it->second;
  if (styles_.size() >= kMaxStyles) throw HostError(host_errors::kApplicationDefined, "異なるセルの書式が多すぎます。");
  auto index = static_cast<uint32_t>(styles_.size());
  styles_.push_back(style);
  index_.emplace(style, index);
  return last_ = index;
}

}  // namespace tabrix
