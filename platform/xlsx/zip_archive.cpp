/*
 * Reads a zip archive through libzip, opened from a path or from memory, and hands out each part
 * as a ByteSource that refuses more inflated bytes than its cap. One mutex guards the libzip
 * handle. Listing, lookup, opening, each later read and the close of a streamed entry all take it,
 * because a deflated entry is read on the inflating thread.
 */
#include "platform/xlsx/zip_archive.h"

#include <zip.h>

#include <mutex>

#include "platform/xlsx/entry_inflater.h"
#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

namespace {

// Codes not listed get libzip's own text, built through a temporary zip_error_t that is released
// before the message is returned.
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
  // With freep 0 the buffer source neither copies nor frees the caller's bytes, which is why they
  // must outlive the reader.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (!source) throw XlsxError("メモリが足りません");
  struct zip* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) {
    int code = zip_error_code_zip(&error);
    // After a failed open the source is still ours to free; after a successful one the archive
    // owns it.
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
  // The lookup ignores case, as in has(), so "XL/workbook.xml" finds "xl/workbook.xml".
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw XlsxError("部品 " + name + " がありません");
  zip_stat_t stat;
  zip_stat_init(&stat);
  const zip_uint64_t known = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  // Inflating here needs the directory to give the size, CRC, method and encryption; the size and
  // CRC are handed to inflateEntry with the cap.
  const bool deflated = zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                        (stat.valid & known) == known && stat.comp_method == ZIP_CM_DEFLATE &&
                        stat.encryption_method == ZIP_EM_NONE;
  // A deflated part is inflated here, from its compressed bytes; any other (stored, another
  // method, encrypted) is left to libzip, which reads or refuses it.
  zip_file_t* raw = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), deflated ? ZIP_FL_COMPRESSED : 0);
  if (!raw) {
    throw XlsxError("部品 " + name + " を開けません（" + zip_strerror(archive_) + "）");
  }
  // Every copy of the source shares the handle, which is closed under the archive lock when the
  // last copy goes, so no source may outlive its reader.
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
  // Released before inflateEntry, whose thread may start pulling at once and takes this same lock
  // for each read.
  lock.unlock();
  if (deflated) return inflateEntry({name, stat.size, stat.crc, maxBytes}, std::move(pull));
  // Other entries are capped here: copies of the source add to one shared count, which throws once
  // it passes maxBytes, e.g. a cap of 100 with reads of 64 and 64 throws on the second.
  auto total = std::make_shared<uint64_t>(0);
  return [pull, total, name, maxBytes](char* buffer, size_t capacity) -> size_t {
    size_t got = pull(buffer, capacity);
    *total += got;
    if (*total > maxBytes) throw XlsxError("部品 " + name + " が大きすぎます（展開後の上限を超えました）");
    return got;
  };
}

// Without ZIP_FL_NOCASE this lookup matches case exactly; nullopt also when the directory leaves
// size or CRC unmarked as valid.
std::optional<ZipPartSum> ZipReader::sum(const std::string& name) const {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive_, name.c_str(), ZIP_FL_ENC_GUESS, &st) != 0) return std::nullopt;
  if ((st.valid & ZIP_STAT_SIZE) == 0 || (st.valid & ZIP_STAT_CRC) == 0) return std::nullopt;
  return ZipPartSum{st.size, st.crc};
}

std::optional<std::string> ZipReader::read(const std::string& name, uint64_t maxBytes) const {
  // Checking first turns an absent part into nullopt rather than open()'s throw; the source is
  // then drained in 64 KiB reads until it returns 0.
  if (!has(name)) return std::nullopt;
  ByteSource source = open(name, maxBytes);
  std::string content;
  char buffer[64 * 1024];
  while (size_t got = source(buffer, sizeof buffer)) content.append(buffer, got);
  return content;
}

}  // namespace tabrix::xlsx
