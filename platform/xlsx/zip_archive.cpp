#include "platform/xlsx/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/xlsx/entry_inflater.h"
#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

namespace {

std::string zipOpenMessage(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "zip 形式のファイルではありません";
    case ZIP_ER_NOENT:
      return "ファイルがありません";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
      return "ファイルを読めません";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
      return "zip が壊れています（途中で切れているか、中身が一致しません）";
    case ZIP_ER_MEMORY:
      return "メモリが足りません";
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      std::string text = std::string("zip を開けません（") + zip_error_strerror(&error) + "）";
      zip_error_fini(&error);
      return text;
    }
  }
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::openFile(const std::string& path) {
  int code = 0;
  struct zip* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) throw XlsxError(zipOpenMessage(code));
  return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

std::unique_ptr<ZipReader> ZipReader::openMemory(const void* data, size_t size) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (!source) throw XlsxError("メモリが足りません");
  struct zip* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    int code = zip_error_code_zip(&error);
    zip_source_free(source);
    zip_error_fini(&error);
    throw XlsxError(zipOpenMessage(code));
  }
  zip_error_fini(&error);
  return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

ZipReader::~ZipReader() { zip_discard(archive_); }

std::vector<std::string> ZipReader::entryNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name) names.emplace_back(name);
  }
  return names;
}

bool ZipReader::has(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

ByteSource ZipReader::open(const std::string& name, uint64_t maxBytes) const {
  std::unique_lock lock(mutex_);
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw XlsxError("部品 " + name + " がありません");
  zip_stat_t stat;
  zip_stat_init(&stat);
  const zip_uint64_t known = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  const bool deflated = zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                        (stat.valid & known) == known && stat.comp_method == ZIP_CM_DEFLATE &&
                        stat.encryption_method == ZIP_EM_NONE;
  // A deflated part is inflated here, from its compressed bytes; any other (stored, another
  // method, encrypted) is left to libzip, which reads or refuses it.
  zip_file_t* raw = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), deflated ? ZIP_FL_COMPRESSED : 0);
  if (!raw) {
    throw XlsxError("部品 " + name + " を開けません（" + zip_strerror(archive_) + "）");
  }
  std::mutex* archiveMutex = &mutex_;
  auto file = std::shared_ptr<zip_file_t>(raw, [archiveMutex](zip_file_t* f) {
    std::lock_guard closing(*archiveMutex);
    zip_fclose(f);
  });
  // Reads the entry's bytes as libzip gives them; the inflating thread calls this too, so each
  // read holds the archive's lock.
  auto pull = [file, name, archiveMutex](char* buffer, size_t capacity) -> size_t {
    std::lock_guard reading(*archiveMutex);
    zip_int64_t got = zip_fread(file.get(), buffer, capacity);
    if (got < 0) {
      throw XlsxError("部品 " + name + " が壊れています（" + zip_file_strerror(file.get()) + "）");
    }
    return static_cast<size_t>(got);
  };
  lock.unlock();
  if (deflated) return inflateEntry({name, stat.size, stat.crc, maxBytes}, std::move(pull));
  auto total = std::make_shared<uint64_t>(0);
  return [pull, total, name, maxBytes](char* buffer, size_t capacity) -> size_t {
    size_t got = pull(buffer, capacity);
    *total += got;
    if (*total > maxBytes) throw XlsxError("部品 " + name + " が大きすぎます（展開後の上限を超えました）");
    return got;
  };
}

std::optional<ZipPartSum> ZipReader::sum(const std::string& name) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive_, name.c_str(), ZIP_FL_ENC_GUESS, &st) != 0) return std::nullopt;
  if ((st.valid & ZIP_STAT_SIZE) == 0 || (st.valid & ZIP_STAT_CRC) == 0) return std::nullopt;
  return ZipPartSum{st.size, st.crc};
}

std::optional<std::string> ZipReader::read(const std::string& name, uint64_t maxBytes) const {
  if (!has(name)) return std::nullopt;
  ByteSource source = open(name, maxBytes);
  std::string content;
  char buffer[64 * 1024];
  while (size_t got = source(buffer, sizeof buffer)) content.append(buffer, got);
  return content;
}

