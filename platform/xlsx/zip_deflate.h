#pragma once

// Raw deflate (as zip holds it) with ISA-L, one stream after another, into an output that hands
// out room: the zip file itself, or a segment's buffer (zip_segments.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct isal_zstream;

namespace tabrix::xlsx {

class DeflateOutput {
 public:
  virtual ~DeflateOutput() = default;
  // Free room for compressed bytes (a good amount of it); commit() says how much was used.
  virtual uint8_t* room(size_t& size) = 0;
  virtual void commit(size_t used) = 0;
};

class Deflater {
 public:
  // How the data fed last ends the stream: not yet; on a byte boundary, with the stream left open
  // for another stream's blocks to follow (a segment of a part); or for good.
  enum class Ending { more, byteBoundary, last };

  // ISA-L's level, 0 to 3 (a higher one is taken as 3).
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Starts a stream with no history.
  void begin();
  // Deflates all of `data` into `out`. Throws XlsxError when ISA-L fails.
  void feed(const char* data, size_t size, Ending ending, DeflateOutput& out);

 private:
  int level_;
  std::unique_ptr<isal_zstream> stream_;  // large (it holds the deflate window)
  std::vector<uint8_t> levelBuffer_;
};

}  // namespace tabrix::xlsx
