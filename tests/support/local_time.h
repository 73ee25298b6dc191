#pragma once

// A moment given as a wall-clock time in the local zone of the test run, for code that takes
// "now" from a clock the test sets.

#include <ctime>

namespace tabrix::testing {

inline std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace tabrix::testing
