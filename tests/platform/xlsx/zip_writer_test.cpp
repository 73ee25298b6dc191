// The zip writer: what it writes reads back through libzip part for part, with the lengths and
// CRCs it reported; ZIP64 records where sizes or offsets call for them; and a failed write
// (a producer that throws, a caller's hook that throws) leaves no file and no thread behind.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/zip_segments.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// Text that deflates a little but not to nothing: rows of a sheet with varying numbers.
std::string sheetLikeText(size_t bytes) {
  std::string text;
  uint32_t state = 12345;
  while (text.size() < bytes) {
    state = state * 1103515245u + 12345u;
    text +=
        "<row r=\"" + std::to_string(text.size()) + "\"><c t=\"n\"><v>" + std::to_string(state >> 7) + "</v></c></row>";
  }
  text.resize(bytes);
  return text;
}

struct Part {
  std::string name;
  std::string content;
  bool streamed;
  std::vector<size_t> segments = {};  // for a segmented part, the length of each segment
};

// Parts of every kind the saver writes: empty ones, small ones, Japanese and 4-byte names,
// streamed ones of several MiB that span many queue chunks and output buffers, and segmented
// ones: more segments than run at once, empty ones first, midway and last, one of a single byte,
// and a part of one segment.
std::vector<Part> mixedParts() {
  return {
      {"[Content_Types].xml", "<Types/>", false},
      {"empty.xml", "", false},
      {"xl/worksheets/空のシート.xml", "", true},
      {"xl/worksheets/sheet1.xml", sheetLikeText(5 * 1024 * 1024 + 17), true},
      {"xl/日本語/𠮷野家.xml", "<t>𠮷野家と髙橋</t>", false},
      {"xl/worksheets/sheet2.xml", sheetLikeText(3 * 1024 * 1024), true},
      {"xl/media/big.bin", sheetLikeText(2 * 1024 * 1024 + 1), false},
      {"xl/worksheets/sheet3.xml", sheetLikeText(4 * 1024 * 1024 + 5), false,
       {0, 1024 * 1024 + 3, 0, 1, 700 * 1024, 3, 900 * 1024, 0, 1, 512 * 1024,
        4 * 1024 * 1024 + 5 - (1024 * 1024 + 3) - 1 - 700 * 1024 - 3 - 900 * 1024 - 1 - 512 * 1024, 0}},
      {"xl/worksheets/sheet4.xml", sheetLikeText(300 * 1024), false, {300 * 1024}},
      {"xl/worksheets/sheet5.xml", "", false, {0, 0, 0}},
  };
}

// Writes `content` in uneven pieces, as the sheet writer hands them over.
void writeUnevenly(std::string_view content, const std::function<void(const char*, size_t)>& write) {
  for (size_t at = 0; at < content.size();) {
    const size_t n = std::min<size_t>(content.size() - at, 1 + at % 70001);
    write(content.data() + at, n);
    at += n;
  }
}

void addAll(ZipWriter& zip, const std::vector<Part>& parts) {
  for (const Part& p : parts) {
    const std::string* content = &p.content;
    if (!p.segments.empty()) {
      std::vector<size_t> starts{0};
      for (size_t length : p.segments) starts.push_back(starts.back() + length);
      zip.addSegmented(p.name, p.segments.size(),
                       [content, starts](size_t segment, const std::function<void(const char*, size_t)>& write) {
                         writeUnevenly(std::string_view(*content).substr(starts[segment], starts[segment + 1] - starts[segment]),
                                       write);
                       });
    } else if (p.streamed) {
      zip.addStreamed(p.name, [content](const std::function<void(const char*, size_t)>& write) { writeUnevenly(*content, write); });
    } else {
      zip.add(p.name, p.content);
    }
  }
}

void expectReadsBack(const std::string& path, const std::vector<Part>& parts,
                     const std::vector<std::pair<std::string, ZipPartSum>>& sums) {
  auto zip = ZipReader::openFile(path);
  std::vector<std::string> names;
  for (const Part& p : parts) names.push_back(p.name);
  EXPECT_EQ(zip->entryNames(), names);
  ASSERT_EQ(sums.size(), parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i].name);
    EXPECT_EQ(zip->read(parts[i].name, 1u << 30).value_or("<absent>"), parts[i].content);
    EXPECT_EQ(sums[i].first, parts[i].name);
    EXPECT_EQ(sums[i].second.size, parts[i].content.size());
    EXPECT_EQ(zip->sum(parts[i].name), sums[i].second);
  }
}

