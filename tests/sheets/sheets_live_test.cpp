// The get-data commands and the loader on real databases, and deleting rows of tables with unusual
// names: SQLite always, PostgreSQL and MariaDB when scripts/test-servers.sh has started them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "sheets/data_loader.h"
#include "sheets/get_data_commands.h"
#include "sheets/write_back.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/sheets/sheets_fixture.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using testing::TestDb;

constexpr const char* kTable = "tbx_sheets_emp";

class SheetsLive : public ::testing::TestWithParam<TestDb> {
 protected:
  void SetUp() override {
    std::string why;
    connect_ = testing::testDbConnect(GetParam(), folder_, why);
    if (connect_.empty()) GTEST_SKIP() << why;
    type_ = testing::testDbType(GetParam());
    context_.application = &app_;
    context_.ui = &ui_;
    context_.settings = &settings_;
    context_.connections = &factory_;
    context_.resourceFolder = TABRIX_SOURCE_RESOURCES;
    // As a login does: the database type's reserved words.
    context_.session.reservedWords = readKeywordFile(std::string(TABRIX_SOURCE_RESOURCES) + "/" +
                                                     std::string(dialectOf(type_).keywordFile));
    book_ = &app_.addWorkbook();

    auto session = std::make_shared<ORVAdo>(context_);
    ASSERT_TRUE(session->Initialize(connect_, "", "", type_));
    context_.session.currentSession = session;
    switch (GetParam()) {
      case TestDb::SQLite: break;
      case TestDb::PostgreSQL:
        schema_ = "public";
        user_ = firstValue("SELECT current_user");
        break;
      case TestDb::MariaDB:
        schema_ = firstValue("SELECT DATABASE()");
        user_ = schema_;
        break;
    }
    std::ofstream(folder_.path().string() + "/orv.ini") << "[DB]\nuserId=" << (user_.empty() ? "main" : user_) << "\n";
    ui_.typedAnswers["schema"] = schema_;

    run("DROP TABLE IF EXISTS " + std::string(kTable));
    run(std::string("CREATE TABLE ") + kTable +
        " (id int primary key, name varchar(20) not null, price decimal(10,2), note varchar(20) default 'x')");
    run(std::string("INSERT INTO ") + kTable +
        " (id, name, price, note) VALUES (1, 'O''Brien', 12.5, 'a'), (2, '''quoted', NULL, NULL), (3, '日本語', 0.25, 'c')");

    connect_host_.OnConnection(app_, 1);
    context_.session.userDataFolder = folder_.path().string();
    registerSheetLoadCommands(connect_host_);
    registerWriteBackCommands(connect_host_);
  }

  void TearDown() override {
    if (context_.session.currentSession) run("DROP TABLE IF EXISTS " + std::string(kTable));
  }

  void run(const std::string& sql) { context_.session.currentSession->ExecuteAllSql(sql); }
  std::string firstValue(const std::string& sql) {
    auto rs = context_.session.currentSession->GetRecordset(sql);
    return rs && !rs->eof() ? std::get<std::string>(rs->value(0)) : std::string();
  }
  std::string cell(Worksheet& sheet, int32_t row, int32_t column) { return cellValueText(sheet, row, column); }
  // The loaded rows by their first column.
  std::map<std::string, std::vector<std::string>> rowsOf(Worksheet& sheet) {
    std::map<std::string, std::vector<std::string>> rows;
    for (int32_t r = 8; !isEmpty(sheet.value(r, 1)); ++r)
      rows[cell(sheet, r, 1)] = {cell(sheet, r, 2), cell(sheet, r, 3), cell(sheet, r, 4)};
    return rows;
  }
  // The definition block, as the sheet-name command writes it.
  Worksheet& definedSheet() {
    Worksheet& sheet = book_->sheet(1);
    sheet.setName(kTable);
    EXPECT_EQ(connect_host_.runCommand("btnGetAllSheetsSchemaBySheetName"), CommandOutcome::Done)
        << (ui_.messages.empty() ? "" : ui_.lastMessage().text);
    return sheet;
  }

  testing::TempFolder folder_;
  std::string connect_;
  udDbConnType type_ = dct_none;
  std::string schema_, user_;
  MemoryApplication app_;
  testing::ScriptedUserInterface ui_;
  testing::MemorySettings settings_;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  Context context_;
  Connect connect_host_{context_};
  Workbook* book_ = nullptr;
};

