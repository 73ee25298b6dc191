/*
 * Runs the write-back commands against a scripted database and a scripted user interface, with no
 * real server. The constructor points the Context at the in-memory application, the UI and the
 * scripted connection factory, then registers the commands on Connect and adds one workbook. Each
 * test builds a table sheet with makeTableSheet and logs in, or turns on dry run. It then lists
 * ui.answers in the order the questions will be asked and runs a command by its button name.
 * Results are checked through the committed statements, the sequence of database calls, the
 * messages shown and the cell colours.
 */
#include "sheets/write_back.h"

#include <gtest/gtest.h>

#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/memory/memory_application.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

// One table sheet: A1, the definition block of four columns, data rows from row 8.
void makeTableSheet(Worksheet& sheet, const std::string& a1, const std::vector<std::vector<std::string>>& rows,
                    bool keyed = true) {
  // A1 names the table written to. Rows 2, 4 and 6 give each column's name, type and nullability,
  // and "NO(P)" marks ID as the key only when keyed is true.
  sheet.setValue(1, 1, a1);
  const char* names[] = {"ID", "NAME", "PRICE", "NOTE"};
  const char* types[] = {"INTEGER", "TEXT", "REAL", "TEXT"};
  for (int c = 0; c < 4; ++c) {
    sheet.setValue(2, c + 1, std::string(names[c]));
    sheet.setValue(4, c + 1, std::string(types[c]));
    sheet.setValue(6, c + 1, std::string(c == 0 && keyed ? "NO(P)" : "YES"));
  }
  // CellRect reads as row, column, row count, column count, so this greys A2:D7. The same reading
  // makes {5,2,5,1} in a later test B5:B9.
  sheet.setInteriorColorIndex(CellRect{2, 1, 6, 4}, colour_index::kGrey);
  // Empty strings are never written, so an all-empty row is a blank sheet row, and empty cells
  // stay unset and are later sent as NULL or ''.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty()) sheet.setValue(static_cast<int32_t>(8 + r), static_cast<int32_t>(c + 1), rows[r][c]);
}

class WriteBackTest : public ::testing::Test {
 protected:
  WriteBackTest() {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    registerWriteBackCommands(connect);
    connect.OnConnection(app, 1);
    connect.OnStartupComplete();
    book = &app.addWorkbook();
  }

  // The session is made through the scripted factory, so the connect string only has to satisfy
  // Initialize. The type chooses the dialect, as dct_postgre does in the schema test. Tests that
  // never log in run with no current session.
  void login(udDbConnType type = dct_sqlite) {
    auto session = std::make_shared<ORVAdo>(context);
    ASSERT_TRUE(session->Initialize("Driver=SQLite3;Database=/tmp/x.db", "tester", "", type));
    context.session.currentSession = session;
  }
  Worksheet& sheet1() { return book->sheet(1); }
  const std::vector<std::string>& committed() { return database.committed; }
  // Messages with only an Ok button are notices, so the texts returned here are those that asked
  // the user to choose.
  std::vector<std::string> questions() {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages)
      if (m.buttons != MessageButtons::Ok) texts.push_back(m.text);
    return texts;
  }

  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  testing::ScriptedDatabase database;
  testing::ScriptedConnectionFactory factory{database};
  Context context;
  Connect connect{context};
  Workbook* book = nullptr;
};

// The second row, sheet row 9, tests quote doubling in O'Brien, and its empty PRICE and NOTE are
// sent as NULL.
const std::vector<std::vector<std::string>> kThreeRows = {
    {"1", "りんご", "120", "赤"}, {"2", "O'Brien", "", ""}, {"3", "みかん", "80", "橙"}};

