// The texts of the Oracle plan and cost analysis (no Oracle server here) and what the window
// does with a plan and a cost on a scripted Oracle session.

#include "console/sql_plan.h"

#include <gtest/gtest.h>

#include "console/frm_sql.h"
#include "db/orv_ado.h"
#include "db/sql_log.h"
#include "host/connect.h"
#include "host/random_source.h"
#include "platform/memory/memory_application.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// Builds a std::tm on one fixed day, with only the hour, minute and second given. The values 126
// and 11 follow std::tm's years since 1900 and zero-based months.
std::tm at(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 13, t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
  return t;
}

TEST(SqlPlanText, StatementIdIsOrvTimeAndANumberFromTheRunsRandomSource) {
  // Two sources with the same seed must give the same identifier.
  RandomSource a(7), b(7);
  const std::string id = planStatementId(a, at(9, 5, 3));
  EXPECT_EQ(id, planStatementId(b, at(9, 5, 3)));  // a seed gives the same identifier
  // For at(9, 5, 3) the identifier starts with "ORV", the day and 090503, seventeen characters in
  // all, followed by the random number.
  ASSERT_TRUE(id.starts_with("ORV20261213090503")) << id;
  // substr(17) is the part after that prefix: a number from 1 up to, but not including, 101.
  const double number = std::stod(id.substr(17));
  EXPECT_GE(number, 1.0);
  EXPECT_LT(number, 101.0);
  // The whole identifier stays within 30 characters.
  EXPECT_LE(id.size(), 30u);
  EXPECT_LE(id.size() - 17, 8u);  // seven significant digits and the point
}

TEST(SqlPlanText, ExplainAndPlanQueryCarryTheIdentifier) {
  // The trailing ";" and CR LF are stripped from the statement, and the ':SQL' inside its literal
  // is kept as written.
  EXPECT_EQ(explainPlanSql("ORV1", "select * from emp where ename = ':SQL';\r\n"),
            "EXPLAIN PLAN SET STATEMENT_ID = 'ORV1' INTO PLAN_TABLE FOR select * from emp where ename = ':SQL'");
  EXPECT_EQ(planQuerySql("ORV1"),
            "SELECT LEVEL - 1, OPERATION, OPTIONS, OBJECT_OWNER, OBJECT_NAME, COST, BYTES, OPTIMIZER "
            "FROM PLAN_TABLE START WITH ID = 0 AND STATEMENT_ID = 'ORV1' "
            "CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = 'ORV1' ORDER BY ID, PARENT_ID, POSITION ");
  // Without an identifier, the plan query keeps the ':STATEMENT_ID' placeholder.
  EXPECT_NE(planQuerySql().find("STATEMENT_ID = ':STATEMENT_ID'"), std::string::npos);
}

TEST(SqlPlanText, CostQueryFindsTheOwnSessionBySid) {
  const std::string query = costQuerySql();
  EXPECT_NE(query.find("FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV','SID')"), std::string::npos);
  EXPECT_EQ(query.find("TERMINAL"), std::string::npos);
  EXPECT_TRUE(query.starts_with("SELECT * FROM ( SELECT SQL_ID, SQL_TEXT, CPU_TIME / 1000000 AS CPU_TIME, "));
  EXPECT_TRUE(query.ends_with("AND EXECUTIONS>0 ) A "));
}

TEST(SqlPlanText, OperationsAreIndentedTwoBlanksALevel) {
  EXPECT_EQ(indentedOperation("SELECT STATEMENT", 0), "SELECT STATEMENT");
  EXPECT_EQ(indentedOperation("HASH JOIN", 1), "  HASH JOIN");
  EXPECT_EQ(indentedOperation("TABLE ACCESS", 2), "    TABLE ACCESS");
  // The indent is capped. Level 1000 gives 412 blanks before the one-character operation, the same
  // indent as level 206.
  EXPECT_EQ(indentedOperation("X", 1000).size(), 412u + 1);
}

