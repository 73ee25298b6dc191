/*
 * Inflates one raw-deflate zip entry into a ByteSource. Inflater pulls compressed bytes through
 * the caller's CompressedSource, checks the output against the directory's limit, size and CRC,
 * and throws XlsxError on any mismatch. For entries of at least kInflateAheadBytes, AheadInflater
 * runs that Inflater on a thread of its own. It hands the reader 1 MiB chunks through a queue of
 * at most four, guarded by one mutex and condition variable. Chunks the reader has used go back to
 * a spare list to be filled again.
 */
#include "platform/xlsx/entry_inflater.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

namespace {

constexpr size_t kInputChunk = 256 * 1024;

// Throws XlsxError naming the part and the reason; it never returns.
[[noreturn]] void damaged(const std::string& name, const std::string& why) {
  throw XlsxError("部品 " + name + " が壊れています（" + why + "）");
}

// Inflates on the calling thread.
class Inflater {
 public:
  Inflater(DeflatedEntry entry, CompressedSource compressed)
      : entry_(std::move(entry)), compressed_(std::move(compressed)), state_(std::make_unique<inflate_state>()),
        input_(kInputChunk) {
    isal_inflate_init(state_.get());
    // Raw deflate, as zip holds it, with the CRC-32 of the output kept in state_->crc.
    state_->crc_flag = ISAL_GZIP_NO_HDR;
  }

  size_t read(char* out, size_t capacity) {
    size_t produced = 0;
    while (produced < capacity && !finished_) {
      // New input is pulled only once the last chunk is used up; a pull of 0 bytes marks the end
      // of the input.
      if (state_->avail_in == 0 && !inputEnded_) {
        size_t got = compressed_(input_.data(), input_.size());
        inputEnded_ = got == 0;
        state_->next_in = reinterpret_cast<uint8_t*>(input_.data());
        state_->avail_in = static_cast<uint32_t>(got);
      }
      // ISA-L counts output in 32 bits, so one call writes at most UINT32_MAX bytes.
      const size_t room = std::min<size_t>(capacity - produced, UINT32_MAX);
      state_->next_out = reinterpret_cast<uint8_t*>(out + produced);
      state_->avail_out = static_cast<uint32_t>(room);
      const int code = isal_inflate(state_.get());
      const size_t written = room - state_->avail_out;
      produced += written;
      total_ += written;
      // The limit is checked after each call, so the output may run past maxBytes by up to one
      // call's output before the throw.
      if (total_ > entry_.maxBytes) {
        throw XlsxError("部品 " + entry_.name + " が大きすぎます（展開後の上限を超えました）");
      }
      if (code != ISAL_DECOMP_OK) damaged(entry_.name, "圧縮データが正しくありません");
      // Size and CRC are checked only when the final block ends; once finished, read returns 0.
      if (state_->block_state == ISAL_BLOCK_FINISH) {
        finished_ = true;
        if (total_ != entry_.size || state_->crc != entry_.crc) damaged(entry_.name, "中身が一致しません");
      } else if (written == 0 && state_->avail_in == 0 && inputEnded_) {
        damaged(entry_.name, "途中で切れています");
      }
    }
    return produced;
  }

 private:
  DeflatedEntry entry_;
  CompressedSource compressed_;
  std::unique_ptr<inflate_state> state_;  // tens of kilobytes: not on the stack
  std::vector<char> input_;
  uint64_t total_ = 0;
  bool inputEnded_ = false, finished_ = false;
};

// Inflates on a thread of its own into a short queue of chunks the reader takes in turn.
class AheadInflater {
 public:
  explicit AheadInflater(std::unique_ptr<Inflater> inflater) : inflater_(std::move(inflater)) {
    // The thread starts in the constructor's body, so all members it uses are already constructed.
    thread_ = std::thread([this] { run(); });
  }

  ~AheadInflater() {
    {
      std::lock_guard lock(mutex_);
      // The thread stops at its next wait. If it is inside an inflate, that chunk is finished
      // first, and join waits for it.
      cancelled_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  size_t read(char* out, size_t capacity) {
    size_t copied = 0;
    while (copied < capacity) {
      if (position_ == current_.size()) {
        std::unique_lock lock(mutex_);
        // The used chunk goes back to the thread for reuse, and the notify wakes a thread waiting
        // for queue room.
        if (!current_.empty()) spare_.push_back(std::move(current_));
        current_.clear();
        position_ = 0;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
        // Chunks queued before a failure are still read first. failure_ is never cleared, so every
        // read after that throws again.
        if (ready_.empty()) {
          if (failure_) std::rethrow_exception(failure_);
          break;
        }
        current_ = std::move(ready_.front());
        ready_.pop_front();
      }
      const size_t n = std::min(current_.size() - position_, capacity - copied);
      std::memcpy(out + copied, current_.data() + position_, n);
      position_ += n;
      copied += n;
    }
    return copied;
  }

 private:
  static constexpr size_t kChunk = 1 << 20;
  static constexpr size_t kQueued = 4;

  void run() {
    try {
      for (;;) {
        std::vector<char> chunk;
        {
          std::unique_lock lock(mutex_);
          // At most kQueued chunks wait; with the reader's chunk and the one being filled, about
          // six MiB are held at once.
          changed_.wait(lock, [&] { return ready_.size() < kQueued || cancelled_; });
          if (cancelled_) break;
          if (!spare_.empty()) {
            chunk = std::move(spare_.back());
            spare_.pop_back();
          }
        }
        // Inflating runs outside the lock, so the reader can take queued chunks meanwhile.
        chunk.resize(kChunk);
        const size_t got = inflater_->read(chunk.data(), chunk.size());
        if (got == 0) break;
        chunk.resize(got);
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(chunk));
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    // Always set, whether the entry ended, failed or was cancelled, so the reader's wait ends.
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }

  std::unique_ptr<Inflater> inflater_;  // used by the thread alone
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<char>> ready_;
  std::vector<std::vector<char>> spare_;  // taken chunks, to fill again without a new allocation
  bool finished_ = false, cancelled_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
  // The reader's side alone.
  std::vector<char> current_;
  size_t position_ = 0;
};

}  // namespace

ByteSource inflateEntry(const DeflatedEntry& entry, CompressedSource compressed) {
  auto inflater = std::make_unique<Inflater>(entry, std::move(compressed));
  // The choice goes by the size the zip directory gives.
  if (entry.size < kInflateAheadBytes) {
    // std::function needs a copyable callable, so the owning pointer becomes shared.
    std::shared_ptr<Inflater> shared(std::move(inflater));
    return [shared](char* buffer, size_t capacity) { return shared->read(buffer, capacity); };
  }
  auto ahead = std::make_shared<AheadInflater>(std::move(inflater));
  return [ahead](char* buffer, size_t capacity) { return ahead->read(buffer, capacity); };
}

}  // namespace tabrix::xlsx
