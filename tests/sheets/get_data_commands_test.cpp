/*
 * Runs the sheet-loading commands by name through a Connect object that holds the real command
 * registrations, against a scripted database and a scripted message UI. Each test builds table
 * sheets with a reference in A1, column names in row 2 and types in row 4. It logs in as SQLite or
 * PostgreSQL and queues answers for the questions. It then checks the command outcome, the SELECT
 * statements sent, the cells written from row 8 down and the last messages shown. The derived
 * fixture points the user data folder at a temporary directory for the definition-by-sheet-name
 * command.
 */
#include "sheets/get_data_commands.h"

#include <deque>
#include <fstream>

#include "host/connect.h"
#include "platform/host_error.h"
#include "tests/sheets/sheets_fixture.h"
#include "tests/support/temp_folder.h"

namespace tabrix::testing {
namespace {

DbValue s(const char* text) { return DbValue(std::string(text)); }

class GetDataCommands : public SheetsFixture {
 protected:
  Connect connect{context};

  void SetUp() override {
    SheetsFixture::SetUp();
    connect.OnConnection(app, 1);
    registerSheetLoadCommands(connect);
    // Any statement with FROM returns two rows, 1/a and 2/b, so a load fills sheet rows 8 and 9.
    database.answer("FROM", ScriptedResult{textFields({"ID", "NAME"}), {{s("1"), s("a")}, {s("2"), s("b")}}});
  }

  // A table sheet of two text columns.
  Worksheet& tableSheet(Worksheet& target, const std::string& name, const std::string& a1) {
    target.setName(name);
    target.setValue(1, 1, a1);
    target.setValue(2, 1, std::string("ID"));
    target.setValue(2, 2, std::string("NAME"));
    target.setValue(4, 1, std::string("TEXT"));
    target.setValue(4, 2, std::string("TEXT"));
    return target;
  }
  Worksheet& addTableSheet(const std::string& name, const std::string& a1) {
    return tableSheet(book->addSheet(nullptr), name, a1);
  }
  CommandOutcome run(const char* command) { return connect.runCommand(command); }
  std::vector<std::string> queries() const {
    std::vector<std::string> selects;
    for (const std::string& sql : database.executed)
      if (sql.rfind("SELECT", 0) == 0) selects.push_back(sql);
    return selects;
  }
};

TEST_F(GetDataCommands, CurrentSheetLoadsAndSaysSo) {
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  EXPECT_EQ(run("btnGetData"), CommandOutcome::Done);
  ASSERT_EQ(queries().size(), 1u);
  EXPECT_NE(queries()[0].find("FROM EMP"), std::string::npos);
  // Row 9, column 2 holds NAME from the second scripted row.
  EXPECT_EQ(text(9, 2), "b");
  EXPECT_EQ(ui.lastMessage().text, "データを取得しました。");
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Information);
}

TEST_F(GetDataCommands, ASheetWithoutColumnNamesIsRefusedAndLeftAsItWas) {
  login(dct_sqlite);
  sheet->setName("EMP");
  sheet->setValue(1, 1, std::string("EMP"));
  // This row-8 value stands for old data that a refused load must not clear.
  sheet->setValue(8, 1, std::string("old row"));
  // The by-comment command refuses before its no-condition question: no answer is scripted.
  for (const char* command : {"btnGetData", "btnGetDataByComment"}) {
    SCOPED_TRACE(command);
    database.executed.clear();
    ui.messages.clear();
    // Marking the book saved lets the test confirm that the refusal wrote nothing.
    book->setSaved(true);
    EXPECT_EQ(run(command), CommandOutcome::Failed);
    EXPECT_TRUE(queries().empty());
    EXPECT_EQ(ui.lastMessage().text,
              "シート「EMP」の2行目にカラム名がありません。\r\nテーブル選択でテーブル定義を取得してから、データを取得してください。");
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Exclamation);
    // Only the refusal is shown; no report follows it.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(text(8, 1), "old row");
    EXPECT_TRUE(book->saved());
  }
}