// A part produced on a thread of its own and handed to libzip in chunks through a short queue.
struct ZipWriter::Streamed {
  std::string name;
  ZipPartSum sum;  // of what read() handed over, on the compressing thread
  Producer produce;
  const std::function<void()>* pieceHook = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> queue;
  std::string current;
  size_t position = 0;
  bool finished = false;   // the producer returned or threw
  bool cancelled = false;  // libzip no longer wants data
  bool started = false;
  std::exception_ptr failure;
  zip_error_t error;

  static constexpr size_t kChunk = 1 << 20;
  static constexpr size_t kQueued = 4;

  struct Cancelled {};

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

  void stop() {
    {
      std::lock_guard lock(mutex);
      cancelled = true;
      changed.notify_all();
    }
    if (thread.joinable()) thread.join();
  }

  zip_int64_t read(char* out, zip_uint64_t capacity) {
    zip_uint64_t copied = 0;
    while (copied < capacity) {
      if (position == current.size()) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !queue.empty() || finished; });
        if (queue.empty()) {
          if (failure) {
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
            return -1;
          }
          break;
        }
        current = std::move(queue.front());
        queue.pop_front();
        position = 0;
        changed.notify_all();
        lock.unlock();
        if (pieceHook && *pieceHook) (*pieceHook)();
      }
      size_t n = std::min<size_t>(current.size() - position, capacity - copied);
      std::memcpy(out + copied, current.data() + position, n);
      sum.crc = static_cast<uint32_t>(crc32_z(sum.crc, reinterpret_cast<const Bytef*>(out + copied), n));
      sum.size += n;
      position += n;
      copied += n;
    }
    return static_cast<zip_int64_t>(copied);
  }

  static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& s = *static_cast<Streamed*>(self);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        if (s.started) {
          zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
          return -1;
        }
        s.started = true;
        s.thread = std::thread([&s] { s.run(); });
        return 0;
      case ZIP_SOURCE_READ:
        return s.read(static_cast<char*>(data), length);
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->mtime = time(nullptr);
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.error, data, length);
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

ZipWriter::ZipWriter(const std::string& path, int compressionLevel) : path_(path), level_(compressionLevel) {
  int code = 0;
  archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive_) throw XlsxError(zipOpenMessage(code));
}

ZipWriter::~ZipWriter() {
  if (archive_) zip_discard(archive_);
  for (auto& s : streamed_) s->stop();
}

static void addSource(struct zip* archive, const std::string& name, zip_source_t* source, int level) {
  if (!source) throw XlsxError("メモリが足りません");
  zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    throw XlsxError(std::string("zip に部品を加えられません（") + zip_strerror(archive) + "）");
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                           static_cast<zip_uint32_t>(level));
}

void ZipWriter::add(const std::string& name, std::string content) {
  contents_.push_back(std::make_unique<std::string>(std::move(content)));
  const std::string& kept = *contents_.back();
  sums_.push_back({name, {kept.size(), static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(kept.data()),
                                                                      kept.size()))}});
  addSource(archive_, name, zip_source_buffer(archive_, kept.data(), kept.size(), 0), level_);
}

void ZipWriter::addStreamed(const std::string& name, Producer produce) {
  streamed_.push_back(std::make_unique<Streamed>());
  Streamed& s = *streamed_.back();
  s.name = name;
  s.produce = std::move(produce);
  s.pieceHook = &pieceHook_;
  zip_error_init(&s.error);
  addSource(archive_, name, zip_source_function(archive_, &Streamed::callback, &s), level_);
}

void ZipWriter::finish() {
  int closed = zip_close(archive_);
  std::string why = closed == 0 ? std::string() : zip_strerror(archive_);
  if (closed != 0) zip_discard(archive_);
  archive_ = nullptr;
  std::exception_ptr failure;
  for (auto& s : streamed_) {
    s->stop();
    if (s->failure && !failure) failure = s->failure;
    zip_error_fini(&s->error);
  }
  if (failure) std::rethrow_exception(failure);
  if (closed != 0) throw XlsxError("ファイルを書けません（" + why + "）");
}

std::vector<std::pair<std::string, ZipPartSum>> ZipWriter::sums() const {
  std::vector<std::pair<std::string, ZipPartSum>> all = sums_;
  for (const auto& s : streamed_) all.emplace_back(s->name, s->sum);
  return all;
}

}  // namespace tabrix::xlsx