class SqlPlanWindow : public ::testing::Test {
 protected:
  // Seeding context.random with 3 makes the plan identifiers of each run repeatable.
  SqlPlanWindow() {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    connect.OnConnection(app, 1);
    context.session.userDataFolder = folder.path().string();
    context.random.seed(3);
    book = &app.addWorkbook();
  }
  // Logs in with the given database type and a clock fixed at 10:00:00, which names the log file
  // sql10.txt. Clearing executed leaves only what the window sends. The ASSERT returns from login
  // alone, so the test goes on after a failed login.
  void login(udDbConnType type) {
    auto session = std::make_shared<ORVAdo>(context);
    ASSERT_TRUE(session->Initialize("Driver=Fake", "scott", "", type));
    session->setClock([] { return at(10, 0, 0); });
    context.session.currentSession = session;
    context.session.sqlLogFolder = folder.path().string() + "/sqllog/20261213";
    database.executed.clear();  // what the login itself sent
  }
  std::string logText() { return testing::fileText(folder.path().string() + "/sqllog/20261213/sql10.txt"); }
  // Three plan rows at levels 0, 1 and 2. The level field is typed as an integer, and every column
  // after the operation is null.
  static testing::ScriptedResult planRows() {
    using testing::textFields;
    testing::ScriptedResult result{textFields({"LEVEL-1", "OPERATION", "OPTIONS", "OBJECT_OWNER", "OBJECT_NAME",
                                               "COST", "BYTES", "OPTIMIZER"}),
                                   {}};
    result.fields[0].type = ado_type::kInteger;
    for (int level = 0; level < 3; ++level)
      result.rows.push_back({DbValue(int64_t{level}), DbValue(std::string(level == 2 ? "TABLE ACCESS" : level ? "SORT" : "SELECT STATEMENT")),
                             DbValue(), DbValue(), DbValue(), DbValue(), DbValue(), DbValue()});
    return result;
  }
  // The window's runner does nothing, and installPlanAndCost adds the plan and cost items with the
  // same fixed clock. The text is set after showing, so it replaces the remembered one.
  std::unique_ptr<frmSql> open(const std::string& text) {
    auto window = std::make_unique<frmSql>(connect, [](const std::string&, Workbook&) {});
    installPlanAndCost(*window, [] { return at(10, 0, 0); });
    connect.showOwnedWindow(*window);
    window->rtSql.Text = text;
    return window;
  }

  testing::TempFolder folder{"sqlplan"};
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  testing::ScriptedDatabase database;
  testing::ScriptedConnectionFactory factory{database};
  Context context;
  Connect connect{context};
  Workbook* book = nullptr;
};

TEST_F(SqlPlanWindow, PlanGoesToANewSheetAsAnIndentedTree) {
  login(dct_oracle);
  database.answer("FROM PLAN_TABLE", planRows());
  auto window = open("select * from emp;");
  // A successful plan closes the window with a message.
  window->menuSqlPlan_Click();
  EXPECT_EQ(ui.lastMessage().text, "SQLの実行計画を取得しました。");
  EXPECT_FALSE(window->Loaded);
  // Two statements reach the database: the EXPLAIN, with the trailing ";" stripped, and then the
  // plan query.
  ASSERT_EQ(database.executed.size(), 2u);
  EXPECT_TRUE(database.executed[0].starts_with("EXPLAIN PLAN SET STATEMENT_ID = 'ORV20261213100000"));
  EXPECT_TRUE(database.executed[0].ends_with("INTO PLAN_TABLE FOR select * from emp"));
  Worksheet* sheet = book->findSheet("実行計画");
  ASSERT_NE(sheet, nullptr);
  // The headings are on row 3, and the tree starts on row 8 with each level indented by two
  // blanks.
  EXPECT_EQ(sheet->text(3, 1), "階層");
  EXPECT_EQ(sheet->text(3, 6), "コスト");
  EXPECT_EQ(sheet->text(8, 2), "SELECT STATEMENT");
  EXPECT_EQ(sheet->text(9, 2), "  SORT");
  EXPECT_EQ(sheet->text(10, 2), "    TABLE ACCESS");
  // Nothing of the plan goes to the SQL log.
  EXPECT_EQ(logText(), "");

  // A second plan gets a sheet of its own, named with the time.
  auto again = open("select * from emp");
  again->menuSqlPlan_Click();
  // The name 実行計画 is already taken, so the new sheet's name adds the clock's time.
  EXPECT_NE(book->findSheet("実行計画20261213100000"), nullptr);
  // and a third in the same second one more.
  auto third = open("select * from emp");
  third->menuSqlPlan_Click();
  // A third plan in the same second finds that name taken too and gets "_2" after it.
  EXPECT_NE(book->findSheet("実行計画20261213100000_2"), nullptr);
}

