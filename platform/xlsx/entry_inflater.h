#pragma once

// Inflating one deflated zip entry with ISA-L's inflate, which takes about a third of zlib's
// time; the entry's CRC and size from the zip directory are checked at its end, as libzip checks
// them. A large part (a big sheet) is inflated on a thread of its own, a few chunks ahead of the
// XML reader, so that the two overlap.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

// What the zip directory says of an entry.
struct DeflatedEntry {
  std::string name;
  uint64_t size = 0;  // inflated
  uint32_t crc = 0;
  uint64_t maxBytes = 0;  // past this many inflated bytes the reading stops
};

// Pulls the entry's compressed bytes; returns how many, 0 at the end. May throw XlsxError.
using CompressedSource = std::function<size_t(char* buffer, size_t capacity)>;

// Entries that inflate to at least this many bytes are inflated ahead on a thread.
inline constexpr uint64_t kInflateAheadBytes = 4u << 20;

// The entry's inflated bytes; throws XlsxError naming the entry when its data is damaged, when it
// does not match the directory's CRC and size, or past maxBytes.
ByteSource inflateEntry(const DeflatedEntry& entry, CompressedSource compressed);

}  // namespace tabrix::xlsx
