/*
 * Tests CellStore, which keeps texts of up to 16 bytes inside the cell and longer ones in a
 * LongTextPool. The pool holds each distinct text once with a count of the cells that hold it,
 * reuses released entries and rebuilds its chunks when too much is released. The tests check
 * reading texts back, sharing and release, reuse of freed entries, and room given back. A long
 * random run compares every operation against a plain map.
 */
#include "platform/memory/cell_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "platform/memory/long_text_pool.h"

namespace tabrix {
namespace {

// The pool's chunk size, the unit for the length thresholds and the room bounds below.
constexpr size_t kChunk = LongTextPool::kChunkBytes;

// Appends whole pieces until the text reaches at least the given size, so it may end up to one
// piece minus one byte longer.
std::string repeated(std::string_view piece, size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

// Texts at every length where the storage changes: inside the cell up to 16 bytes, in the pool
// from 17, in a chunk of its own above a quarter of a chunk, and longer than a whole chunk.
TEST(CellStoreTest, TextsOfEveryKindOfLengthReadBackWhole) {
  struct Case {
    const char* name;
    std::string text;
    CellKind kind;
  };
  const Case cases[] = {
      {"empty", "", CellKind::ShortText},
      {"16 bytes fill the cell", std::string(16, 'a'), CellKind::ShortText},
      {"17 bytes go to the pool", std::string(17, 'b'), CellKind::LongText},
      {"four 4-byte characters", "😀😀😀😀", CellKind::ShortText},
      {"five 4-byte characters", "😀𠮷😀𠮷😀", CellKind::LongText},
      {"Japanese with a line break", "東京都千代田区\n丸の内一丁目", CellKind::LongText},
      {"a quarter of a chunk", std::string(kChunk / 4, 'c'), CellKind::LongText},
      {"just above a quarter of a chunk", std::string(kChunk / 4 + 1, 'd'), CellKind::LongText},
      {"larger than a chunk", repeated("長い文字列😀", kChunk + 7), CellKind::LongText},
      {"a NUL inside", std::string("before\0after the NUL byte", 25), CellKind::LongText},
  };
  CellStore store;
  size_t longBytes = 0;
  int32_t row = 1;
  for (const Case& c : cases) {
    // Each case gets its own row in column 1, so the read-back loop can walk the same rows in the
    // same order.
    StoredCell& cell = store.obtain(row++, 1, 0);
    store.setText(cell, c.text);
    // Every case text is distinct, so the pool holds each long one once and the sum is exact.
    if (c.kind == CellKind::LongText) longBytes += c.text.size();
  }
  row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredCell* cell = store.find(row++, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, c.kind);
    EXPECT_EQ(store.text(*cell), c.text);
    // The value form must equal the text too, the empty text included.
    EXPECT_EQ(store.value(*cell), CellValue(c.text));
  }
  EXPECT_EQ(store.longTextBytes(), longBytes);
}

TEST(CellStoreTest, ATextHeldByManyCellsIsKeptOnceAndGoesWithTheLast) {
  CellStore store;
  const std::string text = "株式会社サンプル商事 東京本社 営業部";
  // The same text in 1000 rows is stored once; its byte count is one copy and its holder count is
  // 1000.
  for (int32_t r = 1; r <= 1000; ++r) store.setText(store.obtain(r, 2, 0), text);
  EXPECT_EQ(store.longTextBytes(), text.size());
  EXPECT_EQ(store.longTexts().holders(store.find(1, 2)->longText), 1000u);
  // A cell given its own text again keeps it, whether others hold it too or not.
  StoredCell& shared = *store.find(7, 2);
  // A cell set to its own read-back must keep its text, both for a shared entry here and for a
  // single holder below.
  store.setText(shared, store.text(shared));
  EXPECT_EQ(store.text(shared), text);
  EXPECT_EQ(store.longTexts().holders(shared.longText), 1000u);
  StoredCell& alone = store.obtain(1001, 2, 0);
  store.setText(alone, "a text only this cell holds, long enough");
  store.setText(alone, store.text(alone));
  EXPECT_EQ(store.text(alone), "a text only this cell holds, long enough");
  // The single-holder text is removed so the byte checks below see only the shared text.
  store.erase(1001, 2);

  // Rows 1 to 999 go and row 1000 moves to row 1, still holding the text; one holder remains, so
  // the bytes stay.
  store.deleteRows(1, 999);
  EXPECT_EQ(store.longTextBytes(), text.size());
  EXPECT_EQ(store.text(*store.find(1, 2)), text);
  // Removing the last holder frees the text and every chunk: both counts drop to zero.
  store.erase(1, 2);
  EXPECT_EQ(store.longTextBytes(), 0u);
  EXPECT_EQ(store.longTexts().chunkBytes(), 0u);
}

TEST(CellStoreTest, AReleasedEntryIsReusedAndItsTextNoLongerFound) {
  LongTextPool pool;
  const uint32_t first = pool.keep("the first text, long enough for the pool");
  const uint32_t second = pool.keep("the second text, long enough for the pool");
  pool.release(first);
  // Only held texts count toward bytes; the released first text no longer does.
  EXPECT_EQ(pool.bytes(), pool.text(second).size());
  const uint32_t third = pool.keep("a third text takes the entry the first left");
  // The next keep takes the released entry's id.
  EXPECT_EQ(third, first);
  EXPECT_EQ(pool.text(third), "a third text takes the entry the first left");
  // The first text is no longer kept: keeping it again makes a new entry.
  const uint32_t again = pool.keep("the first text, long enough for the pool");
  // The index no longer maps the first text to its old id, so it gets a fresh entry with one
  // holder.
  EXPECT_NE(again, third);
  EXPECT_NE(again, second);
  EXPECT_EQ(pool.holders(again), 1u);
  EXPECT_EQ(pool.text(second), "the second text, long enough for the pool");
}

// Releasing most of several megabytes of texts rebuilds the chunks: the survivors read back
// whole, the index still finds them, and the room of the released ones is given back.
TEST(CellStoreTest, ReleasingMostTextsGivesTheirRoomBackAndKeepsTheRestRight) {
  LongTextPool pool;
  std::vector<std::string> texts;
  std::vector<uint32_t> ids;
  // Adds texts until the count times 60 reaches six chunks, enough to fill several chunks.
  for (int i = 0; texts.size() * 60 < 6 * kChunk; ++i) {
    texts.push_back("東京都港区芝公園" + std::to_string(i) + "丁目 😀 第" + std::to_string(i * 7) + "ビル");
    ids.push_back(pool.keep(texts.back()));
  }
  const size_t before = pool.chunkBytes();
  ASSERT_GT(before, 4 * kChunk);
  size_t kept = 0;
  // Every fourth text is kept and the other three in four are released, which must trigger a
  // rebuild.
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i % 4 == 0) {
      kept += texts[i].size();
      continue;
    }
    pool.release(ids[i]);
  }
  EXPECT_EQ(pool.bytes(), kept);
  // Holes never outgrow the texts held by more than the chunks being filled.
  EXPECT_LE(pool.chunkBytes(), 2 * pool.bytes() + 2 * kChunk);
  EXPECT_LT(pool.chunkBytes(), before * 3 / 4);
  for (size_t i = 0; i < texts.size(); i += 4) {
    ASSERT_EQ(pool.text(ids[i]), texts[i]) << i;
    // Keeping a held text again returns its id and adds a holder, so each survivor now has two.
    ASSERT_EQ(pool.keep(texts[i]), ids[i]) << i;
    ASSERT_EQ(pool.holders(ids[i]), 2u) << i;
  }
  // A text larger than a chunk survives a rebuild too.
  const std::string huge = repeated("𠮷野家", 2 * kChunk);
  const uint32_t hugeId = pool.keep(huge);
  // Drops the second holder added above; the next loop then frees every eighth text for good.
  for (size_t i = 0; i < texts.size(); i += 4) pool.release(ids[i]);
  for (size_t i = 0; i < texts.size(); i += 8) {
    pool.release(ids[i]);
    kept -= texts[i].size();
  }
  EXPECT_EQ(pool.text(hugeId), huge);
  EXPECT_EQ(pool.bytes(), huge.size() + kept);
  EXPECT_LE(pool.chunkBytes(), 2 * pool.bytes() + 2 * kChunk);
  // Only the texts at positions 4, 12, 20 and so on still have a holder.
  for (size_t i = 4; i < texts.size(); i += 8) ASSERT_EQ(pool.text(ids[i]), texts[i]) << i;
}

