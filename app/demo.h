#pragma once

#include <iosfwd>

namespace tabrix {

class Connect;

// The main job on the embedded Sqlite default; gives the exit status.
int runDemo(Connect& connect, std::ostream& out, std::ostream& err);

}  // namespace tabrix
