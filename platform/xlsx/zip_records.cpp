/*
 * Builds the little-endian records a writer puts around each deflated part: a local header before
 * the data, a data descriptor after it, a central directory record per entry, and the end records.
 * Every entry is flagged as having a descriptor, so its local header holds zeros for CRC and
 * sizes. One threshold, zip64From, decides which values go to ZIP64 fields, and the same threshold
 * must reach every call so the records agree.
 */
#include "platform/xlsx/zip_records.h"

#include <algorithm>

namespace tabrix::xlsx::zipfmt {

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kDescriptor = 0x08074b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kZip64End = 0x06064b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr uint32_t kEnd = 0x06054b50;
constexpr uint16_t kZip64Extra = 0x0001;

constexpr uint16_t kFlagDescriptor = 1u << 3;  // sizes and CRC after the data
constexpr uint16_t kFlagUtf8 = 1u << 11;       // names in UTF-8
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kVersionDeflate = 20;  // 2.0: deflate and data descriptors
constexpr uint16_t kVersionZip64 = 45;    // 4.5: ZIP64 records
constexpr uint16_t kMadeOnUnix = 3u << 8;
constexpr uint32_t kRegularFileMode = 0100644u << 16;  // a plain file, rw-r--r--

void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put64(std::string& out, uint64_t v) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A value at or past the threshold is written as 0xFFFFFFFF, the sign that its real value sits in
// a ZIP64 field.
uint32_t classic(uint64_t value, uint64_t zip64From) {
  return value >= zip64From ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

uint16_t nameLength(const std::string& name) { return static_cast<uint16_t>(name.size()); }

}  // namespace

// Packs local time into the MS-DOS fields: hour<<11 | minute<<5 | second/2, and (year-1980)<<9 |
// month<<5 | day. Years before 1980 become its first day at midnight, the year is capped at 2107
// as the 7-bit field holds, and a leap second counts as 59. E.g. 14:30:46 gives 28672 + 960 + 23 =
// 29655.
void dosDateTime(std::time_t when, uint16_t& dosTime, uint16_t& dosDate) {
  std::tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {
    local.tm_year = 80;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
  }
  local.tm_year = std::min(local.tm_year, 80 + 127);
  dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (std::min(local.tm_sec, 59) / 2));
  dosDate = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

std::string localHeader(const EntryRecord& entry) {
  std::string out;
  put32(out, kLocalHeader);
  put16(out, kVersionDeflate);
  put16(out, kFlagDescriptor | kFlagUtf8);
  put16(out, kDeflated);
  put16(out, entry.dosTime);
  put16(out, entry.dosDate);
  put32(out, 0);  // CRC, compressed and inflated sizes: in the data descriptor
  put32(out, 0);
  put32(out, 0);
  put16(out, nameLength(entry.name));
  put16(out, 0);
  out += entry.name;
  return out;
}

// Both sizes take 8 bytes once either reaches the threshold, the descriptor form for a ZIP64
// entry; otherwise both take 4.
std::string dataDescriptor(const EntryRecord& entry, uint64_t zip64From) {
  std::string out;
  put32(out, kDescriptor);
  put32(out, entry.crc);
  if (entry.compressedSize >= zip64From || entry.size >= zip64From) {
    put64(out, entry.compressedSize);
    put64(out, entry.size);
  } else {
    put32(out, static_cast<uint32_t>(entry.compressedSize));
    put32(out, static_cast<uint32_t>(entry.size));
  }
  return out;
}

std::string centralRecord(const EntryRecord& entry, uint64_t zip64From) {
  // The ZIP64 extra field holds, in this order, those of the three values too large for their
  // classic field (which then says 0xFFFFFFFF).
  std::string extra;
  // Each value appears only when it reaches the threshold, in this fixed order; e.g. with a 4 GiB
  // threshold, size 5 GiB, compressed 1 GiB and offset 2 GiB put only the size there, a data
  // length of 8.
  for (uint64_t value : {entry.size, entry.compressedSize, entry.offset}) {
    if (value >= zip64From) put64(extra, value);
  }
  if (!extra.empty()) {
    std::string field;
    put16(field, kZip64Extra);
    put16(field, static_cast<uint16_t>(extra.size()));
    extra = field + extra;
  }
  // Version 4.5 is claimed only when the entry has ZIP64 values; the high byte of "made by" marks
  // Unix, so the external attributes read as a Unix mode.
  const uint16_t version = extra.empty() ? kVersionDeflate : kVersionZip64;
  std::string out;
  put32(out, kCentralHeader);
  put16(out, kMadeOnUnix | version);
  put16(out, version);
  put16(out, kFlagDescriptor | kFlagUtf8);
  put16(out, kDeflated);
  put16(out, entry.dosTime);
  put16(out, entry.dosDate);
  put32(out, entry.crc);
  put32(out, classic(entry.compressedSize, zip64From));
  put32(out, classic(entry.size, zip64From));
  put16(out, nameLength(entry.name));
  put16(out, static_cast<uint16_t>(extra.size()));
  put16(out, 0);  // comment
  put16(out, 0);  // disk
  put16(out, 0);  // internal attributes
  put32(out, kRegularFileMode);
  put32(out, classic(entry.offset, zip64From));
  out += entry.name;
  out += extra;
  return out;
}

std::string endRecords(uint64_t entries, uint64_t directoryOffset, uint64_t directorySize, uint64_t zip64From) {
  // The count moves to ZIP64 from 0xFFFF on, since that value in the 16-bit fields is itself the
  // marker, or from the threshold when it is lower.
  const bool manyEntries = entries >= std::min<uint64_t>(0xFFFF, zip64From);
  const bool zip64 = manyEntries || directoryOffset >= zip64From || directorySize >= zip64From;
  std::string out;
  if (zip64) {
    // The ZIP64 end record sits right after the directory, and the locator that follows points
    // back to it; the classic end record always comes last.
    const uint64_t zip64EndOffset = directoryOffset + directorySize;
    put32(out, kZip64End);
    put64(out, 44);  // the record's length after this field
    put16(out, kMadeOnUnix | kVersionZip64);
    put16(out, kVersionZip64);
    put32(out, 0);  // this disk
    put32(out, 0);  // the directory's disk
    put64(out, entries);
    put64(out, entries);
    put64(out, directorySize);
    put64(out, directoryOffset);
    put32(out, kZip64Locator);
    put32(out, 0);
    put64(out, zip64EndOffset);
    put32(out, 1);  // disks
  }
  const uint16_t count = manyEntries ? 0xFFFF : static_cast<uint16_t>(entries);
  put32(out, kEnd);
  put16(out, 0);
  put16(out, 0);
  put16(out, count);
  put16(out, count);
  put32(out, classic(directorySize, zip64From));
  put32(out, classic(directoryOffset, zip64From));
  put16(out, 0);  // comment
  return out;
}

}  // namespace tabrix::xlsx::zipfmt
