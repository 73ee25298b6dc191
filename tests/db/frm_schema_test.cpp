/*
 * Tests the schema chooser form against a scripted database. The fixture logs in once, so each
 * test loads the form with a session already open. Loading queries the schemas, fills listSchema,
 * preselects the remembered session.chosenSchema and clears it. OK stores the selected name back
 * into chosenSchema and closes the form, while Cancel closes it and leaves chosenSchema empty. A
 * failing query shows an error and drops the session.
 */
#include "db/frm_schema.h"

#include <gtest/gtest.h>

#include "db/frm_login.h"
#include "db/orv_ado.h"
#include "host/context.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class FrmSchemaTest : public ::testing::Test {
 protected:
  // Runs the login dialog through Form_Load, method 4 and OK with an empty driver list, so every
  // test starts with context_.session.currentSession open against database_.
  FrmSchemaTest() {
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.resourceFolder = TABRIX_SOURCE_RESOURCES;
    context_.session.userDataFolder = folder_.file("Tabrix");
    frmLogin login(context_);
    login.listDrivers = [] { return std::vector<std::string>{}; };
    login.Form_Load();
    login.cmbMethod.select(4);
    login.cmbMethod_Click();
    login.cmdOk_Click();
  }
  testing::TempFolder folder_{"schema"};
  testing::ScriptedUserInterface ui_;
  testing::ScriptedDatabase database_;
  // Declared after database_ so that it is built from an already constructed database; context_
  // comes last because the constructor body needs all the others.
  testing::ScriptedConnectionFactory factory_{database_};
  Context context_;
};

TEST_F(FrmSchemaTest, ListsTheSchemasAndSelectsTheRememberedOne) {
  ASSERT_TRUE(context_.session.currentSession);
  database_.answerOthers(testing::nameRows({"public", "SALES", "audit"}));
  // The value is padded and in lower case, yet it selects "SALES" at index 1, because the
  // remembered name is trimmed and also compared in upper case.
  context_.session.chosenSchema = " sales ";
  frmSchema form(context_);
  form.Form_Load();
  EXPECT_EQ(form.Caption, "スキーマ選択");
  EXPECT_EQ(form.lblMessage.Caption, "テーブルのスキーマを選んでください。");
  EXPECT_EQ(form.listSchema.List, (std::vector<std::string>{"public", "SALES", "audit"}));
  EXPECT_EQ(form.listSchema.ListIndex, 1);
  // Loading clears the remembered schema; only OK writes one back.
  EXPECT_EQ(context_.session.chosenSchema, "");
  ASSERT_FALSE(database_.executed.empty());
  EXPECT_NE(database_.executed.back().find("pg_namespace"), std::string::npos);

  form.listSchema.ListIndex = 2;
  form.cmdOk_Click();
  EXPECT_TRUE(form.Closed);
  EXPECT_EQ(context_.session.chosenSchema, "audit");
}

// The schema chosen before is selected again, as it was chosen or in upper case; nothing when
// none was chosen or it is gone.
TEST_F(FrmSchemaTest, SelectsTheSchemaChosenBefore) {
  struct Case {
    const char* remembered;
    std::vector<std::string> listed;
    int selected;
  };
  // "sales" picks index 0, the exact match, before the upper-case "SALES". An empty remembered
  // name selects nothing, even though an empty name is listed.
  const Case cases[] = {
      {"tbx_sales", {"public", "tbx_sales", "tbx_audit"}, 1},  // PostgreSQL's lower-case names
      {"sales", {"sales", "SALES"}, 0},                        // as chosen before folded
      {"Sales", {"public", "SALES"}, 1},
      {"", {"", "public"}, -1},
      {"gone", {"public"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    database_.answerOthers(testing::nameRows(c.listed));
    context_.session.chosenSchema = c.remembered;
    frmSchema form(context_);
    form.Form_Load();
    EXPECT_EQ(form.listSchema.List, c.listed);
    EXPECT_EQ(form.listSchema.ListIndex, c.selected);
  }
}

TEST_F(FrmSchemaTest, CancelLeavesNoSchema) {
  database_.answerOthers(testing::nameRows({"public"}));
  context_.session.chosenSchema = "PUBLIC";
  frmSchema form(context_);
  form.Form_Load();
  form.cmdCancel_Click();
  EXPECT_TRUE(form.Closed);
  EXPECT_EQ(context_.session.chosenSchema, "");
}

TEST_F(FrmSchemaTest, AFailingQueryReportsAndDropsTheSession) {
  // The scripted database refuses with a missing-table error, so Form_Load must report it, drop
  // the session and leave the list empty.
  database_.refuse("", testing::missingTable());
  frmSchema form(context_);
  form.Form_Load();
  EXPECT_FALSE(context_.session.currentSession);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_NE(ui_.messages.back().text.find("エラー"), std::string::npos);
  EXPECT_TRUE(form.listSchema.List.empty());
}

}  // namespace
}  // namespace tabrix
