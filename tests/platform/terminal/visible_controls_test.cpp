#include "platform/terminal/terminal_ui.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tabrix {
namespace {

TEST(VisibleControls, ControlsShowAsTextLayoutStays) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1b[2J\x07t", "^[[2J^Gt"},                   // clear screen and bell
      {"\x1b]0;owned\x07", "^[]0;owned^G"},           // window title
      {"a\tb\nc\r\nd", "a\tb\nc\r\nd"},               // tab, line feed and CR LF are layout
      {"over\rwrite", "over^Mwrite"},                  // a lone CR would overwrite the line
      {std::string("a\0b", 3), "a^@b"},
      {"\x7f", "^?"},
      {"\xc2\x9b" "2J", "\\u009B2J"},                 // the one-character CSI of U+009B
      {"\xc2\x85", "\\u0085"},
      {"\xc2\xa0テーブル\xe2\x80\x8b", "\xc2\xa0テーブル\xe2\x80\x8b"},  // printable UTF-8 untouched
      {"\x1b", "^["},
  };
  for (const Case& c : cases) EXPECT_EQ(visibleControls(c.text), c.shown);
}

// Messages, results and the progress line all go through it: a text from a database cannot
// reach the terminal raw whichever way it is printed.
TEST(VisibleControls, EveryPrintedTextGoesThroughIt) {
  std::ostringstream messages, results;
  TerminalOptions options;
  options.policy = TerminalOptions::Policy::AlwaysYes;
  TerminalUserInterface ui(options, messages, results);
  ui.printResult("\x1b[2Jrow");
  ui.showMessage({"テーブル \x1b[31mred\x07", MessageButtons::OkCancel, MessageIcon::Question, "t\x1b"});
  EXPECT_EQ(results.str(), "^[[2Jrow\n");
  EXPECT_EQ(messages.str().find('\x1b'), std::string::npos) << messages.str();
  EXPECT_EQ(messages.str().find('\x07'), std::string::npos) << messages.str();
  EXPECT_NE(messages.str().find("[t^[] 質問: テーブル ^[[31mred^G"), std::string::npos) << messages.str();
}

}  // namespace
}  // namespace tabrix
