#pragma once

// A large part deflated in segments side by side, as pigz does: worker threads (one a core, at
// least two) each write a segment's bytes through its producer, take their CRC-32 and deflate them
// as a stream of its own that ends on a byte boundary; the thread writing the zip takes the
// compressed pieces in order and joins them into one deflate stream, and their CRCs into one.
// Each segment starts without the history of the one before, which costs a little compression.
// Workers run only a few segments ahead of the one taken last, so memory stays at a few pieces.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tabrix::xlsx {

class SegmentCompressor {
 public:
  using Producer = std::function<void(size_t segment, const std::function<void(const char*, size_t)>& write)>;

  // A segment deflated: its compressed bytes in chunks, and the length and CRC-32 of its bytes.
  struct Piece {
    struct Chunk {
      std::unique_ptr<uint8_t[]> bytes;
      size_t size = 0;
      std::string_view view() const { return {reinterpret_cast<const char*>(bytes.get()), size}; }
    };
    std::vector<Chunk> chunks;
    uint64_t size = 0;
    uint32_t crc = 0;
  };

  // Starts the workers on segments 0..segments-1 (at least one) at ISA-L's `level`.
  SegmentCompressor(size_t segments, Producer produce, int level);
  // Stops the workers (a segment being written stops at its producer's next write) and waits for them.
  ~SegmentCompressor();
  SegmentCompressor(const SegmentCompressor&) = delete;
  SegmentCompressor& operator=(const SegmentCompressor&) = delete;

  // The next segment's piece, in order, once it is ready; false after the last. Rethrows the
  // exception of a producer that failed (the first to fail), after stopping the others.
  bool next(Piece& piece);

  // Threads working, one a core and at least two, at most a few (each holds a deflate state and
  // its pieces in hand).
  static unsigned workerCount();

 private:
  struct Cancelled {};
  void work();
  void compress(size_t segment, class Deflater& deflater, Piece& piece);
  void stop();

  const size_t segments_;
  const Producer produce_;
  const int level_;
  size_t ahead_;  // segments that may be started past the one taken last

  std::mutex mutex_;
  std::condition_variable changed_;
  size_t started_ = 0;  // segments handed to workers
  size_t taken_ = 0;    // pieces taken by next()
  std::map<size_t, Piece> ready_;
  std::exception_ptr failure_;
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

}  // namespace tabrix::xlsx
