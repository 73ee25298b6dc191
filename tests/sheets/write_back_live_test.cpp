// Write-backs on real databases: a row the database refuses in the middle (a CHECK constraint)
// and a failure of the host in the middle; afterwards the table holds exactly what the
// user's answer chose. SQLite always, PostgreSQL and MariaDB when the test servers run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "sheets/write_back.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using testing::TestDb;

class WriteBackLive : public ::testing::TestWithParam<TestDb> {
 protected:
  void SetUp() override {
    std::string why;
    connectString_ = testing::testDbConnect(GetParam(), folder_, why);
    if (connectString_.empty()) GTEST_SKIP() << why;
    context_.application = &app_;
    context_.ui = &ui_;
    context_.connections = &factory_;
    // The host fails at the chosen call while rows are written.
    ui_.onProcessEvents = [this] {
      if (++hostCalls_ == failAtCall_)
        throw HostError(host_errors::kApplicationDefined, "アプリケーション定義のエラーです。");
    };
    registerWriteBackCommands(connect_);
    connect_.OnConnection(app_, 1);
    auto session = std::make_shared<ORVAdo>(context_);
    ASSERT_TRUE(session->Initialize(connectString_, "", "", testing::testDbType(GetParam())));
    context_.session.currentSession = session;
    Connection& db = *session->DBConnection();
    db.execute("DROP TABLE IF EXISTS tbx_wb_item");
    db.execute("CREATE TABLE tbx_wb_item (id int PRIMARY KEY, name varchar(40) NOT NULL, "
               "price int DEFAULT 0 CHECK (price >= 0))");

    book_ = &app_.addWorkbook();
    Worksheet& sheet = book_->sheet(1);
    sheet.setValue(1, 1, std::string(GetParam() == TestDb::SQLite ? "tbx_wb_item" : schema() + ".tbx_wb_item"));
    const char* names[] = {"id", "name", "price"};
    const char* types[] = {"int", "varchar", "int"};
    for (int c = 0; c < 3; ++c) {
      sheet.setValue(2, c + 1, std::string(names[c]));
      sheet.setValue(4, c + 1, std::string(types[c]));
      sheet.setValue(6, c + 1, std::string(c == 0 ? "NO(P)" : "YES"));
    }
    // Row 9 breaks the CHECK constraint.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "りんご", "120"}, {"2", "壊れた行", "-5"}, {"3", "みかん", "80"}};
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        sheet.setValue(static_cast<int32_t>(8 + r), static_cast<int32_t>(c + 1), rows[r][c]);
  }

  std::string schema() {
    if (GetParam() == TestDb::PostgreSQL) return "public";
    return idsOf("SELECT DATABASE()").at(0);
  }

  std::vector<std::string> idsOf(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = context_.session.currentSession->DBConnection()->execute(sql);
    for (; rs && !rs->eof(); rs->moveNext()) {
      const DbValue& v = rs->value(0);
      if (auto* n = std::get_if<int64_t>(&v)) out.push_back(std::to_string(*n));
      else if (auto* t = std::get_if<std::string>(&v)) out.push_back(*t);
    }
    return out;
  }
  std::vector<std::string> storedIds() { return idsOf("SELECT id FROM tbx_wb_item ORDER BY id"); }

  testing::TempFolder folder_;
  std::string connectString_;
  MemoryApplication app_;
  testing::ScriptedUserInterface ui_;
  int failAtCall_ = 0;  // 0: the host never fails
  int hostCalls_ = 0;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  Context context_;
  Connect connect_{context_};
  Workbook* book_ = nullptr;
};

TEST_P(WriteBackLive, RefusedRowAnsweredYesKeepsTheRowsBeforeIt) {
  ui_.answers = {Answer::Ok, Answer::Yes};
  // The refused row fails the command, though the rows before it are kept.
  EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Failed);
  EXPECT_NE(ui_.lastMessage().text.find("エラー発生行数：9"), std::string::npos);
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"1"}));
}

TEST_P(WriteBackLive, RefusedRowAnsweredNoKeepsNothing) {
  ui_.answers = {Answer::Ok, Answer::No};
  EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Failed);
  EXPECT_TRUE(storedIds().empty());
}

