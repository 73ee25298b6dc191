#pragma once

// The zip container of a workbook. Reading is on libzip and streams each part (a deflated one
// inflated by entry_inflater.h, in chunks). Writing is Tabrix's own (zip_writer.cpp): it deflates
// with ISA-L, several times faster than zlib, and takes small parts as strings and large ones from
// a producer running beside the compressor, or from producers of segments deflated side by side,
// so no side ever holds a whole sheet's XML.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/xlsx/xml_reader.h"

struct zip;

namespace tabrix::xlsx {

// A part's inflated length and CRC-32.
struct ZipPartSum {
  uint64_t size = 0;
  uint32_t crc = 0;
  bool operator==(const ZipPartSum&) const = default;
};

class ZipReader {
 public:
  // Opens a file; throws XlsxError when it is not a readable zip.
  static std::unique_ptr<ZipReader> openFile(const std::string& path);
  // Reads a zip held in memory (the fuzz target); the bytes must outlive the reader.
  static std::unique_ptr<ZipReader> openMemory(const void* data, size_t size);
  ~ZipReader();

  // Exact part names (without a leading "/").
  std::vector<std::string> entryNames() const;
  bool has(const std::string& name) const;
  // Streams a part; throws XlsxError past `maxBytes` inflated bytes or on a damaged entry.
  ByteSource open(const std::string& name, uint64_t maxBytes) const;
  // A whole small part; nullopt when absent.
  std::optional<std::string> read(const std::string& name, uint64_t maxBytes) const;
  // What the archive's directory says of a part (inflated size and CRC-32); nullopt when absent.
  std::optional<struct ZipPartSum> sum(const std::string& name) const;

 private:
  explicit ZipReader(struct zip* archive) : archive_(archive) {}
  struct zip* archive_;
  // libzip's archive serves one thread at a time; a large part is read by its inflating thread.
  mutable std::mutex mutex_;
};

class ZipWriter {
 public:
  // Writes into `path` (created, or emptied when it exists) once finish() is called: nothing is
  // written there before. `compressionLevel` is ISA-L's deflate level, 0 to 3 (a higher one is
  // taken as 3).
  ZipWriter(const std::string& path, int compressionLevel);
  ~ZipWriter();

  // A part held whole. A part added again under the same name replaces the first one in place.
  void add(const std::string& name, std::string content);
  // A part written by `produce` (which calls `write` with successive pieces) while the archive
  // is being compressed; `produce` runs on another thread.
  using Producer = std::function<void(const std::function<void(const char*, size_t)>& write)>;
  void addStreamed(const std::string& name, Producer produce);
  // A large part written in `segments` pieces, each by `produce(segment, write)`: the segments are
  // written and deflated side by side on worker threads (one a core, at least two), each ending
  // on a byte boundary, and joined in order into one deflate stream. Only a few segments are in
  // hand at a time. `produce` must only read what it shares with the other segments.
  using SegmentProducer =
      std::function<void(size_t segment, const std::function<void(const char*, size_t)>& write)>;
  void addSegmented(const std::string& name, size_t segments, SegmentProducer produce);
  // Called on the thread that calls finish() each time it takes a piece of a streamed part, so
  // a caller can tell how far the writing has come without touching the producers' threads.
  void onStreamedPiece(std::function<void()> hook) { pieceHook_ = std::move(hook); }
  // Writes the archive; throws XlsxError (or the producer's exception) on failure, after stopping
  // the producers and removing the file at `path`.
  void finish();
  // Each part's name with the length and CRC-32 of the bytes handed to the compressor, counted
  // as they were handed over, in the archive's order; complete after finish().
  std::vector<std::pair<std::string, ZipPartSum>> sums() const { return sums_; }

  // Sizes and offsets from `bytes` on go into ZIP64 records (normally from 4 GiB on), so that a
  // test reaches those records without writing gigabytes.
  void useZip64From(uint64_t bytes) { zip64From_ = bytes; }

 private:
  struct Streamed;
  struct Segmented;
  struct Entry {
    std::string name;
    std::string content;                   // a part added whole,
    std::unique_ptr<Streamed> streamed;    // or one produced while it is compressed,
    std::unique_ptr<Segmented> segmented;  // or one produced and compressed in segments at once
  };
  Entry& entryNamed(const std::string& name);

  std::string path_;
  int level_;
  uint64_t zip64From_;
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, ZipPartSum>> sums_;
  std::function<void()> pieceHook_;
};

}  // namespace tabrix::xlsx
