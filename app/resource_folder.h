#pragma once

#include <string>

namespace tabrix {

// What ships beside the program: TABRIX_RESOURCES, else the installed share folder, else the
// source tree's resources/ (a build that has not been installed).
std::string findResourceFolder();

}  // namespace tabrix
