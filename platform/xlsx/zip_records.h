#pragma once

// The byte layout of the records a zip file is made of, as the writer puts them: a local header
// before each entry's data, a data descriptor after it (the sizes and CRC are known only once the
// data is written), the central directory and its end records. ZIP64 fields appear only where a
// size or an offset needs them.

#include <cstdint>
#include <ctime>
#include <string>

namespace tabrix::xlsx::zipfmt {

// Sizes and offsets up to this stay in the classic 32-bit fields.
inline constexpr uint64_t kClassicLimit = 0xFFFFFFFFu;

// A written entry, as its central directory record tells it.
struct EntryRecord {
  std::string name;     // UTF-8
  uint64_t offset = 0;  // of its local header
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint32_t crc = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
};

// The modification time fields, in local time (zip keeps no zone); clamped to 1980, the earliest
// the fields hold.
void dosDateTime(std::time_t when, uint16_t& dosTime, uint16_t& dosDate);

// The header before a deflated entry whose sizes and CRC follow its data.
std::string localHeader(const EntryRecord& entry);
// The data descriptor after the entry's data; sizes from `zip64From` on take 8 bytes each.
std::string dataDescriptor(const EntryRecord& entry, uint64_t zip64From);
// The entry's central directory record.
std::string centralRecord(const EntryRecord& entry, uint64_t zip64From);
// The records that close the archive, with the ZIP64 ones first when the directory's place, size
// or count needs them.
std::string endRecords(uint64_t entries, uint64_t directoryOffset, uint64_t directorySize, uint64_t zip64From);

}  // namespace tabrix::xlsx::zipfmt
