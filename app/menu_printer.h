#pragma once

#include <iosfwd>

namespace tabrix {

class CommandBars;

// Prints the menu-bar menu, the toolbar and the cell menu as built in the host's bars:
// captions, separators, sub-menus and the command each control runs.
void printCommandSets(CommandBars& bars, std::ostream& out);

}  // namespace tabrix
