#include "platform/read_ahead_recordset.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/generated_recordset.h"

namespace tabrix::testing {
namespace {

using Script = GeneratedRecordset::Script;

// What a caller sees at one row.
struct Seen {
  DbValue id;
  DbValue name;
  size_t repaired;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> readAll(Recordset& rst) {
  std::vector<Seen> seen;
  for (; !rst.eof(); rst.moveNext()) seen.push_back({rst.value(0), rst.value(1), rst.repairedTexts()});
  return seen;
}

// Small blocks, so a few rows cross every boundary.
ReadAheadRecordset::Options smallBlocks() { return {.blockRows = 4, .blockBytes = 1u << 20, .blocks = 3}; }

// Waits until `rst` has been read `moves` rows far (or a while has passed); the count it reached.
int64_t settledMoves(const GeneratedRecordset& rst, int64_t moves) {
  for (int i = 0; i < 500 && rst.moves() < moves; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Long enough for a thread that would read on to be seen doing it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return rst.moves();
}

TEST(ReadAheadRecordset, GivesTheRowsAndCountsOfTheSourceAcrossBlockBoundaries) {
  // Around the block of 4 rows: none, one, a block less one, a block, one more, more than in flight.
  for (const int64_t rows : {0, 1, 3, 4, 5, 13}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    const Script script{.rows = rows, .repairedEvery = 3};
    GeneratedRecordset plain(script);
    const std::vector<Seen> expected = readAll(plain);
    ASSERT_EQ(expected.size(), static_cast<size_t>(rows));

    GeneratedRecordset source(script);
    ReadAheadRecordset ahead(source, smallBlocks());
    EXPECT_EQ(ahead.state(), 1);
    EXPECT_EQ(ahead.rowCount(), rows);
    ASSERT_EQ(ahead.fieldCount(), 2);
    EXPECT_EQ(ahead.field(1).name, "NAME");
    EXPECT_EQ(ahead.field(1).type, ado_type::kVarWChar);
    EXPECT_EQ(readAll(ahead), expected);
    EXPECT_TRUE(ahead.eof());
    EXPECT_EQ(ahead.repairedTexts(), plain.repairedTexts());
    ahead.moveNext();  // past the end stays at the end
    EXPECT_TRUE(ahead.eof());
    EXPECT_EQ(source.moves(), rows);
  }
}

TEST(ReadAheadRecordset, AFailureIsRaisedAfterTheRowsReadBeforeIt) {
  // The failing row first, last and first of a block, and further on.
  for (const int64_t failAfter : {1, 4, 5, 10}) {
    SCOPED_TRACE("fails after row " + std::to_string(failAfter));
    GeneratedRecordset source({.rows = 20, .failAfter = failAfter});
    ReadAheadRecordset ahead(source, smallBlocks());
    for (int64_t r = 1; r < failAfter; ++r) {
      ASSERT_EQ(ahead.value(0), DbValue(r));
      ahead.moveNext();
    }
    ASSERT_FALSE(ahead.eof());
    EXPECT_EQ(ahead.value(0), DbValue(failAfter));
    EXPECT_EQ(ahead.value(1), DbValue(GeneratedRecordset::textOf(failAfter, 0)));
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        ahead.moveNext();
        ADD_FAILURE() << "no failure";
      } catch (const DbFailure& failure) {
        EXPECT_EQ(failure.error().description, linkFailure().description);
        EXPECT_EQ(failure.error().sqlState, "08S01");
      }
    }
    EXPECT_FALSE(ahead.eof());
  }
}

TEST(ReadAheadRecordset, ReadsNoFurtherThanTheBlocksInFlightAndStopsWhileTheyWait) {
  struct Case {
    const char* name;
    ReadAheadRecordset::Options options;
    size_t textLength;
    int64_t bound;  // rows read while the caller stays on the first
  };
  const Case cases[] = {
      {"blocks of 4 rows", smallBlocks(), 0, 12},
      // Rows of about 1 KB end a block of 2,500 bytes at its third row.
      {"blocks bounded by bytes", {.blockRows = 100, .blockBytes = 2500, .blocks = 3}, 1000, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedRecordset source({.rows = 1'000'000, .textLength = c.textLength});
    {
      ReadAheadRecordset ahead(source, c.options);
      EXPECT_EQ(ahead.value(0), DbValue(int64_t{1}));
      EXPECT_EQ(settledMoves(source, c.bound), c.bound);
      ahead.moveNext();
      EXPECT_EQ(ahead.value(0), DbValue(int64_t{2}));
      // Done with it while the thread waits for room: it stops and is joined.
    }
    EXPECT_EQ(source.moves(), c.bound);
    EXPECT_EQ(source.state(), 1);
  }
}

TEST(ReadAheadRecordset, CloseStopsTheReadingAndClosesTheSource) {
  GeneratedRecordset source({.rows = 100});
  ReadAheadRecordset ahead(source, smallBlocks());
  ahead.moveNext();
  ahead.close();
  EXPECT_EQ(ahead.state(), 0);
  EXPECT_EQ(source.state(), 0);
  EXPECT_TRUE(ahead.eof());
  EXPECT_LE(source.moves(), 12);
}

TEST(ReadAheadRecordset, AClosedSourceIsPassedThrough) {
  GeneratedRecordset source({.rows = 10});
  source.close();
  ReadAheadRecordset ahead(source, smallBlocks());
  EXPECT_EQ(ahead.state(), 0);
  EXPECT_TRUE(ahead.eof());
  EXPECT_EQ(source.moves(), 0);
}

}  // namespace
}  // namespace tabrix::testing
