#pragma once

#include <cstdint>
#include <string>

namespace tabrix {

class UserInterface;
struct SessionState;

// The ESC check of long loops, once per row: when ESC was pressed, asks whether to end;
// Yes sets `flag` and gives true (leave the loop), No gives false (go on).
bool escCheck(UserInterface& ui, bool& flag);

// After a Stop control set loadCancelRequested: asks "データ取得を中止しますか。".
// Yes gives true (end the load, keeping what was written); No clears the flag and gives false.
bool confirmStopLoading(UserInterface& ui, SessionState& state);

// The count of a progress line: "1200 / 5000 行" against a known total, "1200 行" without one (a
// total of 0 or less, or one the count has passed, is no total).
std::string rowProgressText(int64_t done, int64_t total);

}  // namespace tabrix
