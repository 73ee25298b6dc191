#pragma once

namespace tabrix {

class Connect;

// Binds the handlers of every command that this build of Tabrix has; the others stay
// unavailable and say so.
void registerAllCommands(Connect& connect);

}  // namespace tabrix