TEST_F(SqlPlanWindow, AStatementTheDatabaseCannotExplainIsReported) {
  login(dct_oracle);
  database.refuse("EXPLAIN PLAN", testing::missingTable());
  database.answer("FROM PLAN_TABLE", planRows());
  auto window = open("select * from nowhere");
  window->menuSqlPlan_Click();
  // A refused EXPLAIN keeps the window open with an error naming where it failed, and no sheet is
  // made.
  EXPECT_TRUE(window->Loaded);
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：Database"), std::string::npos) << ui.lastMessage().text;
  EXPECT_EQ(book->findSheet("実行計画"), nullptr);
  EXPECT_EQ(database.executed.size(), 1u);  // no plan query after a failed EXPLAIN
}

TEST_F(SqlPlanWindow, CostRunsTheStatementLoggedAndReusesTheCostSheet) {
  login(dct_oracle);
  // A sheet named exactly 実行コスト exists beforehand, so the cost figures reuse it and the sheet
  // count stays at 2.
  book->addSheet(nullptr, "実行コスト");
  testing::ScriptedResult figures{testing::textFields({"SQL_ID", "SQL_TEXT", "CPU_TIME", "ELAPSED_TIME", "DISK_READS",
                                                       "BUFFER_GETS", "EXECUTIONS", "ROWS_PROCESSED", "LAST_LOAD_TIME"}),
                                  {}};
  database.answer("FROM V$SQL", figures);
  auto window = open("update emp set sal = sal;\r\n");
  window->mnuCost_Click();
  EXPECT_EQ(ui.lastMessage().text, "SQL実行コストを取得しました。");
  ASSERT_EQ(database.executed.size(), 2u);
  // Unlike the plan, the cost runs the statement itself, stripped of ";" and CR LF, and logs it
  // with them put back.
  EXPECT_EQ(database.executed[0], "update emp set sal = sal");
  EXPECT_EQ(logText(), "update emp set sal = sal;\r\n");
  EXPECT_EQ(book->sheetCount(), 2);
  EXPECT_EQ(book->findSheet("実行コスト")->text(3, 3), "CPU時間 (秒)");
  EXPECT_EQ(book->findSheet("実行コスト")->text(3, 8), "処理データ件数");

  // Without a sheet of exactly that name every analysis adds one named with the time.
  book->deleteSheet(*book->findSheet("実行コスト"));
  auto again = open("update emp set sal = sal");
  again->mnuCost_Click();
  // With the exact name gone, the analysis adds a new sheet named with the time.
  ASSERT_NE(book->findSheet("実行コスト20261213100000"), nullptr);
  EXPECT_EQ(book->findSheet("実行コスト20261213100000")->text(3, 2), "SQL");
}

TEST_F(SqlPlanWindow, ACostWhoseStatementFailsShowsNoFigures) {
  login(dct_oracle);
  database.refuse("update", testing::missingTable());
  auto window = open("update nowhere set a = 1");
  window->mnuCost_Click();
  EXPECT_TRUE(window->Loaded);
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
  // A failed statement stops the analysis before the figures query is sent.
  EXPECT_EQ(database.executed.size(), 1u);
}

// Other databases are refused before anything is sent; an empty text is asked for first by the
// plan, while the cost names the database first.
TEST_F(SqlPlanWindow, OtherDatabasesAndEmptyTexts) {
  // One row per check: the database type, the text, whether the plan or the cost is clicked, and
  // the last message expected.
  struct Case {
    udDbConnType type;
    std::string text;
    bool plan;
    std::string message;
  };
  const Case cases[] = {
      {dct_mysql, "select 1", true, "Oracle以外は実行計画を取得できません。"},
      {dct_mysql, "select 1", false, "Oracle以外は実行計画を取得できません。"},
      {dct_mysql, " \r\n", true, "SQL文を入力してください。"},
      {dct_mysql, " \r\n", false, "Oracle以外は実行計画を取得できません。"},
      {dct_oracle, "\r\n", false, "SQL文を入力してください。"},
  };
  // login runs in each iteration and clears executed, so each case is checked for sending nothing
  // on its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + (c.plan ? " plan" : " cost"));
    login(c.type);
    auto window = open(c.text);
    if (c.plan) window->menuSqlPlan_Click();
    else window->mnuCost_Click();
    EXPECT_EQ(ui.lastMessage().text, c.message);
    EXPECT_TRUE(window->Loaded);
    EXPECT_TRUE(database.executed.empty());
  }
}

}  // namespace
}  // namespace tabrix
