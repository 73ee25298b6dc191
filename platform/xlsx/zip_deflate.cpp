/*
 * Deflates caller data with ISA-L, slice by slice, pulling output room from a DeflateOutput until
 * the library has nothing left to emit for the requested ending. begin() resets the one owned
 * stream and reattaches the level buffer, so it must precede each stream's first feed.
 */
#include "platform/xlsx/zip_deflate.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <string>

#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

namespace {

// The working memory each level wants beside the stream (its default sizes).
constexpr size_t kLevelBuffer[ISAL_DEF_MAX_LEVEL + 1] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT,
                                                         ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};

}  // namespace

// level_ is declared first, so kLevelBuffer is indexed with the clamped level; level 7 becomes 3.
Deflater::Deflater(int level)
    : level_(std::clamp(level, 0, ISAL_DEF_MAX_LEVEL)),
      stream_(std::make_unique<isal_zstream>()),
      levelBuffer_(kLevelBuffer[level_]) {}

Deflater::~Deflater() = default;

void Deflater::begin() {
  isal_deflate_init(stream_.get());
  stream_->level = static_cast<uint32_t>(level_);
  stream_->level_buf = levelBuffer_.empty() ? nullptr : levelBuffer_.data();
  stream_->level_buf_size = static_cast<uint32_t>(levelBuffer_.size());
  stream_->gzip_flag = IGZIP_DEFLATE;
}

void Deflater::feed(const char* data, size_t size, Ending ending, DeflateOutput& out) {
  // An empty feed with byteBoundary or last still runs, to emit the flush or the stream's end.
  if (size == 0 && ending == Ending::more) return;
  do {
    // Only the last slice carries the ending: 2.5 GiB goes in as 1, 1 and 0.5 GiB, the flush or
    // end applied to the third.
    const size_t slice = std::min<size_t>(size, 1u << 30);  // avail_in is 32 bits wide
    const bool final = slice == size;
    stream_->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data));
    stream_->avail_in = static_cast<uint32_t>(slice);
    stream_->end_of_stream = final && ending == Ending::last ? 1 : 0;
    // A sync flush ends the blocks and aligns them with an empty stored block: what follows may be
    // another stream's blocks.
    stream_->flush = final && ending == Ending::byteBoundary ? SYNC_FLUSH : NO_FLUSH;
    // Room is asked for again while input remains, while a final stream has not reached its end
    // state, or while a sync flush has not returned to a new block header.
    auto pending = [&] {
      if (stream_->avail_in > 0) return true;
      if (stream_->end_of_stream) return stream_->internal_state.state != ZSTATE_END;
      if (stream_->flush == SYNC_FLUSH) return stream_->internal_state.state != ZSTATE_NEW_HDR;
      return false;
    };
    do {
      size_t room = 0;
      uint8_t* to = out.room(room);
      const uint32_t given = static_cast<uint32_t>(std::min<size_t>(room, UINT32_MAX));
      stream_->next_out = to;
      stream_->avail_out = given;
      const int code = isal_deflate(stream_.get());
      if (code != COMP_OK) throw XlsxError("部品を圧縮できません（ISA-L の戻り値 " + std::to_string(code) + "）");
      out.commit(given - stream_->avail_out);
    } while (pending());
    data += slice;
    size -= slice;
  } while (size > 0);
}

}  // namespace tabrix::xlsx
