/*
 * Checks the catalogue that ClsDataDefinationDict builds in Contruct, its lookups by number and by
 * description, and the static helpers that classify digits and interval texts, match list entries
 * and split number lists. The fixture builds one dictionary on a fresh Context for each TEST_F, so
 * every case starts from the full catalogue. The plain TESTs use only static members or a lone
 * ClsDataDefination and need no fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "dummydata/cls_data_defination_dict.h"
#include "host/context.h"
#include "platform/host_error.h"

namespace tabrix {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Contruct fills the catalogue. The lookups below are only tried after it has run, and it runs
  // in the constructor body, when both members already exist.
  CatalogueTest() { dict.Contruct(); }
  Context context;
  // Declared after context, so context is already built when dict receives it.
  ClsDataDefinationDict dict{context};
};

TEST_F(CatalogueTest, HoldsTheSeventyTypesInNumberOrderWithUniqueDescriptions) {
  // Exactly seventy entries, and entry k-1 holds number k, so a number can be turned into a
  // position by subtracting one.
  ASSERT_EQ(dict.Definations().size(), 70u);
  std::set<std::string> descriptions;
  for (size_t k = 1; k <= 70; ++k) {
    const ClsDataDefination& item = dict.Definations()[k - 1];
    EXPECT_EQ(item.createType(), static_cast<int16_t>(k));
    EXPECT_EQ(item.Column(), "");
    EXPECT_EQ(item.CreateValue(), "");
    EXPECT_EQ(item.bitsText(), "");
    // A fresh entry has empty column, value and digits texts, and an interval of 1.
    EXPECT_EQ(item.Interval(), 1);
    EXPECT_FALSE(item.Remark().empty()) << k;
    descriptions.insert(item.Description());
  }
  // A set of seventy distinct texts shows that no two descriptions repeat, so a description picks
  // out one entry.
  EXPECT_EQ(descriptions.size(), 70u);
}

TEST_F(CatalogueTest, RecordsCarryTheirTextsAndInputPatterns) {
  using P = InputPattern;
  // Each row gives a number, its description, and the expected InputPattern for the value, digits
  // and interval cells.
  struct Case {
    int16_t type;
    const char* description;
    P value, bits, interval;
  } cases[] = {
      {1, "数値連番", P::Required, P::Editable, P::Required},
      {2, "乱数(整数・小数点数)", P::Editable, P::Editable, P::Unavalible},
      {6, "日付", P::Editable, P::Unavalible, P::Editable},
      {35, "文字列＋全角連番", P::Required, P::Required, P::Required},
      {39, "半角ｶﾀｶﾅ", P::Unavalible, P::Required, P::Unavalible},
      {44, "全半混在", P::Unavalible, P::Required, P::Unavalible},
      {45, "特殊文字", P::Editable, P::Required, P::Unavalible},
      {70, "IPアドレス", P::Editable, P::Unavalible, P::Unavalible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const ClsDataDefination& item = dict.GetDefinationByCreateType(c.type);
    EXPECT_EQ(item.Description(), c.description);
    EXPECT_EQ(item.ValueInputPattern(), c.value);
    EXPECT_EQ(item.BitsInputPattern(), c.bits);
    EXPECT_EQ(item.IntervalInputPattern(), c.interval);
    // A round trip from description to number must give the number the row started from.
    EXPECT_EQ(dict.GetCreateTypeByDescription(c.description), c.type);
    // Comparing addresses shows that both lookups return the same stored record, not two equal
    // ones.
    EXPECT_EQ(&dict.GetDefinationByDescription(c.description), &item);
  }
  // The escaped quote and backslash are kept as literal characters in the remark.
  EXPECT_EQ(dict.GetDefinationByCreateType(45).Remark(), "例:[値=&<>'\"、[桁数=2]、出力:[<>]、[&\\\"]など");
  EXPECT_EQ(ClsDataDefinationDict::typeHint(45), "値を指定しない場合、[&<>'\"]から");
  // Type 23 has no hint. Type 1 has the hint that asks for the required cells.
  EXPECT_EQ(ClsDataDefinationDict::typeHint(23), "");
  EXPECT_EQ(ClsDataDefinationDict::typeHint(1), "赤色のセルを必ず入力してください。");
}

TEST_F(CatalogueTest, UnknownDescriptionsAndNumbersFail) {
  // An unknown description gives 0 rather than an error. Full-width and lower-case spellings of
  // type 70 both miss, so matching is exact.
  EXPECT_EQ(dict.GetCreateTypeByDescription("ｉｐアドレス"), 0);
  EXPECT_EQ(dict.GetCreateTypeByDescription("ipアドレス"), 0);  // case counts
  // Unlike the number lookup, the record lookup throws. A trailing space is enough to miss, which
  // shows the text is not trimmed.
  try {
    dict.GetDefinationByDescription("住所 ");
    FAIL();
  } catch (const HostError& e) {
    EXPECT_EQ(e.number(), host_errors::kInvalidArgument);
  }
  // Numbers outside 1..70 throw, and that includes 0.
  EXPECT_THROW(dict.GetDefinationByCreateType(71), HostError);
  EXPECT_THROW(dict.GetDefinationByCreateType(0), HostError);
}

TEST_F(CatalogueTest, ChoiceListsAndHeaders) {
  const auto headers = ClsDataDefinationDict::gridHeaders();
  ASSERT_EQ(headers.size(), 6u);
  EXPECT_EQ(headers[3], "桁数");
  const auto bits = ClsDataDefinationDict::bitsChoices();
  EXPECT_EQ(std::vector<std::string_view>(bits.begin(), bits.end()),
            (std::vector<std::string_view>{"3", "3,3", "<3", "<=3", ""}));
  const auto intervals = ClsDataDefinationDict::intervalChoices();
  ASSERT_EQ(intervals.size(), 13u);
  // The enum values start at 1, while the list is indexed from 0.
  EXPECT_EQ(intervals[static_cast<int>(GRID_COMBO_INTERVAL_INDEX::ADD_MONTHS) - 1], "3ヶ月");
  EXPECT_EQ(intervals[static_cast<int>(GRID_COMBO_INTERVAL_INDEX::ADD_LESSTHANSECONDS) - 1], "<3秒");
  // Every offered entry is recognised as its own form.
  for (size_t k = 1; k <= intervals.size(); ++k)
    EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::intervalPatterns(), intervals[k - 1]),
              static_cast<int16_t>(k));
  // Only the first four digits choices are checked. The fifth is empty, and an empty text matches
  // no form.
  for (size_t k = 1; k <= 4; ++k)
    EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::bitsPatterns(), bits[k - 1]),
              static_cast<int16_t>(k));
}

// GetRegexIndex returns the 1-based number of the matching pattern, or 0 if none matches. The
// whole text may be padded with spaces, but no space may come between "<" and "=", or between "<"
// and the digit, so "< 5" gives 0 while "<= 5" gives 4. Full-width or signed digits, a decimal
// point and a dangling comma are refused. Form 5 is an address pair with no space after its comma.
TEST(RegexIndexTest, ClassifiesDigitsTexts) {
  struct Case {
    const char* text;
    int16_t form;
  } cases[] = {
      {"3", 1},
      {" 12 ", 1},
      {"3 , 2", 2},
      {"3,0", 2},
      {"<5", 3},
      {" <5 ", 3},
      {"< 5", 0},
      {"<=5", 4},
      {"<= 5", 4},
      {"< =5", 0},
      {"3.5", 0},
      {"", 0},
      {"３", 0},
      {"-3", 0},
      {"10.0.0.1,10.0.0.3", 5},
      {"10.0.0.1, 10.0.0.3", 0},
      {"1.2.3", 0},
      {"3,", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::bitsPatterns(), c.text), c.form);
  }
}

// Forms 1 to 7 are a bare count and counts with a unit, and forms 8 to 13 are the same units after
// "<". Spacing is asymmetric: " 2 日" and "<2日 " are accepted but "2日 " is refused. A full-width
// digit or space, and a longer unit word, give 0.
TEST(RegexIndexTest, ClassifiesIntervalTexts) {
  struct Case {
    const char* text;
    int16_t form;
  } cases[] = {
      {"1", 1},
      {" 2 日", 2},
      {"2日 ", 0},
      {"2ヶ月", 3},
      {"3年", 4},
      {"3時間", 5},
      {"3分", 6},
      {"50秒", 7},
      {"<2日 ", 8},
      {"<2ヶ月", 9},
      {" <2年 ", 10},
      {"<2時間", 11},
      {"<2分", 12},
      {"<2秒", 13},
      {"2 秒", 7},
      {"２日", 0},
      {"2\u3000日", 0},
      {"2日間", 0},
      // Text before the "<" is refused like anywhere else.
      {"3<3秒", 0},
      {"x<3ヶ月", 0},
      {"3<3年", 0},
      {"a<3時間", 0},
      {"1<3分", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::intervalPatterns(), c.text), c.form);
  }
}

// The text "ab" matches all three patterns, and the answer is 3. This shows the search starts from
// the highest number. With a start of 2, pattern 1 is never tried, so "ax" finds nothing.
TEST(RegexIndexTest, ScansFromTheHighestNumberAndHonoursTheStart) {
  std::string_view patterns[] = {"^a", "b$", "^ab$"};
  EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(patterns, "ab"), 3);
  EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(patterns, "AB"), 3);  // case ignored
  EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(patterns, "axb"), 2);
  EXPECT_EQ(ClsDataDefinationDict::GetRegexIndex(patterns, "ax", 2), 0);
}

// Whole entries are compared, so "3 " does not match "3". A start of 2 skips the first entry, so
// "3" is missed, while "<3" is still found from start 3.
TEST(ContainsTest, MatchesWholeEntriesFromTheStart) {
  std::string_view entries[] = {"3", "3,3", "<3"};
  EXPECT_TRUE(ClsDataDefinationDict::Contains(entries, "3,3"));
  EXPECT_FALSE(ClsDataDefinationDict::Contains(entries, "3 "));
  EXPECT_FALSE(ClsDataDefinationDict::Contains(entries, "3", 2));
  EXPECT_TRUE(ClsDataDefinationDict::Contains(entries, "<3", 3));
}

// Text is split on the separator, and empty or non-numeric parts are dropped. Fractions are
// rounded half to even, so 2.5 becomes 2 and 3.5 becomes 4. An empty text gives an empty list.
TEST(StringToIntArrayTest, KeepsNumericPartsOnly) {
  struct Case {
    const char* text;
    const char* split;
    std::vector<int16_t> numbers;
  } cases[] = {
      {"192.168.0.1", ".", {192, 168, 0, 1}},
      {"10.0.0.255", ".", {10, 0, 0, 255}},
      {"1..2", ".", {1, 2}},
      {"1,x, 2.5,3.5", ",", {1, 2, 4}},  // halves to even
      {"", ",", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ClsDataDefinationDict::StringToIntArray(c.text, c.split), c.numbers);
  }
  // 32768 is one more than the largest int16_t, so the conversion throws instead of wrapping.
  EXPECT_THROW(ClsDataDefinationDict::StringToIntArray("1.32768", "."), HostError);
}

// The fourth Initiate argument is the digits text, and bits() reads it as an int16_t. setBits
// accepts -3 and stores it back as text. A text of "40000" does not fit in 16 bits, so reading it
// throws.
TEST(ClsDataDefinationTest, BitsReadAsA16BitNumber) {
  ClsDataDefination item;
  item.Initiate("B", 37, "", "12", 1, "ひらがな", InputPattern::Unavalible, InputPattern::Required,
                InputPattern::Unavalible, "");
  EXPECT_EQ(item.bits(), 12);
  item.setBits(-3);
  EXPECT_EQ(item.bitsText(), "-3");
  item.Initiate("B", 37, "", "40000", 1, "", InputPattern::Unavalible, InputPattern::Unavalible,
                InputPattern::Unavalible, "");
  EXPECT_THROW(item.bits(), HostError);
}

}  // namespace
}  // namespace tabrix