TEST_P(SheetsLive, DefinitionsThenRowsOfTheTable) {
  Worksheet& sheet = definedSheet();
  EXPECT_EQ(cell(sheet, 1, 1), schema_.empty() ? std::string(kTable) : schema_ + "." + kTable);
  EXPECT_EQ(cell(sheet, 2, 1), "id");
  EXPECT_EQ(cell(sheet, 2, 4), "note");
  EXPECT_NE(cell(sheet, 6, 1).find("(P)"), std::string::npos);
  EXPECT_TRUE(sheet.style(6, 1).bold);
  EXPECT_NE(cell(sheet, 7, 4).find("x"), std::string::npos);
  EXPECT_EQ(sheet.comment(3, 1)->text, "論理名を表示");

  ASSERT_EQ(connect_host_.runCommand("btnGetData"), CommandOutcome::Done) << ui_.lastMessage().text;
  EXPECT_EQ(ui_.lastMessage().text, "データを取得しました。");
  auto rows = rowsOf(sheet);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows["1"][0], "O'Brien");
  EXPECT_EQ(rows["2"][0], "'quoted");
  EXPECT_EQ(rows["2"][1], "");
  EXPECT_EQ(rows["3"][0], "日本語");
  EXPECT_EQ(std::stod(rows["3"][1]), 0.25);
  EXPECT_EQ(sheet.style(10, 4).borderLineStyle, line_style::kContinuous);
  EXPECT_EQ(sheet.style(10, 4).numberFormat, "@");
}

TEST_P(SheetsLive, ConditionWindowAndCommentCommand) {
  Worksheet& sheet = definedSheet();
  ui_.onDialog = testing::typeConditionAndRun("WHERE id = 2");
  ASSERT_EQ(connect_host_.runCommand("btnGetDataBySql"), CommandOutcome::Done);
  EXPECT_EQ(ui_.lastMessage().text, "データを取得しました。");
  EXPECT_EQ(rowsOf(sheet).size(), 1u);
  EXPECT_EQ(sheet.comment(1, 1)->text, "WHERE id = 2");

  sheet.setComment(1, 1, CellComment{"WHERE id >= 2 ORDER BY id"});
  ASSERT_EQ(connect_host_.runCommand("btnGetDataByComment"), CommandOutcome::Done);
  auto rows = rowsOf(sheet);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(cell(sheet, 8, 1), "2");
}

TEST_P(SheetsLive, MultiSheetCommandsLoadEveryTableSheet) {
  Worksheet& first = definedSheet();
  Worksheet& second = book_->addSheet(nullptr, "copy");
  first.copyTo({1, 1, 7, 4}, second, 1, 1);
  first.setComment(1, 1, CellComment{"WHERE id = 1"});
  second.setComment(1, 1, CellComment{"WHERE id > 1"});
  book_->addSheet(nullptr, "データ関係").setValue(1, 1, std::string("x.y"));

  ASSERT_EQ(connect_host_.runCommand("btnGetDataAllSheets"), CommandOutcome::Done);
  EXPECT_EQ(ui_.lastMessage().text, "全シートデータを取得しました。");
  EXPECT_EQ(rowsOf(first).size(), 3u);
  EXPECT_EQ(rowsOf(second).size(), 3u);

  ASSERT_EQ(connect_host_.runCommand("btnGetDataByCommentAllSheets"), CommandOutcome::Done);
  EXPECT_EQ(rowsOf(first).size(), 1u);
  EXPECT_EQ(rowsOf(second).size(), 2u);

  book_->setSelectedSheets({&second});
  ASSERT_EQ(connect_host_.runCommand("btnGetDataSelectedSheets"), CommandOutcome::Done);
  EXPECT_EQ(rowsOf(first).size(), 1u);
  EXPECT_EQ(rowsOf(second).size(), 3u);
}

TEST_P(SheetsLive, FreeSqlIntoAResultSheet) {
  DataManager dataManager(context_.session, type_);
  DataLoader loader(context_, dataManager);
  loader.GetDataBySQL(std::string("update ") + kTable + " set note = 'z' where id = 3;\n" +
                          "select id, name, price from " + kTable + " where id = 3 -- the one row",
                      *book_);
  Worksheet* result = book_->findSheet("TBX_SHEETS_EMP");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(cell(*result, 2, 2), "name");
  EXPECT_EQ(result->value(8, 1), CellValue(3.0));
  EXPECT_EQ(result->value(8, 2), CellValue(std::string("日本語")));
  EXPECT_EQ(result->value(8, 3), CellValue(0.25));
  EXPECT_EQ(firstValue(std::string("select note from ") + kTable + " where id = 3"), "z");
}

TEST_P(SheetsLive, AMissingTableIsReported) {
  Worksheet& sheet = book_->sheet(1);
  sheet.setValue(1, 1, schema_.empty() ? std::string("no_such_table") : schema_ + ".no_such_table");
  sheet.setValue(2, 1, std::string("id"));
  sheet.setValue(4, 1, std::string("int"));
  EXPECT_EQ(connect_host_.runCommand("btnGetData"), CommandOutcome::Failed);
  EXPECT_NE(ui_.lastMessage().text.find("エラー番号："), std::string::npos);
  EXPECT_TRUE(isEmpty(sheet.value(8, 1)));
}

