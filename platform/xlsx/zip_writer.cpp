// Writing a zip: each part deflated with ISA-L on the thread that calls finish(), while a streamed
// part's producer fills a short queue of chunks on a thread of its own, so both cores work; a
// segmented part is written and deflated a segment a thread (zip_segments.h). The
// sizes and CRC of a part follow its data (a data descriptor), as they are known only then; the
// file is written front to back in one go, never sought back.

#include <fcntl.h>
#include <isa-l/crc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/zip_archive.h"
#include "platform/xlsx/zip_deflate.h"
#include "platform/xlsx/zip_records.h"
#include "platform/xlsx/zip_segments.h"

namespace tabrix::xlsx {

namespace {

[[noreturn]] void cannotWrite(const std::string& why) { throw XlsxError("ファイルを書けません（" + why + "）"); }

// The file being written, through a buffer that the compressor fills directly.
class OutputFile : public DeflateOutput {
 public:
  explicit OutputFile(const std::string& path) : path_(path), buffer_(kBuffer) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) cannotWrite(std::strerror(errno));
  }
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  uint64_t offset() const { return flushed_ + used_; }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      if (used_ == buffer_.size()) flush();
      const size_t n = std::min(bytes.size(), buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ += n;
      bytes.remove_prefix(n);
    }
  }

  // Free room at the buffer's end (a good part of the buffer); commit() says how much was used.
  uint8_t* room(size_t& size) override {
    if (buffer_.size() - used_ < kBuffer / 4) flush();
    size = buffer_.size() - used_;
    return buffer_.data() + used_;
  }
  void commit(size_t used) override { used_ += used; }

  void close() {
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) cannotWrite(std::strerror(errno));
  }

  // After a failure: what was written is of no use.
  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
  }

 private:
  static constexpr size_t kBuffer = 1 << 20;

  void flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) cannotWrite(n < 0 ? std::strerror(errno) : "書き込みが進みません");
      done += static_cast<size_t>(n);
    }
    flushed_ += used_;
    used_ = 0;
  }

  std::string path_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  uint64_t flushed_ = 0;
};

}  // namespace

// A segmented part waiting for finish(), which starts its workers when the part's turn comes.
struct ZipWriter::Segmented {
  size_t count;
  SegmentProducer produce;

  // Writes the part's deflated segments in order; returns the length and CRC-32 of all its bytes.
  ZipPartSum deflateInto(OutputFile& out, int level, const std::function<void()>& pieceHook) {
    SegmentCompressor segments(count, std::move(produce), level);
    ZipPartSum sum;
    SegmentCompressor::Piece piece;
    while (segments.next(piece)) {
      if (pieceHook) pieceHook();
      for (const SegmentCompressor::Piece::Chunk& chunk : piece.chunks) out.write(chunk.view());
      sum.crc = static_cast<uint32_t>(crc32_combine(sum.crc, piece.crc, static_cast<z_off_t>(piece.size)));
      sum.size += piece.size;
      piece = {};  // written: its memory goes now
    }
    return sum;
  }
};

// A part produced on a thread of its own and handed to the compressor in chunks through a short
// queue, so memory stays at a few chunks whatever the part's size.
struct ZipWriter::Streamed {
  Producer produce;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> queue;
  bool finished = false;   // the producer returned or threw
  bool cancelled = false;  // the archive no longer wants data
  std::exception_ptr failure;

  static constexpr size_t kChunk = 1 << 20;
  static constexpr size_t kQueued = 4;

  struct Cancelled {};

  void start() {
    thread = std::thread([this] { run(); });
  }

  void run() {
    std::string chunk;
    chunk.reserve(kChunk);
    auto flush = [&] {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return queue.size() < kQueued || cancelled; });
      if (cancelled) throw Cancelled{};
      queue.push_back(std::move(chunk));
      chunk = std::string();
      chunk.reserve(kChunk);
      changed.notify_all();
    };
    try {
      produce([&](const char* data, size_t size) {
        chunk.append(data, size);
        if (chunk.size() >= kChunk) flush();
      });
      if (!chunk.empty()) flush();
    } catch (const Cancelled&) {
    } catch (...) {
      std::lock_guard lock(mutex);
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex);
    finished = true;
    changed.notify_all();
  }

  // The next chunk; false once the producer has returned. Rethrows the producer's exception.
  bool next(std::string& chunk) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !queue.empty() || finished; });
    if (queue.empty()) {
      if (failure) std::rethrow_exception(failure);
      return false;
    }
    chunk = std::move(queue.front());
    queue.pop_front();
    changed.notify_all();
    return true;
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      cancelled = true;
      changed.notify_all();
    }
    if (thread.joinable()) thread.join();
  }
};

