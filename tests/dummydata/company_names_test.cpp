/*
 * Tests CompanyNames. prefectureStem strips a prefecture's trailing suffix. build fills the base
 * list from the small sample dictionaries, tagging entries with Mode codes. next draws names with
 * a legal form placed before or after the base word, and the same seed gives the same names. clear
 * empties the base list afterwards.
 */
#include "dummydata/company_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/random_source.h"
#include "tests/dummydata/dictionary_fixture.h"

namespace tabrix {
namespace {

TEST(CompanyNames, APrefectureLosesOnlyItsTrailingSuffix) {
  struct Case {
    const char* prefecture;
    const char* stem;
  } cases[] = {{"東京都", "東京"}, {"京都府", "京都"}, {"大阪府", "大阪"}, {"神奈川県", "神奈川"},
               {"北海道", "北海道"}, {"県", "県"}, {"", ""}};
  // Only a trailing suffix is removed, so the inner character of 京都府 stays. 北海道 is kept whole, and
  // a lone suffix or an empty text stays as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefecture);
    EXPECT_EQ(prefectureStem(c.prefecture), c.stem);
  }
}

// Compares bytes, so multibyte UTF-8 tails match only as whole sequences.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CompanyNames, NamesTakeALegalFormAndOnlyNamesAndPlacesTakeAnIndustryWord) {
  testing::TempFolder folder("company");
  SampleDictionaries lists = testing::loadSmallSampleFiles(folder);
  CompanyNames companies;
  companies.build(lists);
  // The 357 Mode "1" words come first, in list order. Family names with Mode "2" start at index
  // 357, and places with Mode "3" follow.
  ASSERT_EQ(companies.base().size(), 357u + 3u + 4u);
  EXPECT_EQ(companies.base().front().CompanyName, "アーサー");
  EXPECT_EQ(companies.base()[356].CompanyName, "ワッツ");
  EXPECT_EQ(companies.base()[357].CompanyName, "佐藤");
  EXPECT_EQ(companies.base()[357].Mode, "2");
  EXPECT_EQ(companies.base()[361].CompanyName, "京都");
  EXPECT_EQ(companies.base()[361].Mode, "3");

  std::set<std::string> katakana;
  for (const ClsCompany& c : companies.base()) {
    if (c.Mode == "1") katakana.insert(c.CompanyName);
  }
  RandomSource random(13);
  bool sawLimited = false, sawFormAfter = false, sawPlace = false;
  for (int i = 0; i < 20000; ++i) {
    std::string name = companies.next(random);
    // Each legal form is four characters, or 12 UTF-8 bytes, so the first 12 bytes hold a leading
    // form.
    const std::string form = name.rfind("株式会社", 0) == 0 || name.rfind("有限会社", 0) == 0 ? name.substr(0, 12) : "";
    std::string rest = form.empty() ? name : name.substr(12);
    if (form.empty()) {
      ASSERT_TRUE(endsWith(name, "株式会社") || endsWith(name, "有限会社")) << name;
      // When there is no leading form, the name must end with one, and the rest is everything
      // before those last 12 bytes.
      rest = name.substr(0, name.size() - 12);
      sawFormAfter = true;
    }
    sawLimited |= name.find("有限会社") != std::string::npos;
    sawPlace |= rest.rfind("京都", 0) == 0 || rest.rfind("東京", 0) == 0;
    // A katakana word stands alone (株式会社アップル商事 never comes); anything else has a word after it.
    bool isKatakanaWord = katakana.count(rest) > 0;
    bool startsWithFamilyOrPlace = false;
    for (const char* base : {"佐藤", "鈴木", "高橋", "東京", "京都", "大阪", "北海道"}) {
      if (rest.rfind(base, 0) == 0 && rest.size() > std::string(base).size()) startsWithFamilyOrPlace = true;
    }
    ASSERT_TRUE(isKatakanaWord || startsWithFamilyOrPlace) << name;
    ASSERT_EQ(rest.find("京府"), std::string::npos) << name;
  }
  EXPECT_TRUE(sawLimited && sawFormAfter && sawPlace);

  companies.clear();
  EXPECT_TRUE(companies.base().empty());
}

// With seed 42 these four names come out in this order. Any change in how many draws next makes
// would change them.
TEST(CompanyNames, ASeedGivesTheSameNames) {
  testing::TempFolder folder("company");
  SampleDictionaries lists = testing::loadSmallSampleFiles(folder);
  CompanyNames companies;
  companies.build(lists);
  RandomSource random(42);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) names.push_back(companies.next(random));
  EXPECT_EQ(names, (std::vector<std::string>{"ジェミニ株式会社", "シャーロット株式会社", "株式会社大阪ソフトウェア",
                                             "株式会社ワイス"}));
}

}  // namespace
}  // namespace tabrix
