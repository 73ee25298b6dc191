/*
 * Checks the text and form of showErrorReport. Without a session, the message lists the given
 * number, text and operation and ends with a link to the manual, built from the resource folder.
 * When the current session holds a database error, that error's number is reported, with the
 * location "Database", in place of the arguments. A second report then uses its own arguments
 * again.
 */
#include "host/error_report.h"

#include <gtest/gtest.h>

#include "db/orv_ado.h"
#include "host/context.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

class ErrorReportTest : public ::testing::Test {
 protected:
  ErrorReportTest() {
    context.ui = &ui;
    context.connections = &connections;
    context.resourceFolder = "/usr/share/tabrix/resources";
    // Any statement against "bad" is refused with a missing-table error, which gives the session a
    // native error to report.
    database.refuse("bad", testing::missingTable());
  }
  testing::ScriptedUserInterface ui;
  testing::ScriptedDatabase database;
  testing::ScriptedConnectionFactory connections{database};
  Context context;
};

TEST_F(ErrorReportTest, WithoutSessionShowsTheFailureAndOperation) {
  showErrorReport(context, "表データ取得", 1004, "アプリケーション定義のエラーです。");
  const Message& m = ui.lastMessage();
  EXPECT_EQ(m.text,
            "\n\nエラー番号：1004\nエラー内容：アプリケーション定義のエラーです。\nエラー箇所：表データ取得\n"
            "操作マニュアル：\n  file:///usr/share/tabrix/resources/manual.html");
  EXPECT_EQ(m.title, "Tabrix");
  EXPECT_EQ(m.icon, MessageIcon::Error);
  EXPECT_EQ(m.buttons, MessageButtons::Ok);
}

TEST_F(ErrorReportTest, DatabaseFailureIsShownOnceThenTheNextFailure) {
  auto session = std::make_shared<ORVAdo>(context);
  ASSERT_TRUE(session->Initialize("Driver=Fake", "scott", "", dct_oracle));
  context.session.currentSession = session;
  EXPECT_EQ(session->ExecuteSql("delete from bad"), -1);
  ASSERT_NE(session->NativeError(), 0);

  // The number 5, the text "ignored" and the operation name are all replaced by the pending
  // database error.
  showErrorReport(context, "表データ追加", 5, "ignored");
  EXPECT_NE(ui.lastMessage().text.find("エラー番号：942\n"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：Database\n"), std::string::npos);
  EXPECT_EQ(ui.lastMessage().text.find("表データ追加"), std::string::npos);

  // The database error was consumed by the previous report, so this one shows the given number and
  // operation.
  showErrorReport(context, "表データ追加", 13, "型が一致しません。");
  EXPECT_NE(ui.lastMessage().text.find("エラー番号：13\n"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：表データ追加\n"), std::string::npos);
}

}  // namespace
}  // namespace tabrix
