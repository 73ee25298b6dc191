/*
 * Tests the rounding in value_text: roundHalfEven sends exact ties to the even neighbour and
 * everything else to the nearest whole number. The integer conversions round first and only then
 * check the range.
 */
#include "dummydata/value_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tabrix {
namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbourAndEverythingElseToTheNearest) {
  struct Case {
    double value;
    double expected;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.49999999999999994, 0},  // the largest double below a half
      {-0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {7.0, 7},
      {-7.0, -7},
      {4503599627370495.5, 4503599627370496.0},  // the last tie below 2^52
      {-4503599627370494.5, -4503599627370494.0},
      {4503599627370497.0, 4503599627370497.0},  // from 2^52 up every double is whole
      {1e300, 1e300},
      {-1e300, -1e300},
      {32767.5, 32768},
      {-32768.5, -32768},
  };
  // The cases include doubles just off a tie, which must not round as ties, and values at or above
  // 2^52, which are already whole.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(roundHalfEven(c.value), c.expected);
  }
  EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

// 32767.5 rounds to 32768 and throws, while -32768.5 rounds to -32768 and fits. toInt32 applies
// the same rule to a text input.
TEST(RoundHalfEven, IntegerInputsOverflowWhereTheRoundedValueDoesNotFit) {
  EXPECT_EQ(toInt16(32766.5), 32766);
  EXPECT_THROW(toInt16(32767.5), HostError);
  EXPECT_EQ(toInt16(-32768.5), -32768);
  EXPECT_THROW(toInt16(-32769.0), HostError);
  EXPECT_EQ(toInt32("2147483646.5"), 2147483646);
  EXPECT_THROW(toInt32("2147483647.5"), HostError);
}

}  // namespace
}  // namespace tabrix