TEST_F(GetDataCommands, WithoutASchemaTheSchemaQuestionIsAsked) {
  login(dct_postgre);
  tableSheet(*sheet, "EMP", "EMP");
  // Cancelling the PostgreSQL question about a missing schema declines the command before any
  // query is sent, and A1 stays selected.
  ui.answers = {Answer::Cancel};
  EXPECT_EQ(run("btnGetData"), CommandOutcome::Declined);
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(ui.lastMessage().text.rfind("１番目のセルにスキーマ(Schema)が指定されていません。テーブル定義を取得しますか。\r\n", 0), 0u);
  EXPECT_EQ(ui.lastMessage().buttons, MessageButtons::OkCancel);
  EXPECT_EQ(sheet->selection().front(), (CellRect{1, 1, 1, 1}));
}

TEST_F(GetDataCommands, ADatabaseFailureIsReportedAndFailsTheCommand) {
  login(dct_postgre);
  tableSheet(*sheet, "EMP", "public.emp");
  // The refused FROM fails the load, and the report gives both the error number and where the
  // error occurred.
  database.refuse("FROM", missingTable());
  EXPECT_EQ(run("btnGetData"), CommandOutcome::Failed);
  EXPECT_NE(ui.lastMessage().text.find("エラー番号：942"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：Database"), std::string::npos);
}

TEST_F(GetDataCommands, AllSheetsSkipsWorkSheetsAndSheetsWithoutATable) {
  login(dct_postgre);
  // The sheets named データ関係 and シート一覧 are passed over even though they hold table references.
  // NOTES, with no A1, is also passed over, and the remaining sheets load in workbook order.
  tableSheet(*sheet, "データ関係", "public.rel");
  addTableSheet("EMP", "public.emp");
  book->addSheet(nullptr, "NOTES");
  addTableSheet("DEPT", "public.dept");
  addTableSheet("シート一覧", "public.list");
  EXPECT_EQ(run("btnGetDataAllSheets"), CommandOutcome::Done);
  ASSERT_EQ(queries().size(), 2u);
  EXPECT_NE(queries()[0].find("emp"), std::string::npos);
  EXPECT_NE(queries()[1].find("dept"), std::string::npos);
  EXPECT_EQ(book->sheet("DEPT").value(9, 2), CellValue(std::string("b")));
  EXPECT_TRUE(isEmpty(book->sheet("データ関係").value(8, 1)));
  EXPECT_EQ(ui.lastMessage().text, "全シートデータを取得しました。");
  // The status bar is cleared once the run ends.
  EXPECT_EQ(app.statusBar(), "");
}

// A query's result sheet also has a reference in A1 and names in row 2; only its notes tell it
// from a table sheet. A sheet that fails is named before the report.
TEST_F(GetDataCommands, AllSheetsCommandsPassOverResultSheetsAndNameTheFailingSheet) {
  struct Case {
    const char* command;
    std::deque<Answer> answers;  // the no-condition question of each table sheet
  };
  // The result sheet asks no question, so two answers cover EMP and DEPT.
  const Case cases[] = {{"btnGetDataAllSheets", {}}, {"btnGetDataByCommentAllSheets", {Answer::Yes, Answer::Yes}}};
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  const std::string resultName = "EMPEJOINDEPTDOND.DEPT_ID=E.DEPT";
  Worksheet& result = addTableSheet(resultName, resultName);
  result.setComment(6, 1, CellComment{"NULL可否（主キー/外部キー）"});
  result.setComment(7, 1, CellComment{"省略時値"});
  result.setValue(8, 1, std::string("kept"));
  addTableSheet("DEPT", "DEPT");
  // Only the DEPT statement fails, and it runs after EMP has loaded.
  database.refuse("FROM DEPT", missingTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    database.executed.clear();
    ui.messages.clear();
    ui.answers = c.answers;

    // One failing sheet fails the whole command even though EMP loaded.
    EXPECT_EQ(run(c.command), CommandOutcome::Failed);
    ASSERT_EQ(queries().size(), 2u);
    EXPECT_NE(queries()[0].find("FROM EMP"), std::string::npos);
    EXPECT_NE(queries()[1].find("FROM DEPT"), std::string::npos);
    // The result sheet is neither queried nor cleared: row 8 keeps its value and row 9 stays
    // empty.
    EXPECT_EQ(result.value(8, 1), CellValue(std::string("kept")));
    EXPECT_TRUE(isEmpty(result.value(9, 1)));
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text, "シート「DEPT」のデータを取得できませんでした。");
    EXPECT_NE(ui.lastMessage().text.find("エラー番号：942"), std::string::npos);
  }
}

TEST_F(GetDataCommands, AllSheetsStopsAtASheetWithoutSchemaExceptUnderSqlite) {
  struct Case {
    udDbConnType db;
    size_t queries;
    const char* lastMessage;
  };
  const Case cases[] = {{dct_postgre, 1, "スキーマ(Schema)が指定されていません。\r\n"},
                        {dct_sqlite, 2, "全シートデータを取得しました。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    database.executed.clear();
    login(c.db);
    // The sheets are built in the first case only; the SQLite case logs in again and reloads the
    // same two sheets.
    if (book->sheetCount() == 1) {
      tableSheet(*sheet, "A", "public.a");
      addTableSheet("B", "B");
    }
    // Under PostgreSQL the run stops at B, which has no schema, after A has loaded. The outcome is
    // still Done, and the schema notice is the last message.
    EXPECT_EQ(run("btnGetDataAllSheets"), CommandOutcome::Done);
    EXPECT_EQ(queries().size(), c.queries);
    EXPECT_EQ(ui.lastMessage().text.rfind(c.lastMessage, 0), 0u) << ui.lastMessage().text;
  }
}

TEST_F(GetDataCommands, EscapeDuringAllSheetsStopsAfterThatSheet) {
  login(dct_sqlite);
  tableSheet(*sheet, "A", "A");
  addTableSheet("B", "B");
  // One escape press is seen during the run, and answering Yes to the stop question ends it after
  // one query. The session cancel flag stays down.
  ui.escapePresses = {true};
  ui.answers = {Answer::Yes};
  EXPECT_EQ(run("btnGetDataAllSheets"), CommandOutcome::Stopped);
  EXPECT_EQ(queries().size(), 1u);
  EXPECT_FALSE(context.session.loadCancelRequested);
  EXPECT_EQ(ui.lastMessage().text, "中断キーが押されました。\r終了しますか？");
}

TEST_F(GetDataCommands, SelectedSheetsOnly) {
  login(dct_sqlite);
  tableSheet(*sheet, "A", "A");
  Worksheet& b = addTableSheet("B", "B");
  addTableSheet("C", "C");
  // Only B is selected, so A and C are not loaded.
  book->setSelectedSheets({&b});
  EXPECT_EQ(run("btnGetDataSelectedSheets"), CommandOutcome::Done);
  ASSERT_EQ(queries().size(), 1u);
  EXPECT_NE(queries()[0].find("FROM B"), std::string::npos);
  EXPECT_EQ(ui.lastMessage().text, "選択されたシートのデータを取得しました。");
}

TEST_F(GetDataCommands, ByCommentAppendsTheCommentOrAsksFirst) {
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  sheet->setComment(1, 1, CellComment{"WHERE ID=1"});
  EXPECT_EQ(run("btnGetDataByComment"), CommandOutcome::Done);
  ASSERT_EQ(queries().size(), 1u);
  // The comment is appended to the SELECT after a space, so its last 11 characters are " WHERE
  // ID=1".
  EXPECT_EQ(queries()[0].substr(queries()[0].size() - 11), " WHERE ID=1");
  EXPECT_EQ(ui.lastMessage().text, "コメント（一番目セルのコメント）で現在のシートのデータを取得しました。");

  sheet->deleteComment(1, 1);
  // Without a comment the command asks first, and No declines it with no query.
  ui.answers = {Answer::No};
  EXPECT_EQ(run("btnGetDataByComment"), CommandOutcome::Declined);
  EXPECT_EQ(queries().size(), 1u);
  EXPECT_EQ(ui.lastMessage().text,
            "シート:EMP の一番目のセルにWHERE条件が入っていないです。\r\n条件なしでデータ取得しますか。\r\n\r\n"
            "※条件追加したい場合は、セル(1,1)に下記のように条件を書いてください。\r\n例：WHERE XXXX=1233");

  // An empty comment also leads to the question, this time with the note text right after the
  // blank line, and Yes loads with no condition.
  sheet->setComment(1, 1, CellComment{""});
  ui.answers = {Answer::Yes};
  EXPECT_EQ(run("btnGetDataByComment"), CommandOutcome::Done);
  EXPECT_EQ(queries().size(), 2u);
  EXPECT_NE(ui.messages[ui.messages.size() - 2].text.find("\r\n\r\n条件追加したい場合は"), std::string::npos);
}

TEST_F(GetDataCommands, ByCommentWithAnEmptyA1ShowsTheNotice) {
  login(dct_sqlite);
  // With A1 empty, the command only shows the schema notice and still reports Done.
  EXPECT_EQ(run("btnGetDataByComment"), CommandOutcome::Done);
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(ui.lastMessage().text.rfind("スキーマ(Schema)が指定されていません。\r\n", 0), 0u);
}

TEST_F(GetDataCommands, ByCommentAllSheetsEndsWhenTheUserSaysNo) {
  login(dct_sqlite);
  tableSheet(*sheet, "A", "A");
  sheet->setComment(1, 1, CellComment{"ORDER BY ID"});
  addTableSheet("B", "B");
  addTableSheet("C", "C");
  // A loads with its ORDER BY comment. B has none, and answering No ends the run there, so C is
  // never reached.
  ui.answers = {Answer::No};
  EXPECT_EQ(run("btnGetDataByCommentAllSheets"), CommandOutcome::Declined);
  ASSERT_EQ(queries().size(), 1u);
  EXPECT_NE(queries()[0].find(" ORDER BY ID"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("シート:B "), std::string::npos);
}

TEST_F(GetDataCommands, ByConditionRunsTheGivenConditionAndKeepsItOnA1) {
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  // The dialog hook types the condition and runs it in place of the user.
  ui.onDialog = typeConditionAndRun("WHERE ID=2");
  EXPECT_EQ(run("btnGetDataBySql"), CommandOutcome::Done);
  ASSERT_EQ(queries().size(), 1u);
  EXPECT_NE(queries()[0].find(" WHERE ID=2"), std::string::npos);
  auto note = sheet->comment(1, 1);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text, "WHERE ID=2");
  // The condition that was used is left on A1 as a visible comment.
  EXPECT_TRUE(note->visible);
  EXPECT_EQ(ui.lastMessage().text, "データを取得しました。");
}

TEST_F(GetDataCommands, ByConditionRefusesAConditionWithoutKeyword) {
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  ui.onDialog = typeConditionAndRun("ID=2");
  // A condition without WHERE or ORDER BY is refused only by a message; the command still returns
  // Done.
  EXPECT_EQ(run("btnGetDataBySql"), CommandOutcome::Done);
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(ui.lastMessage().text, "キーワード「WHERE/ORDER BY」が漏れています。");
}

TEST_F(GetDataCommands, ByConditionWhileACellIsEdited) {
  login(dct_sqlite);
  tableSheet(*sheet, "EMP", "EMP");
  // While a cell is being edited the command fails and sends no query.
  app.setCellEditMode(true);
  EXPECT_EQ(run("btnGetDataBySql"), CommandOutcome::Failed);
  EXPECT_EQ(ui.lastMessage().text, "編集中ではSQLでﾃｰﾌﾞﾙﾃﾞｰﾀ取得できません。");
  EXPECT_TRUE(queries().empty());
}

TEST_F(GetDataCommands, ByConditionNeedsADefinitionBlock) {
  login(dct_postgre);
  // A1 has a schema but row 2 has no column names, and cancelling the OK/Cancel question declines
  // the command.
  sheet->setValue(1, 1, std::string("public.emp"));
  ui.answers = {Answer::Cancel};
  EXPECT_EQ(run("btnGetDataBySql"), CommandOutcome::Declined);
  EXPECT_TRUE(queries().empty());
  EXPECT_EQ(ui.lastMessage().buttons, MessageButtons::OkCancel);
}

class DefinitionsBySheetName : public GetDataCommands {
 protected:
  TempFolder folder{"sheets"};
  void SetUp() override {
    GetDataCommands::SetUp();
    // The command reads orv.ini from this folder.
    context.session.userDataFolder = folder.str();
  }
  // Writes the saved login file that the command reads its user from.
  void saveUser(const char* user) { std::ofstream(folder / "orv.ini") << "[DB]\nuserId=" << user << "\n"; }
};

TEST_F(DefinitionsBySheetName, ReadsEachVisibleSheetsTable) {
  login(dct_sqlite);
  database.answers.clear();
  database.answer("PRAGMA", ScriptedResult{textFields({"cid", "name", "type", "notnull", "dflt_value", "pk"}),
                                       {{s("0"), s("ID"), s("INTEGER"), s("1"), DbValue(), s("1")}}});
  sheet->setName("EMP");
  // The hidden sheet and the データ関係定義 sheet are passed over, so only EMP is read.
  book->addSheet(nullptr, "HIDDEN").setVisible(false);
  book->addSheet(nullptr, "データ関係定義");
  EXPECT_EQ(run("btnGetAllSheetsSchemaBySheetName"), CommandOutcome::Done);
  ASSERT_EQ(database.executed.size(), 1u);
  EXPECT_NE(database.executed[0].find("EMP"), std::string::npos);
  EXPECT_EQ(text(1, 1), "EMP");
  EXPECT_EQ(text(2, 1), "ID");
  // Row 6 of the definition reads NO(P) for that not-null, primary-key column.
  EXPECT_EQ(text(6, 1), "NO(P)");
  EXPECT_EQ(ui.lastMessage().text, "テーブル定義を取得しました。");
}

TEST_F(DefinitionsBySheetName, WithoutTheSavedLoginItStops) {
  login(dct_postgre);
  // The error box ends the command failed.
  EXPECT_EQ(run("btnGetAllSheetsSchemaBySheetName"), CommandOutcome::Failed);
  // Without orv.ini, the message names the file under the user data folder.
  EXPECT_EQ(ui.lastMessage().text, folder.str() + "/orv.iniを読み込めません。");
  EXPECT_TRUE(database.executed.empty());
}

TEST_F(DefinitionsBySheetName, TheChosenSchemaReplacesTheUser) {
  login(dct_postgre);
  saveUser("scott");
  database.answers.clear();
  sheet->setName("emp");
  // No typed answer is queued for the schema question, so the scripted UI throws.
  EXPECT_THROW(run("btnGetAllSheetsSchemaBySheetName"), QuestionUnanswered);
  ui.typedAnswers["schema"] = "sales";
  EXPECT_EQ(run("btnGetAllSheetsSchemaBySheetName"), CommandOutcome::Failed);  // no column rows scripted
  ASSERT_EQ(database.executed.size(), 1u);
  // The chosen schema, quoted, replaces the saved user in the definition query and is kept in the
  // session.
  EXPECT_NE(database.executed[0].find("'sales'"), std::string::npos);
  EXPECT_EQ(database.executed[0].find("scott"), std::string::npos);
  EXPECT_EQ(context.session.chosenSchema, "sales");
}

}  // namespace
}  // namespace tabrix::testing
