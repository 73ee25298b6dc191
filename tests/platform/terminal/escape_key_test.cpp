#include <gtest/gtest.h>

#include <deque>

#include "platform/terminal/terminal_ui.h"

namespace tabrix {
namespace {

// Keys as the terminal gives them: -1 stands for a pause longer than any wait, so what follows
// it comes only on a later read.
struct Keys {
  std::deque<int> bytes;
  std::vector<int> waits;
  int operator()(int waitMs) {
    waits.push_back(waitMs);
    if (bytes.empty()) return -1;
    const int b = bytes.front();
    bytes.pop_front();
    return b;
  }
};

TEST(EscapeKey, OnlyAnEscapeNothingFollowsIsTheKey) {
  constexpr int E = 0x1b;
  struct Case {
    const char* name;
    std::deque<int> bytes;
    bool escape;
  } cases[] = {
      {"ESC alone", {E}, true},
      {"nothing pressed", {}, false},
      {"typed letters", {'a', 'b', '\n'}, false},
      {"arrow up ESC [ A", {E, '[', 'A'}, false},
      {"page down with parameter ESC [ 6 ~", {E, '[', '6', '~'}, false},
      {"shift+F5 ESC [ 1 5 ; 2 ~", {E, '[', '1', '5', ';', '2', '~'}, false},
      {"F1 ESC O P", {E, 'O', 'P'}, false},
      {"Alt+x ESC x", {E, 'x'}, false},
      {"arrow keys then ESC", {E, '[', 'B', E, '[', 'C', E}, true},
      {"ESC pressed twice", {E, E}, true},
      {"ESC, a pause, then a letter", {E, -1, 'q'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys keys{c.bytes, {}};
    EXPECT_EQ(escapeKeyAmong(std::ref(keys)), c.escape);
  }
}

TEST(EscapeKey, WaitsBrieflyOnlyAfterAnEscape) {
  Keys letters{{'a', 'b'}, {}};
  escapeKeyAmong(std::ref(letters));
  EXPECT_EQ(letters.waits, (std::vector<int>{0, 0, 0}));  // typed keys never make the work wait

  Keys escape{{0x1b}, {}};
  escapeKeyAmong(std::ref(escape));
  EXPECT_EQ(escape.waits, (std::vector<int>{0, kEscapeSequenceWaitMs}));
}

}  // namespace
}  // namespace tabrix
