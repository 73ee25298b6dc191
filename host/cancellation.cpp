/*
 * Helpers shared by long loops: the ESC question, the question after a Stop control, and the row
 * counter of progress lines.
 */
#include "host/cancellation.h"

#include "host/session_state.h"
#include "platform/user_interface.h"

namespace tabrix {

// Returns false without asking when ESC was not pressed. flag is only ever set, never cleared
// here, so the caller resets it.
bool escCheck(UserInterface& ui, bool& flag) {
  if (!ui.escapePressed()) return false;
  Message question{"中断キーが押されました。\r終了しますか？", MessageButtons::YesNo, MessageIcon::Question, ""};
  if (ui.showMessage(question) != Answer::Yes) return false;
  flag = true;
  return true;
}

bool confirmStopLoading(UserInterface& ui, SessionState& state) {
  Message question{"データ取得を中止しますか。", MessageButtons::YesNo, MessageIcon::Question, "データ取得"};
  if (ui.showMessage(question) == Answer::Yes) return true;
  // No lets the load go on, and clearing the request means the same Stop press is not asked about
  // again.
  state.loadCancelRequested = false;
  return false;
}

// (1200, 5000) gives "1200 / 5000 行"; (1200, 0) and (6000, 5000) both give the bare count.
std::string rowProgressText(int64_t done, int64_t total) {
  if (total <= 0 || total < done) return std::to_string(done) + " 行";
  return std::to_string(done) + " / " + std::to_string(total) + " 行";
}

}  // namespace tabrix