TEST_F(WriteBackTest, AddDataWritesRowsUpToTheFirstEmptyRowInOneTransaction) {
  login();
  auto rows = kThreeRows;
  rows.push_back({});
  // This goes to sheet row 12. Writing stops at the blank row 11, so this row is reported as left
  // out rather than sent.
  rows.push_back({"5", "ぶどう", "300", ""});  // after the empty row 11: not written
  makeTableSheet(sheet1(), "ITEM", rows);
  // Colours rows 8 to 12, so the test can see that the written rows lose their colour and that row
  // 12 keeps it.
  sheet1().setInteriorColorIndex(CellRect{8, 1, 5, 4}, colour_index::kLightYellow);
  ui.answers = {Answer::Ok};

  EXPECT_EQ(connect.runCommand("btnAddData"), CommandOutcome::Done);

  // One multi-row statement.
  ASSERT_EQ(committed().size(), 1u);
  // All three rows share one INSERT. INTEGER and REAL values go unquoted, text goes quoted with '
  // doubled, and empty cells become NULL.
  EXPECT_EQ(committed()[0], "INSERT INTO ITEM (ID,NAME,PRICE,NOTE) VALUES (1,'りんご',120,'赤'),"
                            "(2,'O''Brien',NULL,NULL),(3,'みかん',80,'橙');");
  EXPECT_EQ(database.calls.front(), "BEGIN");
  EXPECT_EQ(database.calls.back(), "COMMIT");
  EXPECT_EQ(ui.messages[0].title, "DB変更確認");
  EXPECT_EQ(ui.messages[0].text, "データを追加しますか？\r\n" + context.session.connectionSummary);
  const Message& done = ui.lastMessage();
  // The count is 3, and the note names the blank row 11 and the one row below it that was not
  // written.
  EXPECT_EQ(done.text, "データをDBに追加しました。件数：3\r\n※11行目が空行のため、その下の 1 行は登録していません。");
  EXPECT_EQ(done.icon, MessageIcon::None);
  EXPECT_EQ(done.title, "");
  EXPECT_EQ(sheet1().style(10, 4).interiorColorIndex, colour_index::kNone);
  EXPECT_EQ(sheet1().style(12, 1).interiorColorIndex, colour_index::kLightYellow);
  // Row 7 belongs to the definition block, so it stays grey.
  EXPECT_EQ(sheet1().style(7, 1).interiorColorIndex, colour_index::kGrey);
}

// A row whose INSERT the database reports as adding nothing (a view whose rule drops it) keeps
// its colour, is left out of the count and is named.
TEST_F(WriteBackTest, AddSelectDataCountsWhatTheDatabaseAdded) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  sheet1().setInteriorColorIndex(CellRect{8, 1, 3, 4}, colour_index::kLightYellow);
  sheet1().setSelection({CellRect{8, 1, 3, 1}});
  // The statement holding "VALUES (2," reports zero rows affected, standing for sheet row 9.
  database.reportAffected("VALUES (2,", 0);
  ui.answers = {Answer::Ok};

  EXPECT_EQ(connect.runCommand("btnAddSelectData"), CommandOutcome::Done);

  EXPECT_EQ(ui.lastMessage().text, "データをDBに追加しました。件数：2\r\n行 9：DBに追加されませんでした。");
  EXPECT_EQ(sheet1().style(8, 1).interiorColorIndex, colour_index::kNone);
  EXPECT_EQ(sheet1().style(9, 1).interiorColorIndex, colour_index::kLightYellow);
  EXPECT_EQ(sheet1().style(10, 1).interiorColorIndex, colour_index::kNone);
}

TEST_F(WriteBackTest, CancelledConfirmationSendsNothing) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  ui.answers = {Answer::Cancel};
  connect.runCommand("btnAddData");
  EXPECT_TRUE(database.calls.empty());
}

TEST_F(WriteBackTest, AddSelectDataSkipsTheDefinitionRowsAndColoursOnlyWrittenRows) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  sheet1().setInteriorColorIndex(CellRect{8, 1, 3, 4}, colour_index::kLightYellow);
  // The selection spans definition rows 5 to 7 and data rows 8 to 9. Only rows 8 and 9 are
  // written, each in its own statement, and row 10 lies outside the selection and stays yellow.
  sheet1().setSelection({CellRect{5, 2, 5, 1}});  // B5:B9
  ui.answers = {Answer::Ok};

  connect.runCommand("btnAddSelectData");

  ASSERT_EQ(committed().size(), 2u);
  EXPECT_NE(committed()[0].find("VALUES (1,"), std::string::npos);
  EXPECT_NE(committed()[1].find("VALUES (2,"), std::string::npos);
  EXPECT_EQ(ui.lastMessage().text, "データをDBに追加しました。件数：2");
  // Row 5 is inside the selection but keeps its grey, because definition rows are neither written
  // nor recoloured.
  EXPECT_EQ(sheet1().style(5, 1).interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(sheet1().style(9, 4).interiorColorIndex, colour_index::kNone);
  EXPECT_EQ(sheet1().style(10, 1).interiorColorIndex, colour_index::kLightYellow);
}

