// The command line works the dialogs the commands open from the command's options.

#include "app/dialog_drivers.h"

#include <gtest/gtest.h>

#include "app/command_line_ui.h"
#include "browser/frm_select_table.h"
#include "tests/browser/browser_fixture.h"

namespace tabrix::testing {
namespace {

// Every dialog the UI opens during a test is passed to driveDialog with this fixture's arguments.
class DrivenBrowser : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // Names the command the options are meant for. A dialog opened by another command is not
    // worked, as ADialogOfAnotherCommandIsLeftAsItIs shows.
    arguments.command = "btnSelectTable";
    ui.onDialog = [this](OwnedWindow& dialog) { driveDialog(dialog, arguments, ui); };
  }
  CommandArguments arguments;
};

TEST_F(DrivenBrowser, CommandLineListsAndFetchesTheNamedTables) {
  database.answer("ALL_USERS", nameRows({"SCOTT"}));
  database.answer("ALL_OBJECTS", nameRows({"DEPT", "EMP", "EMP_HIST"}));
  login(dct_oracle);
  // The filter emp keeps EMP and EMP_HIST and drops DEPT. The list option prints the names and
  // fetches nothing.
  arguments.values = {{"filter", "emp"}, {"list", "1"}};
  connect->runCommand("select-table");
  EXPECT_EQ(ui.printed(), "EMP\nEMP_HIST\n");

  // NOPE is not among the listed tables, so a message names it and the sheet count stays at 1: not
  // even EMP is fetched.
  arguments.values = {{"tables", "EMP,NOPE"}, {"definitions", "1"}};
  connect->runCommand("select-table");
  EXPECT_NE(ui.lastMessage().text.find("テーブル「NOPE」は一覧にありません。"), std::string::npos);
  EXPECT_EQ(book->sheetCount(), 1);
}

TEST_F(DrivenBrowser, ADialogOfAnotherCommandIsLeftAsItIs) {
  database.answer("ALL_USERS", nameRows({"SCOTT"}));
  database.answer("ALL_OBJECTS", nameRows({"EMP"}));
  login(dct_oracle);
  // btnGetData does not match the select-table dialog. The dialog is left open: the browser stays
  // visible, nothing is printed, no sheet is added, and the command still ends as Done.
  arguments.command = "btnGetData";
  arguments.values = {{"tables", "EMP"}, {"data", "1"}};
  EXPECT_EQ(connect->runCommand("select-table"), CommandOutcome::Done);
  EXPECT_TRUE(ui.results.empty());
  EXPECT_EQ(book->sheetCount(), 1);
  EXPECT_TRUE(tableBrowser(context).Visible);
}

// askText takes the value of the option that the question's second field names. If that option is
// missing or empty, it throws QuestionUnanswered, whose text ends with the question's title and a
// hint naming the option.
TEST(CommandLineAnswers, TypedAnswersComeFromTheOptionOfTheQuestion) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> values;
    TextQuestion question;
    std::optional<std::string> answer;  // nullopt: the run stops
    std::string stopText;
  };
  const Case cases[] = {
      {"given", {{"schema", "sales"}}, {"スキーマ選択", "schema", false}, "sales", ""},
      {"missing", {}, {"スキーマ選択", "schema", false}, std::nullopt,
       "スキーマ選択（--schema でスキーマを指定してください）"},
      {"given empty", {{"schema", ""}}, {"スキーマ選択", "schema", false}, std::nullopt,
       "スキーマ選択（--schema でスキーマを指定してください）"},
      {"another question", {}, {"所有者", "owner", false}, std::nullopt, "所有者（--owner）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream messages, results;
    CommandArguments arguments;
    arguments.values = c.values;
    // CommandLineUserInterface writes to the two streams and reads its answers from the arguments.
    CommandLineUserInterface ui({}, messages, results, arguments);
    if (c.answer) {
      EXPECT_EQ(ui.askText(c.question), c.answer);
      continue;
    }
    try {
      ui.askText(c.question);
      ADD_FAILURE() << "expected the run to stop";
    } catch (const QuestionUnanswered& e) {
      const std::string text = e.what();
      // Only the end of the message is compared: the stop text is a suffix of what the exception
      // says.
      EXPECT_EQ(text.substr(text.size() - c.stopText.size()), c.stopText);
    }
  }
}

}  // namespace
}  // namespace tabrix::testing