bool containsSignature(const std::string& bytes, uint32_t signature) {
  const char wanted[4] = {static_cast<char>(signature & 0xFF), static_cast<char>((signature >> 8) & 0xFF),
                          static_cast<char>((signature >> 16) & 0xFF), static_cast<char>(signature >> 24)};
  return bytes.find(std::string(wanted, 4)) != std::string::npos;
}

constexpr uint32_t kZip64EndRecord = 0x06064b50;

// Every level, with the classic records and with ZIP64 ones forced from a low threshold (which
// a reader must take exactly as it would take those of a part past 4 GiB).
TEST(ZipWriter, PartsReadBackAtEveryLevelWithAndWithoutZip64Records) {
  TempFolder folder("zipw");
  const std::vector<Part> parts = mixedParts();
  struct Case {
    int level;
    uint64_t zip64From;  // 0: the normal limit
    bool zip64End;       // the directory's offset passes it too
  };
  for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 0, false}, Case{3, 0, false}, Case{9, 0, false},
                       Case{1, 1, true}, Case{1, 1000, true}, Case{3, 3 * 1024 * 1024, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", ZIP64 from " + std::to_string(c.zip64From));
    const std::string path = folder.file("parts.zip");
    ZipWriter zip(path, c.level);
    if (c.zip64From) zip.useZip64From(c.zip64From);
    addAll(zip, parts);
    zip.finish();
    expectReadsBack(path, parts, zip.sums());
    const std::string bytes = readBytes(path);
    EXPECT_EQ(containsSignature(bytes.substr(bytes.size() - 200), kZip64EndRecord), c.zip64End);
    EXPECT_LT(bytes.size(), 16u * 1024 * 1024) << "the parts are deflated";
  }
}

// A part added again replaces the first in its place, as the saver relies on for carried parts.
TEST(ZipWriter, APartAddedAgainReplacesTheFirst) {
  TempFolder folder("zipw");
  const std::string path = folder.file("again.zip");
  ZipWriter zip(path, 1);
  zip.add("a.xml", "first");
  zip.add("b.xml", "b");
  zip.addStreamed("a.xml", [](const std::function<void(const char*, size_t)>& write) { write("second", 6); });
  zip.finish();
  expectReadsBack(path, {{"a.xml", "second", true}, {"b.xml", "b", false}}, zip.sums());
}

// The header bits other readers go by: deflate, the sizes after the data, names in UTF-8.
TEST(ZipWriter, LocalHeadersSayDeflateDataDescriptorAndUtf8) {
  TempFolder folder("zipw");
  const std::string path = folder.file("flags.zip");
  ZipWriter zip(path, 1);
  zip.add("名前.xml", "x");
  zip.finish();
  const std::string bytes = readBytes(path);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  const auto u16 = [&](size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
  };
  EXPECT_EQ(u16(6), (1 << 3) | (1 << 11));  // general purpose flags
  EXPECT_EQ(u16(8), 8);                     // deflate
  EXPECT_EQ(bytes.substr(30, u16(26)), "名前.xml");
}

struct Failure {
  const char* what;
  bool throwInHook;         // the caller's progress hook throws instead of the producer
  size_t bytesBeforeThrow;  // what the producer has handed over by then
  bool segmented;           // the part is written in segments, the fourth of which fails
};

