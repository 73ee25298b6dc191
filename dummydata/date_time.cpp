/*
 * Converts between calendar dates and whole seconds counted from day zero, parses typed dates and
 * times, steps by months and formats values as text. Each public function goes through the
 * civil-days conversions: fromCivil turns fields into seconds and toCivil turns seconds back into
 * fields. Parsing runs from read through readDate and readTime, which move a shared position only
 * when they succeed. Formatting goes through appendThree, which writes fixed-width digits directly
 * and falls back to appendPadded for values outside those widths.
 */
#include "dummydata/date_time.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "dummydata/value_text.h"

namespace tabrix::date_time {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (the well-known civil-days algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting Jan and Feb as months 13 and 14 of the previous year puts the leap day at the end of
  // the shifted year, so day-of-year needs no leap test.
  y -= m <= 2;
  // Floors toward negative infinity, so years before 0 fall in the right 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1: March gives 0 and February the last days.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the day count of a 400-year era, and 719468 moves the count from 0000-03-01 to
  // 1970-01-01. For 2000-03-01: era 5, doe 0, 5*146097-719468 = 11017.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil. It writes the fields through the references and uses the same
// March-based year.
void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// Works out to -25569, so 1970-01-01 lies 25569 days after day zero.
const int64_t kDayZero = daysFromCivil(1899, 12, 30);

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Rounds down rather than toward zero. floorDiv(-1, 86400) gives 0 - 1 = -1, so one second before
// day zero falls on day -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A run of ASCII digits at `pos`, at most `maxDigits` long.
std::optional<int> number(std::string_view text, size_t& pos, size_t maxDigits) {
  // At most maxDigits digits are read, so four digits stay at or below 9999 and cannot overflow.
  // Reading stops at the first non-digit, so "2013/" reads 2013 and leaves pos on the "/".
  size_t start = pos;
  int value = 0;
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + (text[pos++] - '0');
  if (pos == start) return std::nullopt;
  return value;
}

// Advances pos past `literal` only when the text matches it there.
bool take(std::string_view text, size_t& pos, std::string_view literal) {
  if (text.substr(pos, literal.size()) != literal) return false;
  pos += literal.size();
  return true;
}

struct DatePart {
  int year, month, day;
};

std::optional<DatePart> readDate(std::string_view text, size_t& pos) {
  size_t p = pos;
  auto year = number(text, p, 4);
  // The year must have exactly four digits, so "13/1/31" is refused.
  if (!year || p - pos != 4) return std::nullopt;
  std::string_view monthSep, daySep, end;
  if (take(text, p, "/")) {
    monthSep = "/";
  } else if (take(text, p, "-")) {
    monthSep = "-";
  } else if (take(text, p, "年")) {
    monthSep = "年";
  } else {
    return std::nullopt;
  }
  auto month = number(text, p, 2);
  if (!month) return std::nullopt;
  // The 年 form closes the month with 月 and, below, the day with 日. The "/" and "-" forms repeat
  // their first separator.
  if (monthSep == "年") {
    if (!take(text, p, "月")) return std::nullopt;
  } else if (!take(text, p, monthSep)) {
    return std::nullopt;
  }
  auto day = number(text, p, 2);
  if (!day) return std::nullopt;
  if (monthSep == "年" && !take(text, p, "日")) return std::nullopt;
  // Checks the day against its month, so 2013/02/30 fails because 30 > 28, and 2012/02/29 passes.
  if (*year < 100 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
  // The caller's position moves only on a full success, so a failed date leaves read free to try a
  // time at the same spot.
  pos = p;
  return DatePart{*year, *month, *day};
}

std::optional<Seconds> readTime(std::string_view text, size_t& pos) {
  size_t p = pos;
  auto hour = number(text, p, 2);
  if (!hour || !take(text, p, ":")) return std::nullopt;
  auto minute = number(text, p, 2);
  if (!minute) return std::nullopt;
  int second = 0;
  if (take(text, p, ":")) {
    auto s = number(text, p, 2);
    if (!s) return std::nullopt;
    second = *s;
  }
  // Seconds are optional and default to 0. "10:00" gives 36000.
  if (*hour > 23 || *minute > 59 || second > 59) return std::nullopt;
  pos = p;
  return Seconds{*hour * 3600 + *minute * 60 + second};
}

// `value` with at least `width` digits, as printf's "%0*d" writes it. A column of a million
// dates is written here: no formatting of a format string, no string of its own a part.
void appendPadded(std::string& out, int value, int width) {
  // Only negative values take the snprintf path; the sign counts toward the width there.
  if (value < 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out += buffer;
    return;
  }
  char digits[16];
  // The buffer of 16 holds any int. Zeros are added in front up to `width`, so 5 at width 2 gives
  // "05" and 12345 at width 4 stays "12345".
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  if (length < width) out.append(static_cast<size_t>(width - length), '0');
  out.append(digits, static_cast<size_t>(length));
}

// Three parts joined by the separator, the first with at least `firstWidth` digits and the
// others with two: a date (2024-01-05) or a time (09:05:00).
void appendThree(std::string& out, const std::array<int, 3>& parts, int firstWidth, char separator) {
  // Parts that fit their widths (every date from year 0 and every time) are written digit by
  // digit into one piece: a column of a million times spent half its time in the general way.
  int firstLimit = 1;
  // 10 to the power firstWidth: 10000 for a four-digit year, 100 for an hour.
  for (int i = 0; i < firstWidth; ++i) firstLimit *= 10;
  // Only parts that fit their widths exactly take this path. Year 10000 or a negative part goes to
  // the appendPadded path below.
  if (parts[0] >= 0 && parts[0] < firstLimit && parts[1] >= 0 && parts[1] < 100 && parts[2] >= 0 && parts[2] < 100) {
    char text[16];
    char* at = text;
    auto put = [&at](int value, int width) {
      // Writes the digits from the right, so 5 at width 2 becomes "05" and (2024, 1, 5) becomes
      // "2024-01-05".
      for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
      at += width;
    };
    put(parts[0], firstWidth);
    *at++ = separator;
    put(parts[1], 2);
    *at++ = separator;
    put(parts[2], 2);
    out.append(text, static_cast<size_t>(at - text));
    return;
  }
  appendPadded(out, parts[0], firstWidth);
  out += separator;
  appendPadded(out, parts[1], 2);
  out += separator;
  appendPadded(out, parts[2], 2);
}

void appendDate(std::string& out, const Civil& c) { appendThree(out, {c.year, c.month, c.day}, 4, '-'); }
void appendTime(std::string& out, const Civil& c) { appendThree(out, {c.hour, c.minute, c.second}, 2, ':'); }

}  // namespace

Seconds fromCivil(int year, int month, int day, int hour, int minute, int second) {
  // Day offset times 86400 plus the time of day. fromCivil(1899, 12, 31, 1) gives 86400 + 3600 =
  // 90000.
  return (daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDayZero) * kSecondsPerDay +
         hour * 3600 + minute * 60 + second;
}

Seconds minimum() { return fromCivil(100, 1, 1); }
Seconds maximum() { return fromCivil(9999, 12, 31, 23, 59, 59); }

Civil toCivil(Seconds value) {
  // Flooring keeps `rest` in 0..86399 for negative values too. -1 gives day -1 and rest 86399,
  // which is 1899-12-29 23:59:59.
  const int64_t days = floorDiv(value, kSecondsPerDay);
  const int64_t rest = value - days * kSecondsPerDay;
  Civil c{};
  civilFromDays(days + kDayZero, c.year, c.month, c.day);
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

std::optional<Reading> read(std::string_view text) {
  text = trimWhiteSpace(text);
  if (text.empty()) return std::nullopt;
  Reading reading;
  size_t pos = 0;
  // A date alone returns at once. After a date, at least one blank or tab must come before the
  // time.
  if (auto date = readDate(text, pos)) {
    reading.hasDate = true;
    reading.value = fromCivil(date->year, date->month, date->day);
    if (pos == text.size()) return reading;
    size_t blanks = pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos == blanks) return std::nullopt;
  }
  // With no date, pos is still 0 and the whole text must be a time, which then lies on day zero.
  auto time = readTime(text, pos);
  if (!time || pos != text.size()) return std::nullopt;
  reading.hasTime = true;
  reading.value += *time;
  return reading;
}

Seconds addMonths(Seconds value, int64_t months) {
  const Civil c = toCivil(value);
  // Months counted from year 0. For 2024-01-31 plus 1: index 24289, year 2024, month 2, and the
  // day is clamped to min(31, 29) = 29.
  const int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
  const int64_t year = floorDiv(index, 12);
  // A target year outside 1..99999 returns one second past minimum or maximum instead of a date.
  if (year < 1 || year > 99999) return months < 0 ? minimum() - 1 : maximum() + 1;  // beyond any date
  const int month = static_cast<int>(index - year * 12) + 1;
  const int day = std::min(c.day, daysInMonth(static_cast<int>(year), month));
  return fromCivil(static_cast<int>(year), month, day, c.hour, c.minute, c.second);
}

int64_t dayNumber(Seconds value) { return floorDiv(value, kSecondsPerDay); }

// The time becomes a fraction of a day: 43200 seconds gives 0.5.
double serial(Seconds value) { return static_cast<double>(value) / static_cast<double>(kSecondsPerDay); }

std::string formatDate(Seconds value) {
  std::string text;
  appendDate(text, toCivil(value));
  return text;
}

std::string formatTime(Seconds value) {
  std::string text;
  appendTime(text, toCivil(value));
  return text;
}

std::string formatDateTime(Seconds value) {
  const Civil c = toCivil(value);
  std::string text;
  // 19 is the length of "yyyy-mm-dd hh:MM:ss".
  text.reserve(19);
  appendDate(text, c);
  text += ' ';
  appendTime(text, c);
  return text;
}

}  // namespace tabrix::date_time
