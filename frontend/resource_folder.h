#pragma once

#include <string>

namespace tabrix {

// What ships beside the program: TABRIX_RESOURCES, else the installed share folder, else the
// source tree's resources/ for a program run from its build folder.
std::string findResourceFolder();

}  // namespace tabrix
