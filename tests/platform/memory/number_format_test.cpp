/*
 * Checks that formatNumber renders a double through a spreadsheet-style number format and that
 * formatText puts a string through a format's text section. Each table row pairs a format and an
 * input with the exact text expected. The rows cover sections split by semicolons, rounding,
 * grouping and scaling commas, percent, exponents, quoted and escaped literals, underscore
 * padding, and date and time codes on serial day numbers. They also cover malformed formats that
 * must still yield some text.
 */
#include "platform/memory/number_format.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

// One row of a table: the format, the number given to it, and the text it must produce.
struct NumberCase {
  const char* format;
  double value;
  std::string shown;
};

TEST(NumberFormat, NumbersShowAsTheirFormatSays) {
  // A half rounds away from zero in both signs (2.5 gives 3, -2.5 gives -3), and -0.2 gives a
  // plain 0 with no minus. A trailing comma divides by a thousand (1234567 gives 1,235). Date rows
  // read the value as a serial day, where 60 shows as 1900/2/29 and 61 as 1900/3/1.
  const NumberCase cases[] = {
      {"General", 42, "42"},
      {"General", -0.1, "-0.1"},
      {"G/標準", 0.5, "0.5"},
      {"@", 12, "12"},
      {"General", 1.0 / 3, "0.3333333333333333"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", -0.2, "0"},
      {"0.00", 2, "2.00"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", 0, "0"},
      {"#,##0.00", 0.5, "0.50"},
      {"0,000", 5, "0,005"},
      {"#,##0,", 1234567, "1,235"},
      {"0_ ;[赤]-0 ", 5, "5 "},
      {"0_ ;[赤]-0 ", -5, "-5 "},
      {"#,##0.00000_ ;[赤]-#,##0.00000 ", 1234.5, "1,234.50000 "},
      {"#,##0.00000_ ;[赤]-#,##0.00000 ", -0.25, "-0.25000 "},
      {"#,##0.00 _ ;[赤]-#,##0.00 ", 3.14159, "3.14  "},
      {"0%", 0.256, "26%"},
      {"0.0%", 0.5, "50.0%"},
      {"#.##", 3.1, "3.1"},
      {"#.##", 0.5, ".5"},
      {".00", 12.5, "12.50"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E+00", 0.00012, "1.20E-04"},
      {"000-0000", 1234567, "123-4567"},
      {"0;(0);\"zero\"", 0, "zero"},
      {"0;(0);\"zero\"", -3, "(3)"},
      {"\"¥\"#,##0", 1000, "¥1,000"},
      {"\\$0.0", 2, "$2.0"},
      {"yyyy-mm-dd", 41277, "2013-01-03"},
      {"hh:MM:ss", 0.458912037037, "11:00:50"},
      {"yyyy-mm-dd hh:MM:ss", 41275 + 11.0 / 24, "2013-01-01 11:00:00"},
      {"yyyy-mm-dd hh:mm:ss", 41275.99999999, "2013-01-02 00:00:00"},
      {"yyyy/m/d", 1, "1900/1/1"},
      {"yyyy/m/d", 60, "1900/2/29"},
      {"yyyy/m/d", 61, "1900/3/1"},
      {"yyyy/m/d", 45351, "2024/2/29"},
      {"m/d/yy h:mm AM/PM", 41275.75, "1/1/13 6:00 PM"},
      {"yyyy\"年\"m\"月\"d\"日\"(aaa)", 41277, "2013年1月3日(木)"},
      {"mmm d, yyyy", 41277, "Jan 3, 2013"},
      {"dddd", 41277, "Thursday"},
      {"[$-411]yyyy/mm/dd", 41277, "2013/01/03"},
  };
  for (const NumberCase& c : cases) {
    // The value joins the trace so a failing row can be told apart from other rows that share its
    // format.
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(formatNumber(c.value, c.format), c.shown);
  }
}

TEST(NumberFormat, OddAndBrokenFormatsStillGiveAText) {
  // Every row must return a string. An empty section gives empty text, and dangling escape,
  // padding, fill or exponent marks show as written. A date serial of -1 or 3e6 gives hashes,
  // while 2958465 still shows as a date.
  const NumberCase cases[] = {
      {";;;", 5, ""},
      {"0;", -5, ""},
      {"\"unterminated", 5, "unterminated"},
      {"[Red", 5, ""},
      {"0\\", 5, "5\\"},
      {"0_", 5, "5_"},
      {"0*", 5, "5*"},
      {"0.0.0", 1.25, "1.25"},
      {"0E+", 5, "5E+"},
      {"\"only text\"", 5, "only text"},
      {"yyyy-mm-dd", -1, "########"},
      {"yyyy-mm-dd", 3e6, "########"},
      {"yyyy-mm-dd", 2958465, "9999-12-31"},
      {"0", 1e300, std::string("1") + std::string(300, '0')},
      {"#,##0", 123456789012345678.0, "123,456,789,012,346,000"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(formatNumber(c.value, c.format), c.shown);
  }
}

TEST(NumberFormat, TextsTakeTheTextSection) {
  // Without a fourth section, @, General and a plain number format all pass the text through
  // unchanged.
  EXPECT_EQ(formatText("abc", "@"), "abc");
  EXPECT_EQ(formatText("abc", "General"), "abc");
  EXPECT_EQ(formatText("abc", "0.00"), "abc");
  EXPECT_EQ(formatText("abc", "0;-0;0;\"名前:\"@"), "名前:abc");
  EXPECT_EQ(formatText("abc", "@\"様\""), "abc様");
}

}  // namespace
}  // namespace tabrix
