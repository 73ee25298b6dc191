// Which rows of a list sheet the comment commands send, and what happens around them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/browser/browser_fixture.h"

namespace tabrix::testing {
namespace {

// Each test drives a command through connect and checks three things: database.executed,
// ui.messages, and ui.answers, which is consumed in order by the questions the command asks.
class CommentCommands : public BrowserFixture {
 protected:
  // Points at the book's first sheet once SetUp has run; the list-building helpers write their
  // cells here.
  Worksheet* sheet = nullptr;

  void SetUp() override {
    BrowserFixture::SetUp();
    // The base SetUp runs first, and only then is the sheet taken from book.
    sheet = &book->sheet(1);
  }

  // A table list sheet of schema SCOTT: T3 to T8 on rows 3 to 8, row 6 empty.
  void tableList() {
    // Cell (1,1) holds the schema, and row 2 holds the headers that the command skips; data starts
    // on row 3.
    sheet->setValue(1, 1, std::string("SCOTT"));
    sheet->setValue(2, 1, std::string("テーブル名"));
    sheet->setValue(2, 2, std::string("コメント"));
    // Row 6 is left out on purpose, so a selection that crosses it shows how an empty row ends a
    // block.
    for (int32_t row : {3, 4, 5, 7, 8}) {
      sheet->setValue(row, 1, "T" + std::to_string(row));
      sheet->setValue(row, 2, "comment " + std::to_string(row));
    }
  }