// A refused row in the middle: the database keeps exactly what the answer chose.
TEST_F(WriteBackTest, RefusedRowLeavesTheDatabaseAsTheAnswerChose) {
  struct Case {
    const char* command;
    Answer answer;
    size_t keptRows;
  };
  // Yes commits what came before the refusal: row 8 for add, and the DELETE plus row 8 for
  // replace. No rolls everything back.
  const Case cases[] = {
      {"btnAddData", Answer::Yes, 1},
      {"btnAddData", Answer::No, 0},
      {"btnReplaceData", Answer::Yes, 2},  // the DELETE and row 8
      {"btnReplaceData", Answer::No, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.answer == Answer::Yes ? " Yes" : " No"));
    // Gives each case empty committed, calls and refusal lists. Clearing the messages makes
    // lastMessage this case's own question.
    database = testing::ScriptedDatabase{};
    login();
    ui.messages.clear();
    makeTableSheet(sheet1(), "ITEM", kThreeRows);
    // Matches the statement text as sent, with the quote already doubled.
    database.refuse("O''Brien", testing::constraintViolation());
    // Ok confirms the command, and the second answer replies to the question about ignoring the
    // error and committing.
    ui.answers = {Answer::Ok, c.answer};

    // A refused row fails the command, whichever way the answer went.
    EXPECT_EQ(connect.runCommand(c.command), CommandOutcome::Failed);

    EXPECT_EQ(committed().size(), c.keptRows);
    EXPECT_FALSE(database.inTransaction);
    const Message& question = ui.lastMessage();
    // The row named is the sheet row, 9, not the row's place among the data.
    EXPECT_EQ(question.text, "データを登録する時に、エラーが発生しました。\r\nエラー発生行数：9\r\n\r\n"
                             "エラー内容：[23000] 制約違反です。\r\nエラーを無視してコミットしますか。\r\n" +
                                 context.session.connectionSummary);
    EXPECT_EQ(question.icon, MessageIcon::Error);
    EXPECT_EQ(context.session.currentSession->ErrorText(), "");
    // The refused batch was sent again row by row up to the refused row; row 10 never alone.
    for (const auto& kept : committed()) EXPECT_EQ(kept.find("みかん"), std::string::npos);
    EXPECT_EQ(database.calls.back(), c.answer == Answer::Yes ? "COMMIT" : "ROLLBACK");
    // The call just before COMMIT or ROLLBACK is the refused single-row statement.
    EXPECT_NE(database.calls.end()[-2].find("O''Brien"), std::string::npos);
  }
}

// A failure of the program or the host in the middle keeps nothing of the sheet.
TEST_F(WriteBackTest, FailureInTheMiddleRollsBack) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  // Every statement is accepted but the commit fails, so the test looks for a ROLLBACK and for a
  // message that names where the error happened.
  database.refuseCommit(testing::linkFailure());
  ui.answers = {Answer::Ok};

  EXPECT_EQ(connect.runCommand("btnAddData"), CommandOutcome::Failed);

  EXPECT_TRUE(committed().empty());
  EXPECT_EQ(database.calls.back(), "ROLLBACK");
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所："), std::string::npos);
}

TEST_F(WriteBackTest, EscapeAnsweredYesStopsAndKeepsNothing) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  ui.answers = {Answer::Ok, Answer::Yes};
  // The key is checked between rows. The second check, before row 9, finds it pressed, and Yes to
  // quitting rolls back and ends as Stopped.
  ui.escapePresses = {false, true};  // pressed before row 9

  EXPECT_EQ(connect.runCommand("btnAddData"), CommandOutcome::Stopped);

  EXPECT_TRUE(committed().empty());
  EXPECT_EQ(database.calls.back(), "ROLLBACK");
  EXPECT_EQ(ui.lastMessage().text, "中断キーが押されました。\r終了しますか？");
}

