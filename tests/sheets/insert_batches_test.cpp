#include "sheets/insert_batches.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sheets/statement_target.h"

namespace tabrix {
namespace {

// Records, in one list, the statements run and the rows announced before them; refuses every
// statement holding `refused`.
class RecordingTarget : public StatementTarget {
 public:
  std::vector<std::string> events;
  std::string refused = "(never)";
  int errorsCleared = 0;

  void beginTrans() override {}
  void commitTrans() override {}
  void rollbackTrans() override {}
  bool execute(const std::string& sql) override {
    const bool taken = sql.find(refused) == std::string::npos;
    events.push_back((taken ? "run " : "refused ") + sql);
    return taken;
  }
  std::string errorText() const override { return "refused"; }
  void clearError() override { ++errorsCleared; }
  bool connected() const override { return true; }

  std::vector<std::string> statements() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (!e.starts_with("row ")) out.push_back(e);
    return out;
  }
};

std::vector<int32_t> sheetRows(int count) {
  std::vector<int32_t> rows;
  for (int i = 0; i < count; ++i) rows.push_back(8 + i);
  return rows;
}

// "(r)" for sheet row r; a value that names its row lets a test refuse exactly that row.
void tupleOf(int32_t row, std::string& out) { out += "(" + std::to_string(row) + ")"; }

// Statement and announced rows interleaved as the sender must order them.
std::vector<std::string> expectedEvents(const std::vector<int32_t>& rows) {
  std::vector<std::string> events;
  for (size_t first = 0; first < rows.size(); first += InsertBatches::kMaxRows) {
    const size_t last = std::min(rows.size(), first + InsertBatches::kMaxRows);
    std::string statement = "run INSERT INTO t (a) VALUES ";
    for (size_t i = first; i < last; ++i) {
      events.push_back("row " + std::to_string(i) + ":" + std::to_string(rows[i]));
      statement += (i > first ? "," : "") + std::string("(") + std::to_string(rows[i]) + ")";
    }
    events.push_back(statement + ";");
  }
  return events;
}

TEST(InsertBatches, SendsTheRowsInOrderEachStatementAfterItsRowsWereAnnounced) {
  for (int count : {1, 199, 200, 201, 450}) {
    SCOPED_TRACE(std::to_string(count) + " rows");
    RecordingTarget target;
    InsertBatches batches(target, "INSERT INTO t (a)", tupleOf);
    const std::vector<int32_t> rows = sheetRows(count);
    EXPECT_EQ(batches.send(rows, [&](size_t i, int32_t r) {
      target.events.push_back("row " + std::to_string(i) + ":" + std::to_string(r));
    }), 0);
    EXPECT_EQ(target.events, expectedEvents(rows));
  }
}

TEST(InsertBatches, ARefusedStatementIsSentAgainRowByRowUpToTheRefusedRow) {
  struct Case {
    int refusedIndex;  // 0-based among the rows
    int statementsBefore;  // whole statements taken before the refused one
  };
  // First and last of a full statement, inside one, and in the short last statement.
  for (Case c : {Case{0, 0}, Case{199, 0}, Case{200, 1}, Case{250, 1}, Case{449, 2}}) {
    const int32_t refusedRow = 8 + c.refusedIndex;
    SCOPED_TRACE("refused row " + std::to_string(refusedRow));
    RecordingTarget target;
    target.refused = "(" + std::to_string(refusedRow) + ")";
    InsertBatches batches(target, "INSERT INTO t (a)", tupleOf);
    EXPECT_EQ(batches.send(sheetRows(450), [](size_t, int32_t) {}), refusedRow);
    const std::vector<std::string> sent = target.statements();
    const int firstOfBatch = 8 + c.statementsBefore * static_cast<int>(InsertBatches::kMaxRows);
    // The taken statements, the refused one, then its rows alone up to the refused row.
    ASSERT_EQ(sent.size(), static_cast<size_t>(c.statementsBefore + 1 + (refusedRow - firstOfBatch + 1)));
    EXPECT_TRUE(sent[static_cast<size_t>(c.statementsBefore)].starts_with("refused INSERT INTO t (a) VALUES "));
    for (int r = firstOfBatch; r < refusedRow; ++r)
      EXPECT_EQ(sent[static_cast<size_t>(c.statementsBefore + 1 + r - firstOfBatch)],
                "run INSERT INTO t (a) VALUES (" + std::to_string(r) + ");");
    EXPECT_EQ(sent.back(), "refused INSERT INTO t (a) VALUES (" + std::to_string(refusedRow) + ");");
    EXPECT_EQ(target.errorsCleared, 1);
  }
}

TEST(InsertBatches, ALoneRowRefusedIsNotSentTwice) {
  RecordingTarget target;
  target.refused = "(8)";
  InsertBatches batches(target, "INSERT INTO t (a)", tupleOf);
  EXPECT_EQ(batches.send(sheetRows(1), [](size_t, int32_t) {}), 8);
  EXPECT_EQ(target.statements(), (std::vector<std::string>{"refused INSERT INTO t (a) VALUES (8);"}));
}

// A stop asked before a row (ESC, a failing host) ends the sending there: the statements of the
// rows before it went out, nothing after.
TEST(InsertBatches, AStopBeforeARowSendsNothingMore) {
  for (int stopAt : {0, 199, 200, 399, 449}) {
    SCOPED_TRACE("stop at row index " + std::to_string(stopAt));
    RecordingTarget target;
    InsertBatches batches(target, "INSERT INTO t (a)", tupleOf);
    EXPECT_THROW(batches.send(sheetRows(450),
                              [&](size_t i, int32_t) {
                                if (static_cast<int>(i) == stopAt) throw std::runtime_error("stop");
                              }),
                 std::runtime_error);
    EXPECT_EQ(target.statements().size(), static_cast<size_t>(stopAt) / InsertBatches::kMaxRows);
  }
}

// A failure while a row's text is made reaches the caller at once: the rows before it were
// announced and the whole statements before its own sent, nothing of its own statement.
TEST(InsertBatches, AFailureMakingARowsTextIsRaisedInItsTurn) {
  RecordingTarget target;
  InsertBatches batches(target, "INSERT INTO t (a)", [](int32_t row, std::string& out) {
    if (row == 8 + 250) throw std::runtime_error("cell unreadable");
    tupleOf(row, out);
  });
  std::vector<size_t> announced;
  try {
    batches.send(sheetRows(450), [&](size_t i, int32_t) { announced.push_back(i); });
    FAIL() << "no failure raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cell unreadable");
  }
  ASSERT_EQ(announced.size(), 251u);
  EXPECT_EQ(announced.back(), 250u);
  EXPECT_EQ(target.statements().size(), 1u);  // the first 200 rows only
}

}  // namespace
}  // namespace tabrix
