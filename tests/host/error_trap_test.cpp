/*
 * Tests for trapErrors, which runs a body under a place name and turns each kind of failure into
 * at most one error message shown through the context's user interface, returning a TrapOutcome.
 * The TrapRules passed in decide three things: whether a CommandStopped is ended or rethrown,
 * whether an unanswered question is rethrown, and which text replaces the report for a cell being
 * edited. afterFailure runs after any message, so the tests record the message count at that
 * moment.
 */
#include "host/error_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/connect.h"
#include "host/context.h"
#include "platform/ado_errors.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

// Each test gets a fresh scripted interface and context, so messages never carry over between
// tests; cases inside one test must clear them.
class ErrorTrapTest : public ::testing::Test {
 protected:
  ErrorTrapTest() {
    context.ui = &ui;
    // The report's manual link is built from this folder, as report() below expects.
    context.resourceFolder = "/opt/tabrix/resources";
  }
  testing::ScriptedUserInterface ui;
  Context context;
};

// Builds the full text an error report must show: the number, description and place on labelled
// lines after two blank lines, then the manual's file link under the resource folder.
std::string report(long number, const std::string& description, const std::string& place) {
  return "\n\nエラー番号：" + std::to_string(number) + "\nエラー内容：" + description + "\nエラー箇所：" + place +
         "\n操作マニュアル：\n  file:///opt/tabrix/resources/manual.html";
}

TEST_F(ErrorTrapTest, EachFailureKindEndsInItsMessage) {
  const std::string editing = "編集中ではテーブル選択できません。";
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string_view editModeMessage;
    // Expected reported numbers: 9 for the host failure, ado_error::kProviderFailure rather than
    // the DbError's 942, 1004 for a std::runtime_error or an unanswered question, 401 for the edit
    // state when no message of its own is set.
    std::optional<std::string> shown;  // the one message shown; none for a clean run
    TrapOutcome outcome;
  };
  const Case cases[] = {
      {"clean run", [] {}, "", std::nullopt, TrapOutcome::Done},
      {"host failure", [] { throw host_errors::subscriptOutOfRange("指定した名前のアイテムが見つかりませんでした。"); },
       "", report(9, "指定した名前のアイテムが見つかりませんでした。", "表データ取得"), TrapOutcome::Reported},
      {"database failure keeps the driver's number",
       [] { throw DbFailure(DbError{ado_error::kProviderFailure, 942, "[42S02] table or view does not exist", "", ""}); },
       "", report(ado_error::kProviderFailure, "[42S02] table or view does not exist", "表データ取得"),
       TrapOutcome::Reported},
      {"workbook file or other program failure",
       [] { throw std::runtime_error("ブック a.xlsx を開けません: 壊れています"); }, "",
       report(1004, "ブック a.xlsx を開けません: 壊れています", "表データ取得"), TrapOutcome::Reported},
      {"unanswered question inside a dialog", [] { throw QuestionUnanswered("続行しますか？"); }, "",
       report(1004, QuestionUnanswered("続行しますか？").what(), "表データ取得"), TrapOutcome::Reported},
      {"cell being edited with a message of its own", [] { throw host_errors::modalState(); }, editing, editing,
       TrapOutcome::Reported},
      {"cell being edited without one", [] { throw host_errors::modalState(); }, "",
       report(401, "モーダル状態ではフォームを表示できません。", "表データ取得"), TrapOutcome::Reported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's interface is shared by all cases, so earlier reports are cleared here.
    ui.messages.clear();
    // Stays empty unless afterFailure runs; otherwise it holds how many messages had been shown by
    // then.
    std::optional<size_t> messagesAtCleanUp;
    TrapRules rules;
    rules.editModeMessage = c.editModeMessage;
    rules.afterFailure = [&] { messagesAtCleanUp = ui.messages.size(); };

    EXPECT_EQ(trapErrors(context, "表データ取得", c.body, rules), c.outcome);

    // A clean run shows nothing and never reaches the failure clean-up.
    if (!c.shown) {
      EXPECT_TRUE(ui.messages.empty());
      EXPECT_FALSE(messagesAtCleanUp);
      continue;
    }
    // ASSERT rather than EXPECT, so lastMessage() is not read from an empty list.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage().text, *c.shown);
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
    EXPECT_EQ(ui.lastMessage().title, "Tabrix");
    // The clean-up comes after the report, which may still read what the body left.
    EXPECT_EQ(messagesAtCleanUp, 1u);
  }
}

TEST_F(ErrorTrapTest, StopGoesToTheCallerUnlessTheTrapEndsIt) {
  bool cleanedUp = false;
  TrapRules rules;
  rules.afterFailure = [&] { cleanedUp = true; };
  auto stop = [] { throw CommandStopped{}; };

  // Without endStop the stop leaves trapErrors as the same exception type.
  EXPECT_THROW(trapErrors(context, "SQL実行", stop, rules), CommandStopped);
  rules.endStop = true;
  EXPECT_EQ(trapErrors(context, "SQL実行", stop, rules), TrapOutcome::Stopped);

  // A stop is the user's choice, not a failure: nothing is shown and nothing is undone.
  EXPECT_TRUE(ui.messages.empty());
  // Checked after both calls, so neither the rethrown nor the ended stop ran afterFailure.
  EXPECT_FALSE(cleanedUp);
}

TEST_F(ErrorTrapTest, UnansweredQuestionLetThroughStillCleansUp) {
  bool cleanedUp = false;
  TrapRules rules;
  // The question is rethrown instead of reported, yet afterFailure must still run, as checked
  // below.
  rules.passUnansweredQuestion = true;
  rules.afterFailure = [&] { cleanedUp = true; };

  EXPECT_THROW(trapErrors(context, "frmSelectTable.Form_Load", [] { throw QuestionUnanswered("続行しますか？"); }, rules),
               QuestionUnanswered);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(cleanedUp);
}

}  // namespace
}  // namespace tabrix
