/*
 * Tests the contact-style generators through GeneratorTest's run helper. Regular expressions check
 * the composed shapes, and frequency counts check the weighted choice lists. The tests also check
 * the exact bounds of age, height and weight, and address ranges, including ranges that must fail
 * without touching the column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "dummydata/contact_inputs.h"
#include "tests/dummydata/generator_fixture.h"

namespace tabrix::testing {
namespace {

using D = ClsDataDefinationDict;

class ContactGeneratorTest : public GeneratorTest {};

TEST_F(ContactGeneratorTest, ComposedValuesHaveTheirShape) {
  // Sixteen allowed e-mail domains with their dots escaped, so that a dot matches only a dot.
  const std::string domains =
      "(example\\.jp|example\\.com|example\\.co\\.jp|example\\.ne\\.jp|example\\.net|example\\.or\\.jp|example\\.org|"
      "mail\\.example\\.jp|example\\.ac\\.jp|example\\.ad\\.jp|example\\.ed\\.jp|mail\\.example\\.com|"
      "example\\.gr\\.jp|example\\.lg\\.jp|mail\\.example\\.net|mail\\.example\\.org)";
  struct Case {
    const char* name;
    Generator generator;
    std::string pattern;
  } cases[] = {
      {"e-mail", &D::GenerateEmail, "[a-z][a-z0-9_-]{1,7}[a-z0-9]@" + domains},
      {"url", &D::GenerateURL,
       "http://www\\.[a-z]{1,5}[a-z0-9-]{1,4}[a-z]{2}(\\.co\\.jp|\\.com|\\.com\\.cn|\\.co\\.kr|\\.com\\.tw|\\.com\\.hk|"
       "\\.jp|\\.ne\\.jp|\\.edu)"},
      {"mobile", &D::GenerateMobile, "0[789]0-[0-9]{4}-[0-9]{4}"},
      {"telephone", &D::GenerateTelephone, "0[1-9]-[1-9]{4}-[0-9]{4}|0[1-9]{2}-[1-9]{3}-[0-9]{4}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::regex shape(c.pattern);
    // Each of the 300 values must match its pattern in full, not just contain it.
    for (const std::string& value : run(c.generator, "", "", "", 300))
      EXPECT_TRUE(std::regex_match(value, shape)) << value;
  }
}

TEST_F(ContactGeneratorTest, WeightedListsKeepTheirFrequencies) {
  // Forty thousand rows keep the sampling error small enough for the checks below.
  constexpr int kRows = 40000;
  struct Case {
    const char* name;
    Generator generator;
    std::map<std::string, double> shares;
  } cases[] = {
      {"mobile", &D::GenerateMobile, {{"070", 0.25}, {"080", 0.5}, {"090", 0.25}}},
      {"sex", &D::GenerateSex, {{"男", 0.475}, {"女", 0.5}, {"－", 0.025}}},
      {"blood", &D::GenerateBlood, {{"A", 7 / 18.0}, {"B", 4 / 18.0}, {"O", 6 / 18.0}, {"AB", 1 / 18.0}}},
      {"marital", &D::GenerateMarrige, {{"既婚", 0.75}, {"未婚", 0.2}, {"-", 0.05}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, int> counts;
    for (const std::string& value : run(c.generator, "", "", "", kRows))
      ++counts[c.generator == &D::GenerateMobile ? value.substr(0, 3) : value];
    // Equal sizes show that no value outside the expected list appears.
    EXPECT_EQ(counts.size(), c.shares.size());
    for (const auto& [value, share] : c.shares) {
      SCOPED_TRACE(value);
      // The binomial standard error of a share. For 0.5 over 40000 rows it is sqrt(0.25/40000) =
      // 0.0025, so the tolerance is 0.0125.
      const double sigma = std::sqrt(share * (1 - share) / kRows);
      EXPECT_NEAR(counts[value] / double(kRows), share, 5 * sigma);
    }
  }
}

TEST_F(ContactGeneratorTest, AgesHeightsAndWeightsStayInTheirRanges) {
  struct Case {
    const char* name;
    Generator generator;
    const char* value;
    double low, high;
  } cases[] = {
      {"age", &D::GenerateAge, "", 1, 100},
      {"age from", &D::GenerateAge, "20", 20, 100},
      {"age range", &D::GenerateAge, "20,30", 20, 30},
      {"height", &D::GenerateHeight, "", 145.0, 189.0},
      {"height from", &D::GenerateHeight, "170", 170.0, 189.0},
      {"height range", &D::GenerateHeight, " 150 , 160 ", 150.0, 160.0},
      {"weight", &D::GenerateWeight, "", 38.0, 80.0},
      {"weight range", &D::GenerateWeight, "38,80", 38.0, 80.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Five thousand rows are expected to reach both bounds exactly.
    run(c.generator, c.value, "", "", 5000);
    double lowest = 1e9, highest = -1e9;
    for (int32_t row = kFirstRow; row < kFirstRow + 5000; ++row) {
      const CellValue value = sheet.value(row, kColumn);
      ASSERT_TRUE(std::holds_alternative<double>(value));
      const double number = std::get<double>(value);
      // Rounding to tenths leaves the number unchanged only if it has at most one decimal.
      EXPECT_EQ(std::round(number * 10) / 10, number);  // one decimal at most
      lowest = std::min(lowest, number);
      highest = std::max(highest, number);
    }
    EXPECT_EQ(lowest, c.low);
    EXPECT_EQ(highest, c.high);
  }
}

TEST_F(ContactGeneratorTest, UnrecognisedRangesLeaveTheColumn) {
  for (Generator generator : {&D::GenerateAge, &D::GenerateHeight, &D::GenerateWeight}) {
    // A fraction, plain text, a reversed range and a "<" form are all refused, and both prefilled
    // cells stay.
    for (const char* value : {"20.5", "abc", "30,20", "<20"}) {
      SCOPED_TRACE(value);
      prefill(2, "keep");
      EXPECT_EQ(run(generator, value, "", "", 2), (std::vector<std::string>{"keep", "keep"}));
    }
  }
}

TEST_F(ContactGeneratorTest, AddressesFallWithinTheirRange) {
  struct Case {
    const char* value;
    const char* low;
    const char* high;
    size_t distinct;  // every address of a small range occurs
  } cases[] = {
      {"10.0.0.1,10.0.0.3", "10.0.0.1", "10.0.0.3", 3},
      {"192.168.0.200,192.168.1.50", "192.168.0.200", "192.168.1.50", 107},
      {"10.0.0.7,10.0.0.7", "10.0.0.7", "10.0.0.7", 1},
      {"", "192.168.0.0", "192.168.255.255", 0},
  };
  // Parses an address, checks each octet is at most 255, checks that formatAddress gives the same
  // text back, and returns the 32-bit value widened so comparisons are numeric.
  auto number = [](const std::string& address) {
    unsigned a, b, c, d;
    EXPECT_EQ(std::sscanf(address.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4) << address;
    EXPECT_TRUE(a <= 255 && b <= 255 && c <= 255 && d <= 255) << address;
    EXPECT_EQ(formatAddress((a << 24) | (b << 16) | (c << 8) | d), address);
    return (uint64_t{a} << 24) | (b << 16) | (c << 8) | d;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::set<std::string> seen;
    for (const std::string& value : run(&D::GenerateIPAddress, c.value, "", "", 2000)) {
      EXPECT_GE(number(value), number(c.low));
      EXPECT_LE(number(value), number(c.high));
      seen.insert(value);
    }
    if (c.distinct) {
      EXPECT_EQ(seen.size(), c.distinct);
    }
  }
}

TEST_F(ContactGeneratorTest, AddressRangesBeyondIPv4FailWithoutWriting) {
  // Octets above 255, a reversed pair, a space after the comma and a single address all throw, and
  // the cells keep their old text.
  for (const char* value : {"10.0.0.256,10.0.0.300", "10.0.0.9,10.0.0.1", "10.0.0.1, 10.0.0.3", "1.2.3.4"}) {
    SCOPED_TRACE(value);
    prefill(2, "keep");
    EXPECT_THROW(run(&D::GenerateIPAddress, value, "", "", 2), HostError);
    EXPECT_EQ(texts(2), (std::vector<std::string>{"keep", "keep"}));
  }
}

}  // namespace
}  // namespace tabrix::testing
