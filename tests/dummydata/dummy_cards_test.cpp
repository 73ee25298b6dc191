/*
 * Tests the dummy credit card helpers: the Luhn check and its check digit, and cards from
 * GetDummyCreditCard, drawn from a seeded RandomSource from a given year and month. Over 20000
 * draws, each card must match its brand's length and prefixes, pass Luhn, have an MM/YYYY due date
 * inside a ten-year window and an empty Meigi; the counts per brand must come out about equal. A
 * fixed seed pins the exact cards drawn.
 */
#include "dummydata/dummy_cards.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "host/random_source.h"

namespace tabrix {
namespace {

TEST(DummyCards, LuhnCheck) {
  struct Case {
    const char* digits;
    bool passes;
  } cases[] = {
      {"4111111111111111", true},  {"4111111111111112", false}, {"378282246310005", true},
      {"5555555555554444", true},  {"3530111333300000", true},  {"6011111111111117", true},
      {"79927398713", true},       {"79927398710", false},      {"0", false},
      {"4111-1111-1111-1111", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    // Separators are not skipped, so a dashed number fails, and the empty text and the single
    // digit "0" are refused as well.
    EXPECT_EQ(passesLuhn(c.digits), c.passes);
  }
  // Trace for 7992739871: doubling every second digit from the right, starting with the last, and
  // summing digits gives 67, so the check digit is (10 - 7) % 10 = 3.
  EXPECT_EQ(luhnCheckDigit("7992739871"), '3');
  EXPECT_EQ(luhnCheckDigit("411111111111111"), '1');
  EXPECT_EQ(luhnCheckDigit("37828224631000"), '5');
}

// Numbers look like the brand's real ones and pass the check; due dates run from the month the
// data is made in to ten years on, across the turn of the year.
TEST(DummyCards, NumbersFitTheirBrandAndDueDatesLieAhead) {
  struct Brand {
    std::set<std::string> prefixes;
    size_t length;
  };
  const std::map<std::string, Brand> brands = {
      {"Visa", {{"4032", "4128", "4250", "4312", "4421", "4539", "4556", "4673", "4722", "4800", "4833"}, 16}},
      {"Master Card", {{"510813"}, 16}},
      {"American Express", {{"372034", "372407", "372861", "373227"}, 15}},
      {"Discover", {{"601100"}, 16}},
      {"JCB", {{"3528", "3529", "3530", "3531", "3532", "3533", "3534", "3535", "3550", "3551", "3560", "3570",
                "3581", "3589"}, 16}},
  };
  RandomSource random(99);
  const YearMonth from{2026, 12};
  std::map<std::string, int> perBrand;
  std::set<std::string> jcbPrefixes;
  std::string earliest = "9999/99", latest = "0000/00";
  for (int i = 0; i < 20000; ++i) {
    ClsCreditCard card = GetDummyCreditCard(random, from);
    ASSERT_TRUE(brands.count(card.Company)) << card.Company;
    const Brand& brand = brands.at(card.Company);
    ASSERT_EQ(card.No.size(), brand.length) << card.No;
    ASSERT_TRUE(passesLuhn(card.No)) << card.No;
    // Visa and JCB are told apart by four digits, and the other brands by six.
    std::string prefix = card.No.substr(0, card.Company == "Visa" || card.Company == "JCB" ? 4 : 6);
    ASSERT_TRUE(brand.prefixes.count(prefix)) << card.No;
    if (card.Company == "JCB") jcbPrefixes.insert(prefix);
    ++perBrand[card.Company];

    ASSERT_EQ(card.DueDate.size(), 7u) << card.DueDate;
    ASSERT_EQ(card.DueDate[2], '/');
    int month = std::stoi(card.DueDate.substr(0, 2));
    ASSERT_GE(month, 1);
    ASSERT_LE(month, 12);
    // MM/YYYY is turned into YYYY/MM, so plain string min and max follow date order across the
    // turn of the year.
    std::string sortable = card.DueDate.substr(3) + "/" + card.DueDate.substr(0, 2);
    earliest = std::min(earliest, sortable);
    latest = std::max(latest, sortable);
    ASSERT_TRUE(card.Meigi.empty());
  }
  // From December 2026, both ends are reached: that month itself and the same month ten years on.
  EXPECT_EQ(earliest, "2026/12");
  EXPECT_EQ(latest, "2036/12");
  EXPECT_EQ(perBrand.size(), 5u);
  // Five brands over 20000 cards gives about 4000 each; the allowance of 300 lets draws vary while
  // catching a skewed choice.
  for (const auto& [brand, count] : perBrand) EXPECT_NEAR(count, 4000, 300) << brand;
  // Every one of the 14 listed JCB prefixes must be drawn at least once.
  EXPECT_EQ(jcbPrefixes.size(), 14u);
}

TEST(DummyCards, ASeedGivesTheSameCards) {
  RandomSource random(42);
  ClsCreditCard first = GetDummyCreditCard(random, {2027, 1});
  ClsCreditCard second = GetDummyCreditCard(random, {2027, 1});
  // Both cards come from one RandomSource, so the second differs from the first; any change in
  // what is drawn, or in what order, changes these texts.
  EXPECT_EQ(first.Company + " " + first.No + " " + first.DueDate, "Discover 6011004539488599 02/2034");
  EXPECT_EQ(second.Company + " " + second.No + " " + second.DueDate, "American Express 372034991721738 07/2035");
}

}  // namespace
}  // namespace tabrix