ZipWriter::ZipWriter(const std::string& path, int compressionLevel)
    : path_(path), level_(compressionLevel), zip64From_(zipfmt::kClassicLimit) {}

ZipWriter::~ZipWriter() {
  for (Entry& e : entries_)
    if (e.streamed) e.streamed->stop();
}

ZipWriter::Entry& ZipWriter::entryNamed(const std::string& name) {
  if (name.empty() || name.size() > 0xFFFF) throw XlsxError("zip の部品名が空か長すぎます");
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
  if (found != entries_.end()) {
    *found = Entry{name, {}, nullptr, nullptr};
    return *found;
  }
  return entries_.emplace_back(Entry{name, {}, nullptr, nullptr});
}

void ZipWriter::add(const std::string& name, std::string content) { entryNamed(name).content = std::move(content); }

void ZipWriter::addStreamed(const std::string& name, Producer produce) {
  Entry& entry = entryNamed(name);
  entry.streamed = std::make_unique<Streamed>();
  entry.streamed->produce = std::move(produce);
}

void ZipWriter::addSegmented(const std::string& name, size_t segments, SegmentProducer produce) {
  Entry& entry = entryNamed(name);
  if (segments == 0) return;  // an empty part
  entry.segmented = std::make_unique<Segmented>(Segmented{segments, std::move(produce)});
}

void ZipWriter::finish() {
  OutputFile out(path_);
  auto stopProducers = [this] {
    for (Entry& e : entries_)
      if (e.streamed) e.streamed->stop();
  };
  try {
    Deflater deflater(level_);
    zipfmt::EntryRecord record;
    zipfmt::dosDateTime(std::time(nullptr), record.dosTime, record.dosDate);
    std::vector<zipfmt::EntryRecord> written;
    for (Entry& entry : entries_) {
      record.name = entry.name;
      record.offset = out.offset();
      out.write(zipfmt::localHeader(record));
      const uint64_t dataStart = out.offset();
      ZipPartSum sum;
      if (entry.segmented) {
        sum = entry.segmented->deflateInto(out, level_, pieceHook_);
        entry.segmented.reset();
      } else {
        // Each byte's CRC is taken here, once, as it goes to the compressor.
        auto compress = [&](const char* data, size_t size) {
          sum.crc = crc32_gzip_refl(sum.crc, reinterpret_cast<const unsigned char*>(data), size);
          sum.size += size;
          deflater.feed(data, size, Deflater::Ending::more, out);
        };
        deflater.begin();
        if (entry.streamed) {
          entry.streamed->start();
          std::string chunk;
          while (entry.streamed->next(chunk)) {
            if (pieceHook_) pieceHook_();
            compress(chunk.data(), chunk.size());
          }
          entry.streamed->stop();
        } else {
          compress(entry.content.data(), entry.content.size());
          std::string().swap(entry.content);
        }
        deflater.feed(nullptr, 0, Deflater::Ending::last, out);
      }
      record.compressedSize = out.offset() - dataStart;
      record.size = sum.size;
      record.crc = sum.crc;
      out.write(zipfmt::dataDescriptor(record, zip64From_));
      sums_.emplace_back(entry.name, sum);
      written.push_back(record);
    }
    const uint64_t directory = out.offset();
    for (const zipfmt::EntryRecord& r : written) out.write(zipfmt::centralRecord(r, zip64From_));
    out.write(zipfmt::endRecords(written.size(), directory, out.offset() - directory, zip64From_));
    out.close();
  } catch (...) {
    stopProducers();
    out.discard();
    throw;
  }
  stopProducers();
}

}  // namespace tabrix::xlsx
