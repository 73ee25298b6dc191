/*
 * Checks the date_time helpers: read() with its accepted and refused notations and its date and
 * time flags, month arithmetic that clamps to the month end, and serials counted from the host's
 * day zero, 1899-12-30, which time-only readings also fall on.
 */
#include <gtest/gtest.h>

#include "dummydata/date_time.h"

namespace tabrix::date_time {
namespace {

TEST(DateTimeReadTest, AcceptsTheUsualNotations) {
  struct Case {
    const char* text;
    const char* expected;  // yyyy-mm-dd hh:MM:ss, or null for refused
    bool hasDate, hasTime;
  } cases[] = {
      {"2013/01/31", "2013-01-31 00:00:00", true, false},
      {"2013/1/5", "2013-01-05 00:00:00", true, false},
      {"2013-01-31", "2013-01-31 00:00:00", true, false},
      {"2013年1月31日", "2013-01-31 00:00:00", true, false},
      {" 2013/01/31 10:05 ", "2013-01-31 10:05:00", true, true},
      {"2013-01-31  23:59:59", "2013-01-31 23:59:59", true, true},
      {"10:00:00", "1899-12-30 10:00:00", false, true},
      {"7:5", "1899-12-30 07:05:00", false, true},
      {"2012/02/29", "2012-02-29 00:00:00", true, false},
      {"2013/02/29", nullptr},
      {"1900/02/29", nullptr},
      {"2000/02/29", "2000-02-29 00:00:00", true, false},
      {"2013/13/01", nullptr},
      {"2013/01/31T10:00", nullptr},
      {"2013/01/3110:00", nullptr},
      {"2013/01-31", nullptr},
      {"99/01/01", nullptr},
      {"0099/01/01", nullptr},
      {"24:00", nullptr},
      {"10:60", nullptr},
      {"10", nullptr},
      {"", nullptr},
      {"２０１３/01/01", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Whitespace around the text and between date and time is dropped; mixed separators, a 'T',
    // two-digit or pre-0100 years, out-of-range fields, bare numbers and full-width digits are all
    // refused.
    const auto reading = read(c.text);
    if (!c.expected) {
      // 1900/02/29 is refused because 1900 is a century not divisible by 400, while 2000 is
      // divisible by 400, so 2000/02/29 reads.
      EXPECT_FALSE(reading);
      continue;
    }
    ASSERT_TRUE(reading);
    EXPECT_EQ(formatDateTime(reading->value), c.expected);
    EXPECT_EQ(reading->hasDate, c.hasDate);
    EXPECT_EQ(reading->hasTime, c.hasTime);
  }
}

TEST(DateTimeTest, MonthArithmeticKeepsTheDayOrTakesTheMonthEnd) {
  struct Case {
    const char* start;
    int months;
    const char* expected;
  } cases[] = {
      {"2013/01/31", 1, "2013-02-28"},   {"2012/01/31", 1, "2012-02-29"},  {"2013/03/31", -1, "2013-02-28"},
      {"2012/02/29", 12, "2013-02-28"},  {"2012/02/29", 48, "2016-02-29"}, {"2013/12/15", 1, "2014-01-15"},
      {"2013/01/15", -13, "2011-12-15"}, {"2013/05/31", 1, "2013-06-30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // A day missing from the target month clamps to that month's end: from 2012-02-29, plus 12
    // months is 2013-02-28, but plus 48 months lands in leap 2016 and keeps the 29th.
    EXPECT_EQ(formatDate(addMonths(read(c.start)->value, c.months)), c.expected);
  }
  // The time of day goes along.
  EXPECT_EQ(formatDateTime(addMonths(read("2013/01/31 10:20:30")->value, 1)), "2013-02-28 10:20:30");
}

TEST(DateTimeTest, SerialValuesCountFromTheHostsDayZero) {
  EXPECT_EQ(serial(read("2013/01/01")->value), 41275.0);
  // Trace: 1899-12-30 is 0 and 1900-01-01 is 2; January adds 31 and February 28, so 1900-03-01 is
  // 61, with no 1900-02-29 counted.
  EXPECT_EQ(serial(read("1900/03/01")->value), 61.0);
  EXPECT_EQ(serial(read("12:00")->value), 0.5);
  // dayNumber drops the time of day, so 23:59:59 still counts as day 41275.
  EXPECT_EQ(dayNumber(read("2013/01/01 23:59:59")->value), 41275);
  EXPECT_EQ(formatDate(minimum()), "0100-01-01");
  EXPECT_EQ(formatDateTime(maximum()), "9999-12-31 23:59:59");
}

}  // namespace
}  // namespace tabrix::date_time