TEST_F(WriteBackTest, ReplaceSelectedSheetsKeepsEarlierSheetsWhenALaterOneFails) {
  login();
  makeTableSheet(sheet1(), "ITEM", {{"1", "a", "1", ""}});
  Worksheet& second = book->addSheet(nullptr, "ITEM2");
  makeTableSheet(second, "ITEM2", {{"7", "bad", "1", ""}, {"8", "b", "1", ""}});
  book->setSelectedSheets({&sheet1(), &second});
  database.refuse("'bad'", testing::constraintViolation());
  ui.answers = {Answer::Ok, Answer::Yes};

  // Passed over, the refused row still fails the command.
  EXPECT_EQ(connect.runCommand("btnReplaceDataSelectedSheets"), CommandOutcome::Failed);

  // Both committed statements belong to ITEM. Nothing for ITEM2 is among them, even though the
  // answer to continue was Yes.
  ASSERT_EQ(committed().size(), 2u);
  EXPECT_EQ(committed()[0], "DELETE FROM ITEM");
  EXPECT_NE(committed()[1].find("INSERT INTO ITEM ("), std::string::npos);
  EXPECT_EQ(ui.messages[0].text, "選択された全てのシートのデータを入れ換えますか？\r\n"
                                 "※DBのデータを削除してからシートのデータを登録します。\r\n\r\n"
                                 "シート単位でコミットします。\r\n" +
                                     context.session.connectionSummary);
  EXPECT_NE(ui.messages[1].text.find("エラーを無視して続きますか。"), std::string::npos);
  EXPECT_EQ(ui.lastMessage().text,
            "選択された全てのシートのデータをDBに登録しました。一部のレコードでエラーが発生しましたが、無視しました。");
}

// No to the continue question ends the command after the first sheet's refusal. No call ever names
// ITEM2, and sheet 1 is not committed.
TEST_F(WriteBackTest, ContinueQuestionAnsweredNoEndsTheCommand) {
  login();
  makeTableSheet(sheet1(), "ITEM", {{"7", "bad", "1", ""}});
  Worksheet& second = book->addSheet(nullptr, "ITEM2");
  makeTableSheet(second, "ITEM2", {{"8", "b", "1", ""}});
  database.refuse("'bad'", testing::constraintViolation());
  ui.answers = {Answer::Ok, Answer::No};

  EXPECT_EQ(connect.runCommand("btnAddDataAllSheets"), CommandOutcome::Failed);

  EXPECT_TRUE(committed().empty());
  for (const auto& call : database.calls) EXPECT_EQ(call.find("ITEM2"), std::string::npos);
}

// The sheets named データ関係 and データ関係定義 are skipped even though they hold a table block and rows.
TEST_F(WriteBackTest, AddDataAllSheetsLeavesTheRelationSheetsOut) {
  login();
  makeTableSheet(sheet1(), "ITEM", {{"7", "a", "1", ""}});
  // The relation sheet holds a table's block and rows; the definition sheet a list of relations.
  makeTableSheet(book->addSheet(nullptr, "データ関係"), "TABLE=ITEM", {{"8", "b", "1", ""}});
  makeTableSheet(book->addSheet(nullptr, "データ関係定義"), "始点ﾃｰﾌﾞﾙ", {{"ITEM", "ID", "", ""}});
  ui.answers = {Answer::Ok};

  EXPECT_EQ(connect.runCommand("btnAddDataAllSheets"), CommandOutcome::Done);

  ASSERT_EQ(committed().size(), 1u);
  // rfind at position 0 returning 0 tests that the text starts with the prefix.
  EXPECT_EQ(committed()[0].rfind("INSERT INTO ITEM ", 0), 0u) << committed()[0];
}

// The added list sheet has no schema in its A1. The check runs before any confirmation, so there
// is no question and no database call, and that sheet is left active.
TEST_F(WriteBackTest, SheetWithoutSchemaStopsTheCommandBeforeAnyQuestion) {
  login(dct_postgre);
  makeTableSheet(sheet1(), "public.item", kThreeRows);
  Worksheet& list = book->addSheet(nullptr, "シート一覧");
  list.setValue(1, 1, std::string("一覧"));
  book->sheet(1).activate();

  connect.runCommand("btnAddDataAllSheets");

  EXPECT_TRUE(database.calls.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "1番目のセルにスキーマ(Schema)が指定されていません。\r\nテーブル選択をして、テーブル定義を取得してください。");
  EXPECT_EQ(&book->activeSheet(), &list);
}

// With no "NO(P)" column the command asks before deleting, and Cancel ends it before anything is
// sent.
TEST_F(WriteBackTest, DeleteSelectDataWithoutKeyAsksFirst) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows, false);
  sheet1().setSelection({CellRect{8, 1, 2, 1}});
  ui.answers = {Answer::Cancel};
  connect.runCommand("btnDeleteSelectData");
  EXPECT_TRUE(database.calls.empty());
  EXPECT_EQ(ui.messages[0].text.rfind("選択されたテーブルは主キーがありません。削除を続きますか。", 0), 0u);
}

