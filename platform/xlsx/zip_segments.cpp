#include "platform/xlsx/zip_segments.h"

#include <isa-l/crc.h>

#include <algorithm>

#include "platform/xlsx/zip_deflate.h"

namespace tabrix::xlsx {

namespace {

// A segment's compressed bytes, gathered in chunks that are never moved once written.
class PieceOutput : public DeflateOutput {
 public:
  explicit PieceOutput(std::vector<SegmentCompressor::Piece::Chunk>& chunks) : chunks_(chunks) {}

  uint8_t* room(size_t& size) override {
    if (chunks_.empty() || kChunk - chunks_.back().size < kChunk / 16) {
      chunks_.push_back({std::make_unique_for_overwrite<uint8_t[]>(kChunk), 0});
    }
    size = kChunk - chunks_.back().size;
    return chunks_.back().bytes.get() + chunks_.back().size;
  }
  void commit(size_t used) override { chunks_.back().size += used; }

 private:
  static constexpr size_t kChunk = size_t{256} << 10;
  std::vector<SegmentCompressor::Piece::Chunk>& chunks_;
};

}  // namespace

unsigned SegmentCompressor::workerCount() {
  // Beyond a few threads the file's writing and the pieces' memory gain nothing more.
  constexpr unsigned kMost = 8;
  return std::clamp(std::thread::hardware_concurrency(), 2u, kMost);
}

SegmentCompressor::SegmentCompressor(size_t segments, Producer produce, int level)
    : segments_(std::max<size_t>(segments, 1)), produce_(std::move(produce)), level_(level) {
  const unsigned workers = static_cast<unsigned>(std::min<size_t>(workerCount(), segments_));
  // Two pieces a worker: one being written while the other waits its turn.
  ahead_ = 2 * size_t{workers};
  workers_.reserve(workers);
  try {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
  } catch (...) {
    stop();
    throw;
  }
}

SegmentCompressor::~SegmentCompressor() { stop(); }

void SegmentCompressor::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

bool SegmentCompressor::next(Piece& piece) {
  std::unique_lock lock(mutex_);
  if (taken_ == segments_) return false;
  changed_.wait(lock, [&] { return failure_ || ready_.count(taken_); });
  if (failure_) {
    lock.unlock();
    stop();
    std::rethrow_exception(failure_);
  }
  auto found = ready_.find(taken_);
  piece = std::move(found->second);
  ready_.erase(found);
  ++taken_;
  changed_.notify_all();
  return true;
}

void SegmentCompressor::work() {
  try {
    Deflater deflater(level_);
    for (;;) {
      size_t segment = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || started_ == segments_ || started_ < taken_ + ahead_; });
        if (stopping_ || started_ == segments_) return;
        segment = started_++;
      }
      Piece piece;
      compress(segment, deflater, piece);
      std::lock_guard lock(mutex_);
      ready_.emplace(segment, std::move(piece));
      changed_.notify_all();
    }
  } catch (const Cancelled&) {
  } catch (...) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    stopping_ = true;
    changed_.notify_all();
  }
}

void SegmentCompressor::compress(size_t segment, Deflater& deflater, Piece& piece) {
  PieceOutput out(piece.chunks);
  deflater.begin();
  produce_(segment, [&](const char* data, size_t size) {
    if (stopping_.load(std::memory_order_relaxed)) throw Cancelled{};
    piece.crc = crc32_gzip_refl(piece.crc, reinterpret_cast<const unsigned char*>(data), size);
    piece.size += size;
    deflater.feed(data, size, Deflater::Ending::more, out);
  });
  // The last segment ends the part's stream; the others end on a byte boundary for the next one's
  // blocks to follow. A segment of no bytes adds nothing to the stream, unless it is the last.
  const bool last = segment + 1 == segments_;
  if (last) {
    deflater.feed(nullptr, 0, Deflater::Ending::last, out);
  } else if (piece.size > 0) {
    deflater.feed(nullptr, 0, Deflater::Ending::byteBoundary, out);
  }
}

}  // namespace tabrix::xlsx
