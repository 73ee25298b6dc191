/*
 * Checks how the escape-key check and the stop-loading question turn scripted key presses and
 * answers into cancel state. escCheck asks only when an escape press is queued, and sets the flag
 * only on Yes. confirmStopLoading clears the load-cancel request on No and keeps it on Yes.
 */
#include "host/cancellation.h"

#include <gtest/gtest.h>

#include "host/session_state.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

TEST(EscCheck, NoPressAsksNothing) {
  testing::ScriptedUserInterface ui;
  bool flag = false;
  EXPECT_FALSE(escCheck(ui, flag));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(flag);
}

TEST(EscCheck, YesSetsTheFlagAndNoGoesOn) {
  testing::ScriptedUserInterface ui;
  // Two presses are answered in order, No then Yes, so the first call returns false and leaves the
  // flag alone and the second sets it.
  ui.escapePresses = {true, true};
  ui.answers = {Answer::No, Answer::Yes};
  bool flag = false;
  EXPECT_FALSE(escCheck(ui, flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(escCheck(ui, flag));
  EXPECT_TRUE(flag);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "中断キーが押されました。\r終了しますか？");
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(ui.messages[0].title, "");
}

TEST(StopQuestion, NoClearsTheRequestAndYesEndsTheLoad) {
  testing::ScriptedUserInterface ui;
  SessionState state;
  state.loadCancelRequested = true;
  ui.answers = {Answer::No};
  EXPECT_FALSE(confirmStopLoading(ui, state));
  EXPECT_FALSE(state.loadCancelRequested);
  // The stop question carries its own title, unlike the escape question, whose title is empty.
  EXPECT_EQ(ui.lastMessage().title, "データ取得");
  EXPECT_EQ(ui.lastMessage().text, "データ取得を中止しますか。");

  state.loadCancelRequested = true;
  ui.answers = {Answer::Yes};
  EXPECT_TRUE(confirmStopLoading(ui, state));
  EXPECT_TRUE(state.loadCancelRequested);
}

}  // namespace
}  // namespace tabrix