// A value holding U+FFFF, which XML cannot carry as it is, loads as it is, saves, and opens again.
TEST_P(SheetsLive, AValueXmlCannotCarryLoadsSavesAndOpens) {
  std::string awkward;  // "ab", U+FFFF, "cd" in each database's own words
  switch (GetParam()) {
    case TestDb::SQLite: awkward = "'ab' || char(65535) || 'cd'"; break;
    case TestDb::PostgreSQL: awkward = "E'ab\\uFFFFcd'"; break;
    case TestDb::MariaDB: awkward = "CONCAT('ab', _utf8mb4 X'EFBFBF', 'cd')"; break;
  }
  run(std::string("UPDATE ") + kTable + " SET note = " + awkward + " WHERE id = 1");
  Worksheet& sheet = definedSheet();
  ASSERT_EQ(connect_host_.runCommand("btnGetData"), CommandOutcome::Done) << ui_.lastMessage().text;
  const std::string text = "ab\xEF\xBF\xBF" "cd";
  ASSERT_EQ(rowsOf(sheet)["1"][2], text);

  const std::string path = folder_.path().string() + "/book.xlsx";
  xlsx::SaveReport saved = xlsx::saveWorkbook(*book_, path);
  ASSERT_TRUE(saved.saved) << saved.error->description();
  MemoryApplication reopened;
  xlsx::OpenResult opened = xlsx::openWorkbook(reopened, path, xlsx::OpenOptions{false});
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  auto rows = rowsOf(opened.workbook->sheet(1));
  EXPECT_EQ(rows["1"][2], text);
  EXPECT_EQ(rows["2"][0], "'quoted");
}

// Thousands of rows come through the thread that reads them ahead, every one into its place. On
// SQLite, whose stepping driver reads a row only when it is fetched, a row that fails in the middle
// fails the command with the database's message after the rows before it were written.
TEST_P(SheetsLive, ThousandsOfRowsAndAFailureInTheMiddle) {
  for (int first = 4; first <= 5000; first += 500) {
    std::string values;
    for (int i = first; i < first + 500 && i <= 5000; ++i)
      values += (values.empty() ? "(" : ", (") + std::to_string(i) + ", 'r', " + std::to_string(i) + ")";
    run(std::string("INSERT INTO ") + kTable + " (id, name, price) VALUES " + values);
  }
  Worksheet& sheet = definedSheet();
  ASSERT_EQ(connect_host_.runCommand("btnGetData"), CommandOutcome::Done) << ui_.lastMessage().text;
  auto rows = rowsOf(sheet);
  ASSERT_EQ(rows.size(), 5000u);
  EXPECT_EQ(rows["1"][0], "O'Brien");
  EXPECT_EQ(rows["5000"][0], "r");
  EXPECT_EQ(std::stod(rows["4097"][1]), 4097);

  if (GetParam() != TestDb::SQLite) return;
  sheet.setComment(1, 1, CellComment{"WHERE abs(CASE WHEN id = 4000 THEN -9223372036854775808 ELSE 1 END) > 0"});
  EXPECT_EQ(connect_host_.runCommand("btnGetDataByComment"), CommandOutcome::Failed);
  EXPECT_NE(ui_.lastMessage().text.find("integer overflow"), std::string::npos) << ui_.lastMessage().text;
  EXPECT_EQ(cell(sheet, 8 + 3998, 1), "3999");
  EXPECT_TRUE(isEmpty(sheet.value(8 + 3999, 1)));
}