// Every operation of the store against a plain map of what each cell should read, over enough
// texts that the pool rebuilds its chunks several times along the way.
TEST(CellStoreTest, RandomEditsAgreeWithAPlainModel) {
  // Fixed seed, so a failing run repeats exactly.
  std::mt19937 random(7);
  std::vector<std::string> words;
  for (int i = 0; i < 40000; ++i) {
    std::string word = "語" + std::to_string(i);
    // Up to 299 extra bytes after the 3-byte character and number, so words fall on both sides of
    // the 16-byte limit.
    word.append(random() % 300, static_cast<char>('a' + i % 26));
    if (i % 5 == 0) word += "😀";
    words.push_back(std::move(word));
  }
  CellStore store;
  std::map<std::pair<int32_t, int32_t>, std::string> model;
  constexpr int32_t kRows = 2000, kColumns = 12;
  // Compares every stored cell with the model, the cell count, the any-value answer per column and
  // overall, and the pool's bytes and room bound.
  auto check = [&] {
    std::set<std::string> distinct;
    size_t cells = 0;
    for (int32_t r = 1; r <= store.rowCount(); ++r)
      for (const StoredCell& cell : store.row(r)) {
        auto it = model.find({r, cell.column});
        ASSERT_NE(it, model.end()) << r << "," << cell.column;
        ASSERT_EQ(store.text(cell), it->second) << r << "," << cell.column;
        ++cells;
      }
    ASSERT_EQ(cells, model.size());
    for (int32_t c = 1; c <= kColumns; ++c) {
      const bool any = std::any_of(model.begin(), model.end(), [&](const auto& item) { return item.first.second == c; });
      ASSERT_EQ(store.anyValueIn(c, c), any) << c;
    }
    ASSERT_EQ(store.anyValueIn(1, kColumns), !model.empty());
    size_t bytes = 0;
    for (const auto& [place, text] : model)
      if (text.size() > StoredCell::kShortTextBytes && distinct.insert(text).second) bytes += text.size();
    ASSERT_EQ(store.longTextBytes(), bytes);
    const LongTextPool& pool = store.longTexts();
    ASSERT_LE(pool.chunkBytes(), 2 * pool.bytes() + 2 * kChunk);
  };
  // Mirrors row shifts: for a deletion count is negative; for row 10 and count -3, rows 10 to 12
  // are dropped and row 13 becomes 10. For an insertion every row from row on moves down by count.
  auto shiftModel = [&](int32_t row, int32_t count) {
    std::map<std::pair<int32_t, int32_t>, std::string> moved;
    for (auto& [place, text] : model) {
      if (place.first < row) {
        moved.emplace(place, std::move(text));
      } else if (count > 0 || place.first >= row - count) {
        moved.emplace(std::pair{place.first + count, place.second}, std::move(text));
      }
    }
    model = std::move(moved);
  };
  for (int step = 0; step < 150000; ++step) {
    const int32_t r = static_cast<int32_t>(random() % kRows) + 1;
    const int32_t c = static_cast<int32_t>(random() % kColumns) + 1;
    // Out of 1000: 700 sets, 280 erases, 5 row deletions, 5 row insertions and 10 block clears.
    const unsigned what = random() % 1000;
    if (what < 700) {
      // After step 80000 only the first 300 words are drawn, so the other texts lose their holders
      // and the pool must release and rebuild.
      const std::string& word = words[random() % (step < 80000 ? words.size() : 300)];
      store.setText(store.obtain(r, c, 0), word);
      model[{r, c}] = word;
    } else if (what < 980) {
      store.erase(r, c);
      model.erase({r, c});
    } else if (what < 985) {
      const auto count = static_cast<int32_t>(random() % 50) + 1;
      store.deleteRows(r, count);
      shiftModel(r, -count);
    } else if (what < 990) {
      const auto count = static_cast<int32_t>(random() % 50) + 1;
      store.insertRows(r, count);
      shiftModel(r, count);
    } else {
      // Cells of a block let go of their texts as a clearing does.
      const CellRect rect{r, 1, static_cast<int32_t>(random() % 100) + 1, 3};
      store.update(rect, [](int32_t, StoredCell&) { return false; });
      // The model drops exactly the cells the rectangle contains.
      std::erase_if(model, [&](const auto& item) { return rect.contains(item.first.first, item.first.second); });
    }
    // A full check every 10000 steps, labelled with the step so a failure shows where it began.
    if (step % 10000 == 0) {
      SCOPED_TRACE("step " + std::to_string(step));
      ASSERT_NO_FATAL_FAILURE(check());
    }
  }
  // A last check after the final step, which the periodic checks do not cover.
  ASSERT_NO_FATAL_FAILURE(check());
}

}  // namespace
}  // namespace tabrix
