#pragma once

// What `tabrix COMMAND --help` adds below the command's own options: the global options the
// command uses and an example line.

#include <string>
#include <string_view>
#include <utility>

namespace tabrix {

struct CommandHelp {
  std::string_view command;  // the command-line name
  std::string_view globals;  // the global options it uses, separated by blanks ("-w -s --yes")
  std::string_view example;  // command lines, separated by line feeds
};

// The entry of a command; nullptr for a command without one.
const CommandHelp* commandHelpOf(std::string_view command);

// The footer text: each global option the command uses with its names and description (given by
// `describe`, which receives the option's name as written in the table and gives the pair), then
// the examples, one a line.
template <typename Describe>
std::string commandHelpFooter(const CommandHelp& help, Describe&& describe) {
  std::string text = "このコマンドで使うグローバルオプション / global options this command uses:\n";
  std::string_view rest = help.globals;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    const std::string name(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (name.empty()) continue;
    auto [names, description] = describe(name);
    if (names.size() < 26) names.resize(26, ' ');
    text += "  " + names + "  " + description + "\n";
  }
  text += "\n例 / example:\n";
  for (std::string_view examples = help.example; !examples.empty();) {
    const size_t end = examples.find('\n');
    text += "  " + std::string(examples.substr(0, end)) + "\n";
    examples = end == std::string_view::npos ? std::string_view() : examples.substr(end + 1);
  }
  return text;
}

}  // namespace tabrix
