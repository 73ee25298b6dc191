#pragma once

namespace tabrix {

class UserInterface;
struct SessionState;

// The ESC check of long loops, once per row: when ESC was pressed, asks whether to end;
// Yes sets `flag` and gives true (leave the loop), No gives false (go on).
bool escCheck(UserInterface& ui, bool& flag);

// After a Stop control set loadCancelRequested: asks "データ取得を中止しますか。".
// Yes gives true (end the load, keeping what was written); No clears the flag and gives false.
bool confirmStopLoading(UserInterface& ui, SessionState& state);

}  // namespace tabrix
