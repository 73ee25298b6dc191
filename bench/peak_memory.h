#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace tabrix::bench {

// Peak resident set size in kB (VmHWM of /proc/self/status); 0 when unknown.
inline long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

}  // namespace tabrix::bench
