/*
 * Copies recorded attribute pairs into the open start tag, leaving out the excluded names, and
 * grows the writer's one buffer when markup needs more room than is left.
 */
#include "platform/xlsx/xml_writer.h"

#include <algorithm>

namespace tabrix::xlsx {

XmlWriter& XmlWriter::keptAttributes(std::string_view attributes, std::initializer_list<std::string_view> except) {
  size_t at = 0;
  while (at < attributes.size()) {
    size_t eq = attributes.find("=\"", at);
    if (eq == std::string_view::npos) break;
    size_t close = attributes.find('"', eq + 2);
    if (close == std::string_view::npos) break;
    // A name runs from just past the previous closing quote up to `="`, so its leading space is
    // stripped before comparing.
    std::string_view name = attributes.substr(at, eq - at);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    bool excepted = false;
    for (std::string_view e : except) excepted = excepted || name == e;
    if (!excepted) put(attributes.substr(at, close + 1 - at));
    at = close + 1;
  }
  return *this;
}

void XmlWriter::grow(size_t bytes) { buffer_.resize(std::max({buffer_.size() * 2, length_ + bytes, size_t{256}})); }

}  // namespace tabrix::xlsx