// Rows go out many to a statement; a refused statement is sent again row by row, so the refusal
// names its own row wherever it falls: first or last of a statement, or in the short last one.
TEST_P(WriteBackLive, RefusedRowAmongManyIsNamedAndTheRowsBeforeItAreKept) {
  constexpr int kRows = 450;
  for (int refused : {1, 200, 201, 400, 401, kRows}) {
    SCOPED_TRACE("refused row " + std::to_string(refused));
    context_.session.currentSession->DBConnection()->execute("DELETE FROM tbx_wb_item");
    Worksheet& sheet = book_->sheet(1);
    for (int i = 1; i <= kRows; ++i) {
      sheet.setValue(7 + i, 1, std::to_string(i));
      sheet.setValue(7 + i, 2, "行 " + std::to_string(i) + " 𠮷");
      sheet.setValue(7 + i, 3, std::string(i == refused ? "-5" : "10"));
    }
    ui_.answers = {Answer::Ok, Answer::Yes};
    EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Failed);
    EXPECT_NE(ui_.lastMessage().text.find("エラー発生行数：" + std::to_string(7 + refused) + "\r\n"),
              std::string::npos)
        << ui_.lastMessage().text;
    EXPECT_EQ(idsOf("SELECT count(*) FROM tbx_wb_item"), (std::vector<std::string>{std::to_string(refused - 1)}));
    if (refused > 1) {
      EXPECT_EQ(idsOf("SELECT name FROM tbx_wb_item WHERE id = " + std::to_string(refused - 1)),
                (std::vector<std::string>{"行 " + std::to_string(refused - 1) + " 𠮷"}));
    }
  }
}

TEST_P(WriteBackLive, ReplaceAnsweredNoKeepsTheOldRows) {
  context_.session.currentSession->DBConnection()->execute(
      "INSERT INTO tbx_wb_item (id, name, price) VALUES (7, '元の行', 1)");
  ui_.answers = {Answer::Ok, Answer::No};
  EXPECT_EQ(connect_.runCommand("btnReplaceData"), CommandOutcome::Failed);
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"7"}));
}

TEST_P(WriteBackLive, HostFailureInTheMiddleKeepsNothing) {
  book_->sheet(1).setValue(9, 3, std::string("5"));  // every row is valid now
  failAtCall_ = 2;
  ui_.answers = {Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Failed);
  EXPECT_NE(ui_.lastMessage().text.find("表データ追加"), std::string::npos);
  EXPECT_TRUE(storedIds().empty());
  // The connection is usable afterwards and no transaction is left open.
  failAtCall_ = 0;
  ui_.answers = {Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Done);
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_P(WriteBackLive, DeleteSelectedRowsByKey) {
  book_->sheet(1).setValue(9, 3, std::string("5"));
  ui_.answers = {Answer::Ok, Answer::Ok};
  ASSERT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Done);
  book_->sheet(1).setSelection({CellRect{8, 1, 1, 3}, CellRect{10, 2, 1, 1}});
  ui_.answers = {Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnDeleteSelectData"), CommandOutcome::Done);
  EXPECT_EQ(ui_.lastMessage().text, "データを削除しました。件数：2");
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"2"}));
}