TEST_F(WriteBackTest, DeleteSelectDataDeletesByKeyAndGreysTheRows) {
  login();
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  // Rows 8 and 10 are picked by two one-cell selections. Each is deleted by its ID and greyed
  // across all four columns, while row 9 is left as it was.
  sheet1().setSelection({CellRect{8, 1, 1, 1}, CellRect{10, 1, 1, 1}});
  ui.answers = {Answer::Ok};

  connect.runCommand("btnDeleteSelectData");

  ASSERT_EQ(committed().size(), 2u);
  EXPECT_EQ(committed()[1], "DELETE FROM ITEM WHERE ID=3 ;");
  EXPECT_EQ(ui.messages[0].title, "Tabrix");
  EXPECT_EQ(ui.lastMessage().text, "データを削除しました。件数：2");
  EXPECT_EQ(sheet1().style(10, 4).interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(sheet1().style(9, 1).interiorColorIndex, colour_index::kNone);
}

// No login is needed. Only data rows from row 8 are cleared, the definition rows stay, and the
// データ関係 sheet is not touched.
TEST_F(WriteBackTest, ClearDataAllSheetsKeepsDefinitionsAndSpecialSheets) {
  makeTableSheet(sheet1(), "ITEM", kThreeRows);
  Worksheet& relation = book->addSheet(nullptr, "データ関係");
  relation.setValue(9, 1, std::string("keep"));
  ui.answers = {Answer::Ok};

  EXPECT_EQ(connect.runCommand("btnClearDataAllSheets"), CommandOutcome::Done);

  EXPECT_EQ(ui.messages[0].title, "Norvane");
  EXPECT_EQ(sheet1().text(2, 1), "ID");
  EXPECT_EQ(sheet1().text(8, 1), "");
  EXPECT_EQ(sheet1().text(10, 2), "");
  EXPECT_EQ(relation.text(9, 1), "keep");
}

// Dry run with a type name needs no session. Statements are printed, each followed by a blank
// line, and no message is shown and no colour changes. For PostgreSQL every value, numbers
// included, is an E'' literal and each row is its own INSERT.
TEST_F(WriteBackTest, DryRunWithDatabaseTypePrintsStatementsWithoutSession) {
  makeTableSheet(sheet1(), "public.item", kThreeRows);
  context.options.dryRun = true;
  context.options.dbTypeName = "postgresql";
  CommandOutcome outcome = connect.runCommand("btnReplaceData");
  const std::string captured = ui.printed();

  EXPECT_EQ(outcome, CommandOutcome::Done);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(captured,
            "DELETE FROM public.item\n\n"
            "INSERT INTO public.item (ID,NAME,PRICE,NOTE) VALUES (E'1',E'りんご',E'120',E'赤');\n\n"
            "INSERT INTO public.item (ID,NAME,PRICE,NOTE) VALUES (E'2',E'O''Brien',NULL,NULL);\n\n"
            "INSERT INTO public.item (ID,NAME,PRICE,NOTE) VALUES (E'3',E'みかん',E'80',E'橙');\n\n");
  EXPECT_EQ(sheet1().style(8, 1).interiorColorIndex, colour_index::kNone);
}

// Without a login the preview still quotes the type's reserved words, from the shipped list.
TEST_F(WriteBackTest, DryRunWithDatabaseTypeQuotesItsReservedWords) {
  // From the resource folder's list, "order" and the already quoted "key" come out in backticks.
  // Here an empty REAL cell is sent as NULL and an empty TEXT cell as ''.
  makeTableSheet(sheet1(), "shop.order", {{"1", "x", "", ""}});
  sheet1().setValue(2, 2, std::string("\"key\""));
  context.resourceFolder = TABRIX_SOURCE_RESOURCES;
  context.options.dryRun = true;
  context.options.dbTypeName = "mysql";
  ASSERT_EQ(connect.runCommand("btnAddData"), CommandOutcome::Done);
  EXPECT_EQ(ui.printed(), "INSERT INTO shop.`order` (ID,`key`,PRICE,NOTE) VALUES (1,'x',NULL,'');\n\n");
}

}  // namespace
}  // namespace tabrix
