/*
 * makeAutoValue is checked against the value it gives a column from its type name, its length
 * text, a key flag and the values the column already holds. A seeded RandomSource and the fixed
 * clock of fixedNow make every run repeatable. The date and time cases count from that clock: date
 * and timestamp give the next day, and time gives the moment itself. The decimal tests check the
 * form and range of random draws rather than exact values.
 */
#include "relations/auto_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/random_source.h"
#include "tests/support/local_time.h"

namespace tabrix {
namespace {

// 2026-03-04 10:20:30 in the local zone of the test run.
std::time_t fixedNow() { return testing::localTime(2026, 3, 4, 10, 20, 30); }

// The name goes to SCOPED_TRACE so a failing case shows which one it was; expected is the exact
// text, including "初期化失敗" where the case name says no value can be made.
struct Case {
  const char* name;
  AutoValueColumn column;
  std::string expected;
};

TEST(MakeAutoValue, GivesAValueThatFitsItsTypeWhateverTheCaseOfTheTypeName) {
  // A few traces: NUMBER with 5 and 7 gives 8, one past the largest; numeric "4,2" with 1.25 and
  // 0.5 gives 1.26, one step of the scale past it; CHAR(2) with 99 and 01 gives 02, the smallest
  // free value, as the case names say.
  const Case cases[] = {
      {"number sequence", {"NUMBER", "3", false, {"5", "7"}}, "8"},
      {"lower-case integer", {"integer", "", false, {"5", "", "7"}}, "8"},
      {"integer without length has no limit of one digit", {"INTEGER", "", true, {"41", "42"}}, "43"},
      {"full NUMBER(3) key takes the smallest free value", {"NUMBER", "3", true, {"999", "1", "2"}}, "3"},
      {"full NUMBER(1) non-key repeats 1", {"number", "1", false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}}, "1"},
      {"full NUMBER(1) key cannot be made", {"number", "1", true, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
       "初期化失敗"},
      {"decimal key counts in its scale", {"numeric", "4,2", true, {"1.25", "0.5"}}, "1.26"},
      {"char padded", {"CHAR", "5", false, {"00003", "00012"}}, "00013"},
      {"varchar2 lower case", {"varchar2", "4", false, {"0009"}}, "0010"},
      {"char(2) past 99 takes a free value", {"CHAR", "2", true, {"99", "01"}}, "02"},
      {"text without length", {"TEXT", "", true, {"7"}}, "8"},
      {"length in the type's parentheses", {"VARCHAR(3)", "", false, {"7"}}, "008"},
      {"precision and scale in the type's parentheses", {"NUMERIC(2,1)", "", true, {"9.8"}}, "9.9"},
      {"date is tomorrow", {"date", "", false, {}}, "2026-03-05"},
      {"timestamp is tomorrow with six zero digits", {"TIMESTAMP", "", false, {}}, "2026-03-05 10:20:30.000000"},
      {"time is now", {"time", "", false, {}}, "10:20:30"},
      {"raw", {"RAW", "16", false, {}}, "1"},
      {"other type gets the bit pattern cut to its length", {"BIT", "4", false, {}}, "0110"},
  };
  // One source seeded with 1 serves every case in turn, so a case that draws from it sees the same
  // numbers on each run.
  RandomSource random(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(makeAutoValue(c.column, random, fixedNow()), c.expected);
  }
}

TEST(MakeAutoValue, DecimalsAreWholeNumbersOfThePrecisionScaledDown) {
  RandomSource random(3);
  for (int i = 0; i < 2000; ++i) {
    // Precision 2 with scale 1 allows at most three characters, such as "9.9". So each of the 2000
    // draws must have exactly one digit after the dot and lie between 0.1 and 9.9.
    const std::string value = makeAutoValue({"NUMBER", "2,1", false, {}}, random, 0);
    ASSERT_LE(value.size(), 3u) << value;
    const size_t dot = value.find('.');
    ASSERT_NE(dot, std::string::npos) << value;
    EXPECT_EQ(value.size() - dot - 1, 1u) << value;  // exactly the scale's digits
    const double number = std::stod(value);
    EXPECT_GE(number, 0.1);
    EXPECT_LE(number, 9.9);
  }
}

TEST(MakeAutoValue, ASeededRunDrawsTheSameDecimals) {
  // Two sources with the same seed must give the same decimals, draw for draw; this holds only if
  // makeAutoValue takes all of its randomness from the source it is given.
  RandomSource a(11), b(11);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(makeAutoValue({"decimal", "7,3", false, {}}, a, 0), makeAutoValue({"decimal", "7,3", false, {}}, b, 0));
}

}  // namespace
}  // namespace tabrix
