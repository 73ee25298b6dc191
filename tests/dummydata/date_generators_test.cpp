/*
 * Drives the date, time and timestamp generators of ClsDataDefinationDict through the
 * GeneratorTest fixture; each case names a generator, a start text, an interval text and the rows
 * expected back. Fixed intervals step from the row before, so a day clamped to a month end stays
 * clamped in later rows. An interval led by '<' draws random steps below its limit, and an empty
 * interval means one hour for times and timestamps but a random draw for dates. Other tests check
 * numeric serials when text output is off, and refusal before any write when the start is
 * unreadable or the run leaves the date range.
 */
#include <gtest/gtest.h>

#include <set>

#include "dummydata/date_time.h"
#include "tests/dummydata/generator_fixture.h"

namespace tabrix::testing {
namespace {

using D = ClsDataDefinationDict;

class DateGeneratorTest : public GeneratorTest {};

TEST_F(DateGeneratorTest, FixedStepsMoveByTheirUnit) {
  // Traces: "1ヶ月" from 2013-01-31 gives 02-28, and the next row steps from 02-28 to 03-28, not to
  // 03-31; 20:00 plus 3時間 gives 23:00, still 01-01, then 02:00 on 01-02; 22:30:00 plus an hour
  // gives 23:30:00 and then 00:30:00 with no date; "5" and "" both step an hour; "<1日" draws steps
  // under a day, which show as the same date.
  const GeneratorCase cases[] = {
      {"days", &D::GenerateDate, "2013/01/01", "", "2日", {"2013-01-01", "2013-01-03", "2013-01-05"}},
      {"month ends", &D::GenerateDate, "2013/01/31", "", "1ヶ月", {"2013-01-31", "2013-02-28", "2013-03-28"}},
      {"leap day by years", &D::GenerateDate, "2012/02/29", "", "1年", {"2012-02-29", "2013-02-28", "2014-02-28"}},
      {"years", &D::GenerateDate, "2013/01/01", "", "3年", {"2013-01-01", "2016-01-01", "2019-01-01"}},
      {"hours keep to the date form",
       &D::GenerateDate,
       "2013/01/01 20:00",
       "",
       "3時間",
       {"2013-01-01", "2013-01-01", "2013-01-02"}},
      {"seconds", &D::GenerateTime, "10:00:00", "", "50秒", {"10:00:00", "10:00:50", "10:01:40"}},
      {"minutes", &D::GenerateTime, "10:00", "", "90分", {"10:00:00", "11:30:00", "13:00:00"}},
      {"time wraps at midnight", &D::GenerateTime, "22:30:00", "", "1時間", {"22:30:00", "23:30:00", "00:30:00"}},
      {"time without interval: an hour", &D::GenerateTime, "23:00", "", "", {"23:00:00", "00:00:00", "01:00:00"}},
      {"timestamp seconds",
       &D::GenerateTimestamp,
       "2013/01/01 10:00:00",
       "",
       "3600秒",
       {"2013-01-01 10:00:00", "2013-01-01 11:00:00", "2013-01-01 12:00:00"}},
      {"timestamp without interval",
       &D::GenerateTimestamp,
       "2013/12/31 23:00",
       "",
       "",
       {"2013-12-31 23:00:00", "2014-01-01 00:00:00", "2014-01-01 01:00:00"}},
      {"timestamp by a bare number: an hour",
       &D::GenerateTimestamp,
       "2013/01/01",
       "",
       "5",
       {"2013-01-01 00:00:00", "2013-01-01 01:00:00", "2013-01-01 02:00:00"}},
      {"below one repeats", &D::GenerateDate, "2013/01/01", "", "<1日", {"2013-01-01", "2013-01-01", "2013-01-01"}},
  };
  expectValues(cases);
}

TEST_F(DateGeneratorTest, RandomStepsStayBelowTheirLimit) {
  // 200 timestamps give 199 random steps, each drawn below three hours.
  const auto values = run(&D::GenerateTimestamp, "2013/01/01 00:00:00", "", "<3時間", 200);
  std::set<int64_t> steps;
  for (size_t i = 1; i < values.size(); ++i) {
    const auto before = date_time::read(values[i - 1])->value;
    const auto after = date_time::read(values[i])->value;
    // Integer division by 3600 turns each step into whole hours, truncating any remainder.
    steps.insert((after - before) / 3600);
  }
  // The set must be exactly {0, 1, 2}: no step reaches three hours, and over 199 draws every
  // smaller count turns up.
  EXPECT_EQ(steps, (std::set<int64_t>{0, 1, 2}));
}

TEST_F(DateGeneratorTest, DatesWithoutIntervalFallInTheSeventyYearsBeforeTheStart) {
  // For dates, a bare number counts the same as an empty interval: neither steps, and both draw.
  for (const char* interval : {"", "1"}) {
    SCOPED_TRACE(interval);
    std::set<std::string> seen;
    for (const std::string& value : run(&D::GenerateDate, "2013/06/15", "", interval, 500)) {
      // These ISO-form texts compare in date order as plain strings, so the bounds are the start
      // and the same day 70 years before it.
      EXPECT_GE(value, "1943-06-15");
      EXPECT_LE(value, "2013-06-15");
      seen.insert(value);
    }
    // 500 stepped values would climb past the start, so more than 400 distinct dates inside the
    // window shows the values are drawn.
    EXPECT_GT(seen.size(), 400u);  // drawn, not stepped
  }
}

TEST_F(DateGeneratorTest, ValuesWithoutTextFormatAreSerialsShownAsDates) {
  // The final false turns text output off, so cells hold numbers: 2013-01-01 is serial 41275, and
  // the next day is 41276.
  run(&D::GenerateDate, "2013/01/01", "", "1日", 2, false);
  EXPECT_EQ(sheet.value(kFirstRow, kColumn), CellValue(41275.0));
  EXPECT_EQ(sheet.value(kFirstRow + 1, kColumn), CellValue(41276.0));
  EXPECT_EQ(sheet.style(kFirstRow, kColumn).numberFormat, "yyyy/m/d");
  // Times stay within the day as values too.
  run(&D::GenerateTime, "23:00", "", "2時間", 2, false);
  // 23:00 plus two hours wraps to 01:00, which is 1/24 of a day, with no whole day added.
  EXPECT_EQ(sheet.value(kFirstRow + 1, kColumn), CellValue(1.0 / 24));
}

TEST_F(DateGeneratorTest, UnreadableStartOrLeavingTheRangeFailsWithoutWriting) {
  // Two rows are filled with "keep" first, so the final check can show that no failing run wrote
  // anything.
  prefill(2, "keep");
  EXPECT_THROW(run(&D::GenerateDate, "2013/02/30", "", "1日", 2), HostError);
  // 9999-12-31 is the last date the range holds, so the second row would fall outside it.
  EXPECT_THROW(run(&D::GenerateDate, "9999/12/31", "", "1日", 2), HostError);
  EXPECT_THROW(run(&D::GenerateDate, "0120/01/01", "", "", 2), HostError);  // 70 years before it is no date
  // Every run above threw before touching either prefilled row.
  EXPECT_EQ(texts(2), (std::vector<std::string>{"keep", "keep"}));
  // The last row may reach the very end.
  EXPECT_EQ(run(&D::GenerateDate, "9999/12/30", "", "1日", 2), (std::vector<std::string>{"9999-12-30", "9999-12-31"}));
}

}  // namespace
}  // namespace tabrix::testing
