#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix::date_time {

// A date-time as whole seconds from 1899-12-30 00:00:00, the host's day zero. Whole seconds keep
// the calendar arithmetic exact: a value never drifts by the rounding of a day fraction.
using Seconds = int64_t;

inline constexpr Seconds kSecondsPerDay = 86400;

// The values a cell can hold as a date: 0100-01-01 00:00:00 to 9999-12-31 23:59:59.
Seconds minimum();
Seconds maximum();

struct Reading {
  Seconds value = 0;
  bool hasDate = false;
  bool hasTime = false;
};

// Reads the notations users type for a start value: a date with "/" or "-" between year, month
// and day (2013/1/31, 2013-01-31) or as 2013年1月31日; a time with colons (10:00, 10:00:59); or a
// date, blanks and a time. A time alone lies on day zero. Anything else, an impossible day
// (2013/02/30) or a year outside 100 to 9999, is none.
std::optional<Reading> read(std::string_view text);

Seconds fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct Civil {
  int year, month, day, hour, minute, second;
};
Civil toCivil(Seconds value);

// Moves by whole months keeping the day of the month; a day the target month lacks becomes its
// last day (01-31 plus one month is 02-28, or 02-29 in a leap year). The time of day stays.
Seconds addMonths(Seconds value, int64_t months);

// Day numbers: the whole days from day zero (negative before it).
int64_t dayNumber(Seconds value);

// The host's serial value: days from day zero with the time as the fraction.
double serial(Seconds value);

std::string formatDate(Seconds value);      // yyyy-mm-dd
std::string formatTime(Seconds value);      // hh:MM:ss
std::string formatDateTime(Seconds value);  // yyyy-mm-dd hh:MM:ss

}  // namespace tabrix::date_time