  // The tables the sent statements named, in order.
  std::vector<std::string> sentTables() const {
    std::vector<std::string> tables;
    // Only statements that begin with the head count; rfind at position 0 is a prefix test, so
    // other executed statements are ignored.
    for (const std::string& sql : database.executed) {
      const std::string head = "COMMENT ON TABLE SCOTT.";
      // The name runs from the end of the head to the next space. For example, "COMMENT ON TABLE
      // SCOTT.T3 IS 'comment 3'" gives "T3"; if there is no space, npos makes substr take the
      // rest.
      if (sql.rfind(head, 0) == 0) tables.push_back(sql.substr(head.size(), sql.find(' ', head.size()) - head.size()));
    }
    return tables;
  }
};

// Rows 1 and 2 of the first area are header rows and are skipped, so it sends T3 to T5. The second
// area starts at row 5 and sends T5, then the empty row 6 stops it before rows 7 and 8. The third
// area sends T8. Overlapping areas are not merged, which is why T5 appears twice.
TEST_F(CommentCommands, SelectedRowsAreSentBlockByBlockSkippingTheHeaderRows) {
  login(dct_oracle);
  // Login can execute statements of its own, so the log is cleared first; that makes front() the
  // command's first statement.
  database.executed.clear();
  tableList();
  // Rows 1 to 5; then rows 5 to 8, whose empty row 6 ends that block only; then row 8 again.
  sheet->setSelection({CellRect{1, 1, 5, 1}, CellRect{5, 2, 4, 1}, CellRect{8, 1, 1, 2}});
  // Only the confirmation is answered, because no row fails and no further question is asked.
  ui.answers = {Answer::Ok};
  EXPECT_EQ(connect->runCommand("btnModifyAllTablesDefine"), CommandOutcome::Done);
  EXPECT_EQ(sentTables(), (std::vector<std::string>{"T3", "T4", "T5", "T5", "T8"}));
  EXPECT_EQ(database.executed.front(), "COMMENT ON TABLE SCOTT.T3 IS 'comment 3'");
  // Only two messages are expected: the confirmation and the completion notice.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].title, "DB変更確認");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::OkCancel);
  // The question is a fixed line, then CRLF, then the session's connectionSummary.
  EXPECT_EQ(ui.messages[0].text, "選択された行のテーブルコメントを変更しますか？\r\n" + context.session.connectionSummary);
  EXPECT_EQ(ui.messages[1].text, "選択された行のコメントを変更しました。");
}

TEST_F(CommentCommands, AFailingRowIsNamedAndNoEndsTheCommand) {
  login(dct_postgre);
  tableList();
  sheet->setValue(5, 2, std::string("bad comment"));
  database.refuse("bad", missingTable());
  // Covers rows 3 to 8, but the empty row 6 ends the block, so only rows 3 to 5 are reachable.
  sheet->setSelection({CellRect{3, 1, 6, 2}});
  // Ok answers the confirmation; No answers the error question raised by row 5.
  ui.answers = {Answer::Ok, Answer::No};
  connect->runCommand("btnModifyAllTablesDefine");
  EXPECT_EQ(sentTables(), (std::vector<std::string>{"T3", "T4", "T5"}));
  // There is no completion message after No, so only the confirmation and the error question
  // appear.
  ASSERT_EQ(ui.messages.size(), 2u);
  const Message& question = ui.messages[1];
  EXPECT_EQ(question.buttons, MessageButtons::YesNo);
  EXPECT_EQ(question.title, "Tabrix");
  // The error text gives the sheet row (5), the database error with its state code in brackets,
  // the question, and the connectionSummary.
  EXPECT_EQ(question.text, "コメントを変更する時に、エラーが発生しました。\r\nエラー発生行数：5\r\n\r\nエラー内容：" +
                               std::string("[42S02] 表またはビューが存在しません。") +
                               "\r\nエラーを無視してコミットしますか。\r\n" + context.session.connectionSummary);
}

TEST_F(CommentCommands, YesPassesOverTheFailingRowAndGoesOn) {
  login(dct_postgre);
  tableList();
  sheet->setValue(4, 2, std::string("bad comment"));
  database.refuse("bad", missingTable());
  // Covers rows 3 to 5, and row 4 is the one that fails.
  sheet->setSelection({CellRect{3, 1, 3, 1}});
  ui.answers = {Answer::Ok, Answer::Yes};
  connect->runCommand("btnModifyAllTablesDefine");
  // T5 is still sent, which shows that Yes lets the command go on past the refused row.
  EXPECT_EQ(sentTables(), (std::vector<std::string>{"T3", "T4", "T5"}));
  EXPECT_EQ(ui.lastMessage().text, "選択された行のコメントを変更しました。");
  // After going on, the session's error code is back to 0.
  EXPECT_EQ(context.session.currentSession->ErrorCode(), 0);
}

TEST_F(CommentCommands, CancelSendsNothing) {
  login(dct_oracle);
  tableList();
  // Covers rows 3 and 4, but the only answer, Cancel, stops the command at the confirmation.
  sheet->setSelection({CellRect{3, 1, 2, 1}});
  ui.answers = {Answer::Cancel};
  connect->runCommand("btnModifyAllTablesDefine");
  EXPECT_TRUE(sentTables().empty());
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(CommentCommands, SheetsThatAreNotListsAreRefusedBeforeAnyQuestion) {
  struct Case {
    const char* name;
    udDbConnType type;
    const char* command;
    const char* a1;
    bool withRows;
    std::string message;
  };
  const std::string noTableList =
      "1番目のセルにスキーマ(Schema)が指定されていません。\r\nテーブル一覧を取得してください。";
  const std::string noColumnList =
      "1番目のセルにスキーマ(Schema)またはテーブル名が指定されていません。\r\nカラム一覧を取得してください。";
  // A1 must name a schema for the table command and "schema.table" for the column command: "", "."
  // and "SCOTTEMP" are refused. "SCOTT.EMP" with no row 3 fails only on the missing column rows.
  const std::vector<Case> cases{
      {"sqlite", dct_sqlite, "btnModifyAllTablesDefine", "main", true, "Sqliteはこの機能使えません。"},
      {"sqlite columns", dct_sqlite, "btnModifyAllColumnsDefine", "EMP", true, "Sqliteはこの機能使えません。"},
      {"empty A1", dct_oracle, "btnModifyAllTablesDefine", "", true, noTableList},
      {"a lone full stop", dct_oracle, "btnModifyAllColumnsDefine", ".", true, noColumnList},
      {"no full stop", dct_oracle, "btnModifyAllColumnsDefine", "SCOTTEMP", true, noColumnList},
      {"no column rows", dct_mysql, "btnModifyAllColumnsDefine", "SCOTT.EMP", false,
       "選択されたカラムは存在しません。カラム一覧を取得してください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    database.executed.clear();
    // Login can execute statements, so the log is cleared both before and after it.
    login(c.type);
    database.executed.clear();
    Worksheet& list = book->addSheet();
    // *c.a1 is false for the empty case, so A1 is left blank rather than given an empty string.
    if (*c.a1) list.setValue(1, 1, std::string(c.a1));
    list.setValue(2, 1, std::string("列名"));
    if (c.withRows) list.setValue(3, 1, std::string("ENAME"));
    // Selects row 3, columns 1 to 2.
    list.setSelection({CellRect{3, 1, 1, 2}});
    connect->runCommand(c.command);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(ui.messages[0].title, "");
    EXPECT_TRUE(database.executed.empty());
  }
}

// A database whose comment statements are not built is refused before the confirmation, so the
// user never agrees to a change that would send an empty statement; a preview prints nothing.
TEST_F(CommentCommands, DatabasesWithoutCommentStatementsAreRefusedBeforeTheQuestion) {
  struct Case {
    udDbConnType type;
    const char* typeName;
    std::string message;
  };
  const std::vector<Case> cases{
      {dct_db2, "db2", "IBM DB2はこの機能使えません。"},
      {dct_sybase, "sybase", "SYBASEはこの機能使えません。"},
      {dct_sqlsrv, "sqlserver", "SQL Serverはこの機能使えません。"},
      {dct_sqlite, "sqlite", "Sqliteはこの機能使えません。"},
  };
  // Four database types, two commands, and live or dry run make sixteen runs.
  for (const Case& c : cases) {
    for (const char* command : {"btnModifyAllTablesDefine", "btnModifyAllColumnsDefine"}) {
      for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(std::string(c.typeName) + " " + command + (dryRun ? " dry run" : ""));
        context.options.dryRun = dryRun;
        // A dry run takes its database type from the options instead of a login, so login happens
        // only when dryRun is false.
        context.options.dbTypeName = dryRun ? c.typeName : "";
        if (!dryRun) login(c.type);
        ui.messages.clear();
        // Two answers are queued; the check below that both remain proves no question was asked.
        ui.answers = {Answer::Ok, Answer::Ok};
        database.executed.clear();
        // A list sheet the command would otherwise work on.
        Worksheet& list = book->addSheet();
        list.setValue(1, 1, std::string("SCOTT.EMP"));
        list.setValue(2, 1, std::string("列名"));
        list.setValue(3, 1, std::string("ENAME"));
        list.setValue(3, 2, std::string("社員名"));
        list.setValue(3, 3, std::string("varchar(10)"));
        list.setSelection({CellRect{3, 1, 1, 2}});
        EXPECT_EQ(connect->runCommand(command), CommandOutcome::Failed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(ui.answers.size(), 2u) << "a question was asked";
        EXPECT_TRUE(database.executed.empty());
        EXPECT_EQ(ui.printed(), "");
      }
    }
  }
}

// MySQL restates the column from the server's definition read after the question, not from the
// sheet (whose type and default cells are only what was listed): only the comment changes.
TEST_F(CommentCommands, MySqlColumnIsRestatedFromTheServersDefinition) {
  login(dct_mysql);
  database.executed.clear();
  // Scripts the server's definition: id is int(11) AUTO_INCREMENT, and price has a default and an
  // old comment.
  database.answer("SHOW CREATE TABLE `shop`.`items`",
                  {textFields({"Table", "Create Table"}),
                   {{std::string("items"),
                     std::string("CREATE TABLE `items` (\n  `id` int(11) NOT NULL AUTO_INCREMENT,\n"
                                 "  `price` decimal(10,2) NOT NULL DEFAULT 0.00 COMMENT 'old',\n"
                                 "  PRIMARY KEY (`id`)\n) ENGINE=InnoDB")}}});
  sheet->setValue(1, 1, std::string("shop.items"));
  sheet->setValue(2, 1, std::string("列名"));
  // Row 3 is id, row 4 is price, and row 5 is gone, which the definition lacks; each comment
  // carries a quote and its row number.
  for (int32_t row : {3, 4, 5}) {
    const char* names[] = {"id", "price", "gone"};
    sheet->setValue(row, 1, std::string(names[row - 3]));
    sheet->setValue(row, 2, std::string("値段's ") + std::to_string(row));
    sheet->setValue(row, 3, std::string("varchar(1)"));  // stale cells the statement must not use
  }
  sheet->setSelection({CellRect{3, 1, 3, 1}});
  // Ok answers the confirmation; Yes answers the error question raised by row 5.
  ui.answers = {Answer::Ok, Answer::Yes};  // go on past the column the table no longer has
  // The rest is changed, but the column that could not be fails the command.
  EXPECT_EQ(connect->runCommand("btnModifyAllColumnsDefine"), CommandOutcome::Failed);
  EXPECT_EQ(ui.messages[0].text, "選択された行の論理名(カラムコメント)を変更しますか？\r\n" +
                                     context.session.connectionSummary);
  // Each column's type, nullability, default and AUTO_INCREMENT come from the definition. Only
  // COMMENT is replaced, so "old" disappears, and the quote in "値段's" is escaped with a backslash.
  EXPECT_EQ(database.executed,
            (std::vector<std::string>{
                "SHOW CREATE TABLE `shop`.`items`",
                "ALTER TABLE `shop`.`items` CHANGE `id` `id` int(11) NOT NULL AUTO_INCREMENT COMMENT '値段\\'s 3'",
                "ALTER TABLE `shop`.`items` CHANGE `price` `price` decimal(10,2) NOT NULL DEFAULT 0.00 COMMENT "
                "'値段\\'s 4'"}));
  ASSERT_EQ(ui.messages.size(), 3u);
  // The second message is the error question for row 5, which names the column and the table.
  EXPECT_NE(ui.messages[1].text.find("エラー発生行数：5"), std::string::npos);
  EXPECT_NE(ui.messages[1].text.find("カラム「gone」はテーブル「shop.items」にありません。"), std::string::npos);
  // The completion message is still shown, even though the outcome is Failed.
  EXPECT_EQ(ui.lastMessage().text, "選択された行の論理名(カラムコメント)を変更しました。");
}

// Without the table's definition nothing is changed: a restatement from the sheet would drop
// what the sheet does not show.
TEST_F(CommentCommands, MySqlColumnCommentNeedsTheTablesDefinition) {
  login(dct_mysql);
  database.executed.clear();
  // Any statement starting with SHOW CREATE TABLE is refused.
  database.refuse("SHOW CREATE TABLE", missingTable());
  sheet->setValue(1, 1, std::string("shop.items"));
  sheet->setValue(2, 1, std::string("列名"));
  sheet->setValue(3, 1, std::string("price"));
  sheet->setValue(3, 2, std::string("値段"));
  sheet->setSelection({CellRect{3, 1, 1, 1}});
  // One answer is enough, because the definition is read only after the confirmation.
  ui.answers = {Answer::Ok};
  EXPECT_EQ(connect->runCommand("btnModifyAllColumnsDefine"), CommandOutcome::Failed);
  // No ALTER is sent once the definition read fails.
  EXPECT_EQ(database.executed, (std::vector<std::string>{"SHOW CREATE TABLE `shop`.`items`"}));
  EXPECT_NE(ui.lastMessage().text.find("テーブル「shop.items」の定義を取得できないため"), std::string::npos);
}

TEST_F(CommentCommands, DryRunPrintsTheStatementsWithoutAConnection) {
  // There is no login, so there is no connection; the type comes from dbTypeName.
  tableList();
  context.options.dryRun = true;
  context.options.dbTypeName = "oracle";
  sheet->setValue(3, 2, std::string("社員's"));
  // Covers rows 3 and 4.
  sheet->setSelection({CellRect{3, 1, 2, 1}});
  EXPECT_EQ(connect->runCommand("btnModifyAllTablesDefine"), CommandOutcome::Done);
  const std::string printed = ui.printed();
  // Oracle doubles the quote inside the literal, and each statement is followed by a blank line.
  EXPECT_EQ(printed, "COMMENT ON TABLE SCOTT.T3 IS '社員''s'\n\nCOMMENT ON TABLE SCOTT.T4 IS 'comment 4'\n\n");
  // A dry run asks no confirmation and reports nothing through messages.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(database.executed.empty());
}

}  // namespace
}  // namespace tabrix::testing