// Amounts typed with thousands separators into a numeric column are stored as those numbers, by
// add and by replace; PostgreSQL once refused them as texts.
TEST_P(WriteBackLive, ThousandsSeparatorsLeaveNumericColumns) {
  Connection& db = *context_.session.currentSession->DBConnection();
  db.execute("DROP TABLE IF EXISTS tbx_wb_amount");
  db.execute("CREATE TABLE tbx_wb_amount (id int PRIMARY KEY, amount decimal(12,2))");
  Worksheet& sheet = book_->addSheet();
  sheet.activate();
  sheet.setValue(1, 1, std::string(GetParam() == TestDb::SQLite ? "tbx_wb_amount" : schema() + ".tbx_wb_amount"));
  // Row 4 as each database's column query reports the type.
  const std::string amountType = GetParam() == TestDb::PostgreSQL ? "numeric" : "decimal(12,2)";
  const std::string names[] = {"id", "amount"};
  const std::string types[] = {GetParam() == TestDb::PostgreSQL ? "int4" : "int", amountType};
  for (int c = 0; c < 2; ++c) {
    sheet.setValue(2, c + 1, names[c]);
    sheet.setValue(4, c + 1, types[c]);
    sheet.setValue(6, c + 1, std::string(c == 0 ? "NO(P)" : "YES"));
  }
  auto rowsHolding = [&](const std::string& first, const std::string& second) {
    return idsOf("SELECT id FROM tbx_wb_amount WHERE (id = 1 AND amount = " + first + ") OR (id = 2 AND amount = " +
                 second + ") ORDER BY id");
  };

  sheet.setValue(8, 1, std::string("1"));
  sheet.setValue(8, 2, std::string("1,234.5"));
  sheet.setValue(9, 1, std::string("2"));
  sheet.setValue(9, 2, std::string("-1,234,567.89"));
  ui_.answers = {Answer::Ok, Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Done) << ui_.lastMessage().text;
  EXPECT_EQ(rowsHolding("1234.5", "-1234567.89"), (std::vector<std::string>{"1", "2"}));

  sheet.setValue(8, 2, std::string("2,000"));
  sheet.setValue(9, 2, std::string("12,345,678"));
  ui_.answers = {Answer::Ok, Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnReplaceData"), CommandOutcome::Done) << ui_.lastMessage().text;
  EXPECT_EQ(rowsHolding("2000", "12345678"), (std::vector<std::string>{"1", "2"}));
  db.execute("DROP TABLE tbx_wb_amount");
}

// The count and the grey follow what the database deleted: a row gone from the table since the
// sheet was loaded is named, not greyed, and not counted.
TEST_P(WriteBackLive, DeleteCountsAndGreysOnlyTheRowsTheDatabaseDeleted) {
  book_->sheet(1).setValue(9, 3, std::string("5"));
  ui_.answers = {Answer::Ok, Answer::Ok};
  ASSERT_EQ(connect_.runCommand("btnAddData"), CommandOutcome::Done);
  context_.session.currentSession->DBConnection()->execute("DELETE FROM tbx_wb_item WHERE id = 2");
  Worksheet& sheet = book_->sheet(1);
  sheet.setSelection({CellRect{8, 1, 3, 1}});
  ui_.answers = {Answer::Ok};
  EXPECT_EQ(connect_.runCommand("btnDeleteSelectData"), CommandOutcome::Done);
  EXPECT_EQ(ui_.lastMessage().text, "データを削除しました。件数：2\r\n行 9：該当する行がありませんでした。");
  EXPECT_TRUE(storedIds().empty());
  for (const auto& [row, grey] : {std::pair{8, true}, std::pair{9, false}, std::pair{10, true}})
    EXPECT_EQ(sheet.style(row, 1).interiorColorIndex == colour_index::kGrey, grey) << "row " << row;
}

// Without a key every column is compared, and a cell reading "null" is sent as NULL: the row
// holding the text "null" is not matched, and the count says so.
TEST_P(WriteBackLive, DeleteWithoutKeyNamesTheRowThatMatchedNothing) {
  Connection& db = *context_.session.currentSession->DBConnection();
  db.execute("DROP TABLE IF EXISTS tbx_wb_note");
  db.execute("CREATE TABLE tbx_wb_note (id int, note varchar(40))");
  db.execute("INSERT INTO tbx_wb_note (id, note) VALUES (1, 'a'), (2, 'null'), (3, 'c')");
  Worksheet& sheet = book_->addSheet();
  sheet.setValue(1, 1, std::string(GetParam() == TestDb::SQLite ? "tbx_wb_note" : schema() + ".tbx_wb_note"));
  const std::vector<std::vector<std::string>> cells = {
      {"id", "note"}, {}, {"int", "varchar"}, {}, {"YES", "YES"}, {}, {"1", "a"}, {"2", "null"}, {"3", "c"}};
  for (size_t r = 0; r < cells.size(); ++r)
    for (size_t c = 0; c < cells[r].size(); ++c)
      sheet.setValue(static_cast<int32_t>(r + 2), static_cast<int32_t>(c + 1), cells[r][c]);
  sheet.activate();
  sheet.setSelection({CellRect{8, 1, 3, 2}});
  ui_.answers = {Answer::Ok, Answer::Ok};  // no primary key, then the deletion

  EXPECT_EQ(connect_.runCommand("btnDeleteSelectData"), CommandOutcome::Done);
  EXPECT_EQ(ui_.lastMessage().text, "データを削除しました。件数：2\r\n行 9：該当する行がありませんでした。");
  EXPECT_EQ(idsOf("SELECT id FROM tbx_wb_note ORDER BY id"), (std::vector<std::string>{"2"}));
  EXPECT_NE(sheet.style(9, 1).interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(sheet.style(10, 1).interiorColorIndex, colour_index::kGrey);
}

INSTANTIATE_TEST_SUITE_P(Databases, WriteBackLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
