#pragma once

#include <span>
#include <string_view>

namespace tabrix {

// An option or argument of one command beyond the global ones. Its value reaches the dialogs
// the command opens as CommandArguments::values[name] (a flag given holds "1"); positional
// arguments arrive in CommandArguments::positional.
struct CommandOption {
  std::string_view command;      // the command-line name, "get-data-by-condition"
  std::string_view name;         // long name without dashes, "where"; empty for positional text
  std::string_view description;  // Japanese / English
  bool flag = false;
};

std::span<const CommandOption> commandOptions();

}  // namespace tabrix
