#pragma once

#include <iosfwd>

namespace tabrix {

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitStopped = 3;

// Runs `tabrix [global options] COMMAND [command options]`; gives the exit status.
int runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tabrix
