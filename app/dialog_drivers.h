#pragma once

// Works the dialogs the commands open from the command's options, as a user at the window
// would: set the controls, press the button. So every command runs to its end from the
// command line.

#include <string>

namespace tabrix {

class OwnedWindow;
class UserInterface;
struct CommandArguments;

// Works `dialog` if the running command has a way to; else leaves it as it is.
void driveDialog(OwnedWindow& dialog, const CommandArguments& arguments, UserInterface& ui);

// The SQL text of `tabrix sql`: its arguments, --file (with "-" for standard input), or
// standard input when it is not a terminal; empty otherwise.
std::string sqlTextOf(const CommandArguments& arguments);

}  // namespace tabrix
