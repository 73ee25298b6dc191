#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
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
  // Given more than once, each occurrence is kept: the values arrive joined by line ends.
  bool repeated = false;
};

std::span<const CommandOption> commandOptions();

// A whole decimal number; nullopt for anything else.
std::optional<int> parseNumber(const std::string& text);
// "N" or "N-M" within 1..count (rows of a list as the user counts them).
std::optional<std::pair<int, int>> parseRowRange(const std::string& text, int count);

}  // namespace tabrix
