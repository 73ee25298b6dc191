// The scripted database stands in for a server in most tests: if it answered the wrong rule,
// or kept rolled-back work, those tests would pass for the wrong reason.

#include "tests/support/scripted_database.h"

#include <gtest/gtest.h>

namespace tabrix::testing {
namespace {

// std::get throws if the first column of the current row does not hold a string.
std::string firstValue(Recordset& rows) { return std::get<std::string>(rows.value(0)); }

// Traced: the EMP query matches both answers and the first added, FROM EMP, wins; DEPT matches
// only FROM; the BROKEN query also matches both answers, but the refusal wins; DELETE x matches
// nothing and no answerOthers was set, so it gets no record set.
TEST(ScriptedDatabase, AnswersByTheFirstMatchingRuleAndARefusalWins) {
  ScriptedDatabase database;
  database.answer("FROM EMP", nameRows({"emp"}));
  database.answer("FROM", nameRows({"any table"}));
  database.refuse("BROKEN", missingTable());
  ScriptedConnectionFactory factory{database};
  auto connection = factory.create();
  connection->open("Driver=Fake", 0);

  struct Case {
    const char* statement;
    const char* firstRow;  // nullptr: no record set
    bool refused;
  };
  const Case cases[] = {
      {"SELECT * FROM EMP", "emp", false},
      {"SELECT * FROM DEPT", "any table", false},
      {"SELECT * FROM EMP WHERE BROKEN", nullptr, true},
      {"DELETE x", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    if (c.refused) {
      EXPECT_THROW(connection->execute(c.statement), DbFailure);
      ASSERT_EQ(connection->errors().size(), 1u);
      EXPECT_EQ(connection->errors()[0].nativeError, 942);
      // Emptied so that a later case cannot see this refusal's error.
      connection->clearErrors();
      continue;
    }
    auto rows = connection->execute(c.statement);
    if (!c.firstRow) {
      EXPECT_EQ(rows, nullptr);
      continue;
    }
    ASSERT_NE(rows, nullptr);
    ASSERT_FALSE(rows->eof());
    EXPECT_EQ(firstValue(*rows), c.firstRow);
  }
  EXPECT_EQ(database.executed.size(), 4u);  // refused statements reached the database too
}

// Traced: INSERT 1 is committed and INSERT 2 rolled back. INSERT 3 runs outside any transaction
// and goes straight to committed. INSERT 4 is still pending when close rolls it back, which adds
// the last ROLLBACK to calls.
TEST(ScriptedDatabase, HoldsOnlyCommittedWorkAndWorkOutsideTransactions) {
  ScriptedDatabase database;
  ScriptedConnectionFactory factory{database};
  auto connection = factory.create();
  connection->open("Driver=Fake", 0);
  connection->beginTrans();
  connection->execute("INSERT 1");
  connection->commitTrans();
  connection->beginTrans();
  connection->execute("INSERT 2");
  connection->rollbackTrans();
  connection->execute("INSERT 3");
  connection->beginTrans();
  connection->execute("INSERT 4");
  connection->close();  // an open transaction does not survive the connection

  EXPECT_EQ(database.committed, (std::vector<std::string>{"INSERT 1", "INSERT 3"}));
  EXPECT_TRUE(database.pending.empty());
  EXPECT_EQ(database.calls, (std::vector<std::string>{"BEGIN", "INSERT 1", "COMMIT", "BEGIN", "INSERT 2", "ROLLBACK",
                                                      "INSERT 3", "BEGIN", "INSERT 4", "ROLLBACK"}));
}

TEST(ScriptedDatabase, ARefusedCommitKeepsTheWorkPending) {
  ScriptedDatabase database;
  database.refuseCommit(linkFailure());
  ScriptedConnectionFactory factory{database};
  auto connection = factory.create();
  connection->open("Driver=Fake", 0);
  connection->beginTrans();
  connection->execute("INSERT 1");
  // The refusal comes after COMMIT is logged and before pending is moved.
  EXPECT_THROW(connection->commitTrans(), DbFailure);
  EXPECT_TRUE(database.committed.empty());
  EXPECT_EQ(database.pending, std::vector<std::string>{"INSERT 1"});
}

// Each case gets a database of its own. The raised error stays 1017 while the collection holds
// one, two or no errors.
TEST(ScriptedDatabase, ARefusedOpenRaisesOneErrorAndCollectsWhatTheDriverLeaves) {
  const DbError raised{-2147467259, 1017, "raised", "Fake", "28000"};
  const DbError other{-2147467259, 12154, "other", "Fake", "08001"};
  struct Case {
    const char* name;
    Refusal refusal;
    std::vector<long> collected;  // native errors left in the collection
  };
  const Case cases[] = {
      {"the usual", Refusal(raised), {1017}},
      {"several", Refusal(raised, {raised, other}), {1017, 12154}},
      {"none", Refusal(raised, {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDatabase database;
    // FAIL occurs in Driver=FAIL but not in Driver=Fake, so only the first open is refused.
    database.refuseOpen("FAIL", c.refusal);
    ScriptedConnectionFactory factory{database};
    auto connection = factory.create();
    try {
      connection->open("Driver=FAIL", 0);
      // Reached only if open did not throw.
      ADD_FAILURE() << "the open was not refused";
    } catch (const DbFailure& failure) {
      EXPECT_EQ(failure.error().nativeError, 1017);
    }
    // A refused open must not leave the connection marked open.
    EXPECT_FALSE(connection->isOpen());
    std::vector<long> collected;
    for (const DbError& e : connection->errors()) collected.push_back(e.nativeError);
    EXPECT_EQ(collected, c.collected);

    connection->open("Driver=Fake", 0);  // a string the rule does not match opens
    EXPECT_TRUE(connection->isOpen());
    // Both strings are logged, the refused one first.
    EXPECT_EQ(database.opened, (std::vector<std::string>{"Driver=FAIL", "Driver=Fake"}));
  }
}

}  // namespace
}  // namespace tabrix::testing
