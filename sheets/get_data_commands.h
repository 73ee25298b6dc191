#pragma once

namespace tabrix {

class Connect;

// Binds the commands that fill table sheets from the database: the rows of the current, all or
// the selected sheets, with or without the A1 comment as condition, under a condition typed into
// the condition window, and the definitions of all sheets named after their tables.
//
// The command line drives the condition window at once: it runs the condition given by
// --where, or the one the window loads from A1's comment.
void registerSheetLoadCommands(Connect& connect);

}  // namespace tabrix
