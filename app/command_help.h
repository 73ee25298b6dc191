#pragma once

// What `tabrix COMMAND --help` adds below the command's own options: the global options the
// command uses and an example line.

#include <string>
#include <string_view>

namespace tabrix {

struct CommandHelp {
  std::string_view command;  // the command-line name
  std::string_view globals;  // the global options it uses, separated by blanks ("-w -s --yes")
  std::string_view example;  // one command line
};

// The entry of a command; nullptr for a command without one.
const CommandHelp* commandHelpOf(std::string_view command);

// The footer text: each global option the command uses with its description (given by
// `describe`, which receives the option's name as written in the table), then the example.
template <typename Describe>
std::string commandHelpFooter(const CommandHelp& help, Describe&& describe) {
  std::string text = "このコマンドで使うグローバルオプション / global options this command uses:\n";
  std::string_view rest = help.globals;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string name(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (name.empty()) continue;
    std::string shown = name;
    if (shown.size() < 16) shown.resize(16, ' ');
    text += "  " + shown + "  " + describe(name) + "\n";
  }
  text += "\n例 / example:\n  " + std::string(help.example) + "\n";
  return text;
}

}  // namespace tabrix
