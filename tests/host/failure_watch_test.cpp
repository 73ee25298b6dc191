#include "host/failure_watch.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

// A command has failed once it showed the user an error, whichever path showed it; other
// messages and questions do not count, and a command run inside another fails the outer one too.
TEST(FailureWatch, CountsErrorsShownAndPassesFailuresOutward) {
  testing::ScriptedUserInterface ui;
  ui.answers = {Answer::Yes};
  FailureWatch outer(ui);
  UserInterface& outerInterface = outer;
  FailureWatch inner(outerInterface);
  inner.showMessage({"情報", MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  inner.showMessage({"続けますか", MessageButtons::YesNo, MessageIcon::Question, "Tabrix"});
  EXPECT_EQ(inner.failuresShown(), 0u);
  EXPECT_EQ(outer.failuresShown(), 0u);

  inner.showMessage({"エラー", MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
  EXPECT_EQ(inner.failuresShown(), 1u);
  EXPECT_EQ(outer.failuresShown(), 1u);  // the message reached the outer watch on its way out

  inner.noteFailure();
  EXPECT_EQ(inner.failuresShown(), 2u);
  EXPECT_EQ(outer.failuresShown(), 2u);
  EXPECT_EQ(ui.messages.size(), 3u);  // every message reached the user
}

}  // namespace
}  // namespace tabrix
