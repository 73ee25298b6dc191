#pragma once

// The user interface of one `tabrix` run: the terminal's, plus what the command line alone
// knows — the command being run and its own options. A dialog a command opens is filled from
// those options and run at once; a typed answer comes from the option of the same name.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal_ui.h"

namespace tabrix {

// The inputs of the command being run beyond the global options.
struct CommandArguments {
  std::string command;  // its name in the command table ("btnSelectTable")
  bool dryRun = false;  // --dry-run
  // Its own options by long name without dashes ("where" → "ID > 5"; a flag given holds "1"),
  // and its positional arguments.
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  // The statements of `tabrix sql`, once read from the arguments, a file or standard input.
  std::optional<std::string> statements;

  std::string value(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
  bool has(const std::string& name) const { return values.count(name) != 0; }
};

// A secret (the password) asked where nobody can type it: no terminal, and the variable that may
// carry it unset. Unlike other questions no option can answer it, so the message says what can.
class SecretUnanswered : public QuestionUnanswered {
 public:
  explicit SecretUnanswered(const std::string& prompt);
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

class CommandLineUserInterface : public TerminalUserInterface {
 public:
  CommandLineUserInterface(TerminalOptions options, std::ostream& messages, std::ostream& results,
                           CommandArguments arguments);

  void showDialog(OwnedWindow& dialog) override;
  // A secret (the password) is typed at the terminal: without one the run stops before using
  // it (SecretUnanswered), and Ctrl+C or Ctrl+D there stops the command (CommandStopped). Any
  // other answer is the option named like the question, and without it the run stops instead
  // of guessing.
  std::optional<std::string> askText(const TextQuestion& question) override;

  // Reads the statements of `tabrix sql` now; a file that is not there fails here.
  void takeStatements();

  // An error shown while a command runs names the command and the sheet it was on (given by
  // `activeSheet` at that moment, empty when there is none): the command line has no window
  // whose title would tell.
  void nameErrorsAfter(std::string command, std::function<std::string()> activeSheet);
  Answer showMessage(const Message& message) override;

  CommandArguments& arguments() { return arguments_; }

  // A dialog refused the inputs the options gave it (after saying why): the run was used wrongly,
  // and ends with the status of wrong usage.
  void noteInputsRefused() { inputsRefused_ = true; }
  bool inputsRefused() const { return inputsRefused_; }

 private:
  bool inputsRefused_ = false;
  CommandArguments arguments_;
  std::string command_;
  std::function<std::string()> activeSheet_;
};

}  // namespace tabrix