// A failure midway removes the file, even one that was there before, and stops the producers:
// the one that threw, one blocked on the full queue, those of other segments at work or waiting,
// and those not yet started.
TEST(ZipWriter, AFailureMidwayLeavesNoFileAndRethrows) {
  TempFolder folder("zipw");
  for (const Failure f : {Failure{"producer throws at once", false, 0, false},
                          Failure{"producer throws after several chunks", false, 9 * 1024 * 1024, false},
                          Failure{"hook throws while the producer waits", true, 0, false},
                          Failure{"a segment throws at once", false, 0, true},
                          Failure{"a segment throws while others are written", false, 3 * 1024 * 1024, true},
                          Failure{"hook throws while segments are written", true, 0, true}}) {
    SCOPED_TRACE(f.what);
    const std::string path = folder.file("failed.zip");
    writeBytes(path, "a file the failed write replaced");
    ZipWriter zip(path, 1);
    zip.add("small.xml", "<a/>");
    bool laterStarted = false;
    auto produce = [&f](bool fails, const std::function<void(const char*, size_t)>& write) {
      const std::string block(64 * 1024, 'x');
      for (size_t n = 0; f.throwInHook || !fails || n < f.bytesBeforeThrow; n += block.size()) {
        if (!fails && n >= 2 * 1024 * 1024) return;
        write(block.data(), block.size());
      }
      throw std::runtime_error("シートを書けません");
    };
    if (f.segmented) {
      zip.addSegmented("sheet1.xml", 50, [&produce](size_t segment, const std::function<void(const char*, size_t)>& write) {
        produce(segment == 3, write);
      });
    } else {
      zip.addStreamed("sheet1.xml", [&produce](const std::function<void(const char*, size_t)>& write) { produce(true, write); });
    }
    zip.addStreamed("sheet2.xml",
                    [&laterStarted](const std::function<void(const char*, size_t)>&) { laterStarted = true; });
    if (f.throwInHook) zip.onStreamedPiece([] { throw XlsxError("中止しました"); });
    try {
      zip.finish();
      ADD_FAILURE() << "finish() did not throw";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), f.throwInHook ? "中止しました" : "シートを書けません");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(laterStarted);
  }
}

// Workers start a segment only a few ahead of the one written last, so a large part never sits
// in memory whole however slowly the file is written.
TEST(ZipWriter, SegmentsRunOnlyAFewAheadOfTheOneWritten) {
  TempFolder folder("zipw");
  const std::string path = folder.file("ahead.zip");
  constexpr size_t kSegments = 40;
  const std::string text = sheetLikeText(100 * 1024);
  ZipWriter zip(path, 1);
  std::atomic<size_t> started{0};
  zip.addSegmented("sheet1.xml", kSegments,
                   [&](size_t, const std::function<void(const char*, size_t)>& write) {
                     ++started;
                     writeUnevenly(text, write);
                   });
  size_t written = 0;
  size_t mostAhead = 0;
  zip.onStreamedPiece([&] {
    ++written;
    mostAhead = std::max(mostAhead, started.load() - written);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a slow disk: the workers get ahead
  });
  zip.finish();
  EXPECT_EQ(written, kSegments);
  EXPECT_GE(mostAhead, 1u) << "the segments are written side by side";
  EXPECT_LE(mostAhead, 2 * SegmentCompressor::workerCount());
  std::string whole;
  for (size_t i = 0; i < kSegments; ++i) whole += text;
  expectReadsBack(path, {{"sheet1.xml", whole, false}}, zip.sums());
}

TEST(ZipWriter, AnUnwritablePathThrowsAtFinishAndStartsNoProducer) {
  TempFolder folder("zipw");
  ZipWriter zip(folder.file("no-such-folder/book.xlsx"), 1);
  bool started = false;
  zip.addStreamed("sheet1.xml", [&started](const std::function<void(const char*, size_t)>&) { started = true; });
  EXPECT_THROW(zip.finish(), XlsxError);
  EXPECT_FALSE(started);
}

// A writer dropped without finish() writes nothing and runs no producer.
TEST(ZipWriter, NothingIsWrittenBeforeFinish) {
  TempFolder folder("zipw");
  const std::string path = folder.file("never.zip");
  bool started = false;
  {
    ZipWriter zip(path, 1);
    zip.add("a.xml", "a");
    zip.addStreamed("b.xml", [&started](const std::function<void(const char*, size_t)>&) { started = true; });
    zip.addSegmented("c.xml", 3, [&started](size_t, const std::function<void(const char*, size_t)>&) { started = true; });
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(started);
}

}  // namespace
}  // namespace tabrix::xlsx