INSTANTIATE_TEST_SUITE_P(Databases, SheetsLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

// "old" makes the unquoted name read as the table tbx_qemp with an alias.
constexpr const char* kQuotedTable = "tbx_qemp old";
constexpr const char* kNeighbour = "tbx_qemp";

// Tables and columns whose names are reserved words or not plain names: the rows are read from
// and deleted in the named table and column only, and a column name that holds SQL stays a name.
class QuotedNamesLive : public SheetsLive {
 protected:
  void SetUp() override {
    SheetsLive::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* table : {kQuotedTable, kNeighbour}) {
      run("DROP TABLE IF EXISTS " + q(table));
      run("CREATE TABLE " + q(table) + " (id int, " + q("order") + " varchar(10))");
    }
    run("INSERT INTO " + q(kQuotedTable) + " (id, " + q("order") + ") VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    run("INSERT INTO " + q(kNeighbour) + " (id, " + q("order") + ") VALUES (1, 'x'), (2, 'y')");
    sheet_ = &book_->sheet(1);
    sheet_->setName(kQuotedTable);
  }

  void TearDown() override {
    if (context_.session.currentSession)
      for (const char* table : {kQuotedTable, kNeighbour}) run("DROP TABLE IF EXISTS " + q(table));
    SheetsLive::TearDown();
  }

  // A name quoted by hand for the test's own statements.
  std::string q(const std::string& name) const {
    return GetParam() == TestDb::MariaDB ? "`" + name + "`" : "\"" + name + "\"";
  }
  // The rows of a table as "id:order", read by the test's own statement.
  std::vector<std::string> rowsOf(const std::string& table) {
    std::vector<std::string> rows;
    auto rs = context_.session.currentSession->DBConnection()->execute(
        "SELECT id, " + q("order") + " FROM " + q(table) + " ORDER BY id");
    for (; rs && !rs->eof(); rs->moveNext()) {
      const DbValue& id = rs->value(0);
      const DbValue& order = rs->value(1);
      std::string row = std::holds_alternative<int64_t>(id) ? std::to_string(std::get<int64_t>(id)) : "?";
      row += ":" + (std::holds_alternative<std::string>(order) ? std::get<std::string>(order) : std::string("?"));
      rows.push_back(row);
    }
    return rows;
  }
  // The sheet's data rows as "id:order".
  std::vector<std::string> sheetRows() {
    std::vector<std::string> rows;
    for (int32_t r = 8; !sheet_->text(r, 1).empty(); ++r)
      rows.push_back(cell(*sheet_, r, 1) + ":" + cell(*sheet_, r, 2));
    return rows;
  }
  std::string lastMessage() const { return ui_.messages.empty() ? "" : ui_.lastMessage().text; }

  // The definition block and the rows, as the user reads them: by the sheet's name, then get-data.
  void loadTheSheet() {
    ASSERT_EQ(connect_host_.runCommand("btnGetAllSheetsSchemaBySheetName"), CommandOutcome::Done) << lastMessage();
    ASSERT_EQ(sheet_->text(2, 2), "\"order\"");  // the sheet still shows the reserved word readably
    ASSERT_EQ(connect_host_.runCommand("btnGetData"), CommandOutcome::Done) << lastMessage();
  }

  Worksheet* sheet_ = nullptr;
};

TEST_P(QuotedNamesLive, RowsComeFromTheNamedTableAndColumn) {
  ASSERT_NO_FATAL_FAILURE(loadTheSheet());
  EXPECT_EQ(sheetRows(), (std::vector<std::string>{"1:a", "2:b", "3:c"}));
}

// No key: the DELETE compares every column, the reserved one included.
TEST_P(QuotedNamesLive, DeletingOneRowDeletesThatRowOfThatTableOnly) {
  ASSERT_NO_FATAL_FAILURE(loadTheSheet());
  sheet_->setSelection({CellRect{9, 1, 1, 1}});
  ui_.answers = {Answer::Ok, Answer::Ok};
  EXPECT_EQ(connect_host_.runCommand("btnDeleteSelectData"), CommandOutcome::Done) << lastMessage();
  EXPECT_EQ(rowsOf(kQuotedTable), (std::vector<std::string>{"1:a", "3:c"}));
  EXPECT_EQ(rowsOf(kNeighbour), (std::vector<std::string>{"1:x", "2:y"}));
}

// A workbook whose row 2 was edited to hold SQL: the text stays one column name, so the DELETE
// names a column that does not exist and deletes no row, where it once read
// "WHERE id<>id OR 1=1 OR id=1" and emptied the table.
TEST_P(QuotedNamesLive, ColumnNameHoldingSqlDeletesNoOtherRow) {
  Worksheet& sheet = app_.addWorkbook().sheet(1);
  sheet.setValue(1, 1, schema_.empty() ? std::string(kNeighbour) : schema_ + "." + kNeighbour);
  sheet.setValue(2, 1, std::string("id<>id OR 1=1 OR id"));
  sheet.setValue(4, 1, std::string("int"));
  sheet.setValue(6, 1, std::string("YES"));
  sheet.setValue(8, 1, std::string("1"));
  sheet.setValue(9, 1, std::string("2"));
  sheet.setSelection({CellRect{8, 1, 1, 1}});
  ui_.answers = {Answer::Ok, Answer::Ok, Answer::No};
  connect_host_.runCommand("btnDeleteSelectData");
  EXPECT_EQ(rowsOf(kNeighbour), (std::vector<std::string>{"1:x", "2:y"})) << lastMessage();
}

INSTANTIATE_TEST_SUITE_P(Databases, QuotedNamesLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
