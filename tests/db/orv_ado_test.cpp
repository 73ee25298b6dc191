// The database session over a scripted connection: the Oracle rules, error recording, the
// messages of a failed login and the SQL log.

#include "db/orv_ado.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/context.h"
#include "platform/ado_errors.h"
#include "platform/text_file.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {


DbError providerError(long native, const std::string& text) {
  return DbError{ado_error::kProviderFailure, native, text + " (SQLSTATE 42000)", "ODBC (Oracle)", "42000"};
}

std::tm at(int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

std::string fileText(const std::string& path) { return readTextFile(path).value_or(""); }

class ORVAdoTest : public ::testing::Test {
 protected:
  ORVAdoTest() {
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.session.sqlLogFolder = folder_ / "sqllog/20261212";
    database_.recordsAffected = 7;
  }
  // What the session asked of the database, in order: "open <string>", then "execute <sql>".
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const std::string& cs : database_.opened) out.push_back("open " + cs);
    for (const std::string& sql : database_.executed) out.push_back("execute " + sql);
    return out;
  }
  void clearCalls() {
    database_.opened.clear();
    database_.executed.clear();
  }
  testing::TempFolder folder_{"orvado"};
  testing::ScriptedDatabase database_;
  testing::ScriptedConnectionFactory factory_{database_};
  testing::ScriptedUserInterface ui_;
  Context context_;
};

TEST_F(ORVAdoTest, OracleRefusesSysInAnyCaseWithoutConnecting) {
  for (const char* user : {"SYS", "sys", "Sys"}) {
    SCOPED_TRACE(user);
    ui_.messages.clear();
    clearCalls();
    ORVAdo ado(context_);
    EXPECT_FALSE(ado.Initialize("Provider=OraOLEDB.Oracle;User Id=sys;Password=x;", user, "x", dct_oracle));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(ado.DbType(), dct_none);
    EXPECT_EQ(ado.DBConnection(), nullptr);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, kSysUserRefused);
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui_.messages[0].title, "Tabrix");
  }
}

TEST_F(ORVAdoTest, OracleSessionGetsItsFormatsAndSummaryHidesThePassword) {
  ORVAdo ado(context_);
  const std::string cs = "Driver={Oracle in XE};dbq=h:1521;Uid=scott;Pwd=tiger;";
  ASSERT_TRUE(ado.Initialize(cs, "scott", "tiger", dct_oracle));
  EXPECT_EQ(calls(), (std::vector<std::string>{
                               "open " + cs,
                               "execute ALTER SESSION SET NLS_TIMESTAMP_FORMAT='yyyy-mm-dd hh24:mi:ss.ff'",
                               "execute ALTER SESSION SET NLS_DATE_FORMAT='yyyy-mm-dd hh24:mi:ss'",
                           }));
  EXPECT_EQ(ado.DbType(), dct_oracle);
  EXPECT_EQ(ado.Userid(), "scott");
  EXPECT_NE(ado.DBConnection(), nullptr);
  EXPECT_EQ(context_.session.connectionSummary,
            "\r\nDB接続文字列  :  Driver={Oracle in XE};dbq=h:1521;Uid=scott;Pwd=****;\r\nUSER  :  scott\r\n");
  EXPECT_TRUE(ui_.messages.empty());
  // The session's own statements are not logged.
  EXPECT_FALSE(std::filesystem::exists(context_.session.sqlLogFolder));
}

TEST_F(ORVAdoTest, OtherDatabasesTakeSysAndSkipTheOracleFormats) {
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize("Driver={PostgreSQL};Uid=SYS;Pwd=p;", "SYS", "p", dct_postgre));
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(ado.DbType(), dct_postgre);
}

TEST_F(ORVAdoTest, FailedLoginShowsTheFailureAndTheLastProviderError) {
  database_.refuseOpen("", testing::Refusal(providerError(1017, "invalid username/password"),
                                            {providerError(1017, "invalid username/password"), providerError(12154, "second")}));
  ORVAdo ado(context_);
  EXPECT_FALSE(ado.Initialize("Driver={PostgreSQL};Uid=u;Pwd=p;", "u", "p", dct_postgre));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "invalid username/password (SQLSTATE 42000)\r\n-2147467259\r\nODBC (Oracle)\r\nsecond (SQLSTATE 42000)");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(ado.ErrorCode(), ado_error::kProviderFailure);
  EXPECT_EQ(ado.NativeError(), 1017);
  EXPECT_EQ(ado.ErrorText(), "invalid username/password (SQLSTATE 42000)");
  EXPECT_EQ(ado.DbType(), dct_none);
  EXPECT_EQ(ado.DBConnection(), nullptr);
}

TEST_F(ORVAdoTest, FailureWithoutProviderErrorsIsTheDescriptionAndALineBreak) {
  // The provider is not there: nothing in the errors collection.
  database_.refuseOpen("", testing::Refusal(DbError{ado_error::kProviderNotFound, 0, "プロバイダがありません。", "ADODB.Connection", ""}, {}));
  ORVAdo ado(context_);
  EXPECT_FALSE(ado.Initialize("Provider=SQLNCLI11;Server=h;", "u", "", dct_sqlsrv));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "プロバイダがありません。\r\n");
  EXPECT_EQ(ado.ErrorCode(), ado_error::kProviderNotFound);
  EXPECT_EQ(ado.NativeError(), 0);
}

TEST_F(ORVAdoTest, StatementFailuresAreRecordedFromTheFirstProviderError) {
  const testing::Refusal missing(providerError(942, "table or view does not exist"),
                                 {providerError(942, "table or view does not exist"), providerError(1, "second")});
  database_.refuse("SELECT * FROM missing", missing);
  database_.refuse("DELETE FROM missing", missing);
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize("Driver=X;", "u", "", dct_oracle));

  EXPECT_EQ(ado.GetRecordset("SELECT * FROM missing"), nullptr);
  EXPECT_EQ(ado.ErrorCode(), ado_error::kProviderFailure);
  EXPECT_EQ(ado.NativeError(), 942);
  EXPECT_EQ(ado.ErrorText(), "table or view does not exist (SQLSTATE 42000)");
  EXPECT_TRUE(ado.DBConnection()->errors().empty());
  // A later success leaves the error for whoever reports it.
  ado.GetRecordset("SELECT 1 FROM dual");
  EXPECT_EQ(ado.NativeError(), 942);
  ado.InitError();
  EXPECT_EQ(ado.ErrorCode(), 0);
  EXPECT_EQ(ado.NativeError(), 0);
  EXPECT_EQ(ado.ErrorText(), "");

  EXPECT_EQ(ado.ExecuteSql("DELETE FROM missing"), -1);
  EXPECT_EQ(ado.NativeError(), 942);
  EXPECT_EQ(ado.ExecuteSql("DELETE FROM t"), 0);

  long affected = 0;
  EXPECT_THROW(ado.ExecuteAllSql("DELETE FROM missing", &affected), DbFailure);
  EXPECT_EQ(ado.NativeError(), 942);
  EXPECT_TRUE(ado.DBConnection()->errors().empty());
  ado.ExecuteAllSql("DELETE FROM t", &affected);
  EXPECT_EQ(affected, 7);
}

TEST_F(ORVAdoTest, ClosedSessionRecordsInsteadOfCrashing) {
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize("Driver=X;", "u", "", dct_mysql));
  ado.closeDb();
  ado.closeDb();
  EXPECT_EQ(ado.DBConnection(), nullptr);
  EXPECT_EQ(ado.DbType(), dct_mysql);
  EXPECT_EQ(ado.Userid(), "u");
  EXPECT_EQ(ado.GetRecordset("SELECT 1"), nullptr);
  EXPECT_EQ(ado.ErrorCode(), ado_error::kInvalidConnection);
  EXPECT_EQ(ado.NativeError(), 0);
  EXPECT_EQ(ado.ExecuteSql("DELETE FROM t"), -1);
  EXPECT_THROW(ado.ExecuteAllSql("DELETE FROM t"), DbFailure);
}

TEST_F(ORVAdoTest, LogsChangingStatementsByHourInTheLoginDayFolder) {
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize("Driver=X;", "u", "", dct_sqlite));
  std::tm now = at(12, 9, 59);
  ado.setClock([&] { return now; });
  ado.ExecuteSql("INSERT INTO t VALUES ('日本語')");
  ado.ExecuteSql("EXPLAIN PLAN FOR SELECT 1", "0");  // not logged
  now = at(12, 10, 0);
  ado.ExecuteSql("DELETE FROM t", "");
  ado.ExecuteAllSql("UPDATE t SET a = 1");
  ado.WriteLog("COMMENT ON TABLE t IS 'x'", "1");
  now = at(13, 0, 5);  // past midnight: still the login day's folder
  ado.ExecuteSql("DELETE FROM u");

  const std::string folder = context_.session.sqlLogFolder;
  EXPECT_EQ(fileText(folder + "/sql09.txt"), "INSERT INTO t VALUES ('日本語');\r\n");
  EXPECT_EQ(fileText(folder + "/sql10.txt"), "DELETE FROM t;\r\nUPDATE t SET a = 1;\r\nCOMMENT ON TABLE t IS 'x';\r\n");
  EXPECT_EQ(fileText(folder + "/sql00.txt"), "DELETE FROM u;\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 3);

  struct stat st {};
  ASSERT_EQ(::stat((folder + "/sql10.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ORVAdoTest, LoggingFailureNeverStopsTheStatement) {
  context_.session.sqlLogFolder = "/proc/no-such-place/sqllog/20261212";
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize("Driver=X;", "u", "", dct_sqlite));
  EXPECT_EQ(ado.ExecuteSql("DELETE FROM t"), 0);
  EXPECT_EQ(calls().back(), "execute DELETE FROM t");
}

}  // namespace
}  // namespace tabrix
