/*
 * Exercises SampleDictionaries and its helpers on sample files written into a temporary folder.
 * Each test writes the bytes of some CSV files, builds SampleDictionaries on the folder and runs a
 * Construct… loader, which gives std::nullopt on success and a message otherwise, then reads the
 * loaded lists. The files vary encoding, line ends, quoting, file-name case and short or broken
 * rows. zeroPadded, parseCommaText and the index draws that pick a record are checked on their
 * own.
 */
#include "dummydata/sample_dictionaries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dummydata/comma_text.h"
#include "host/random_source.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// Binary mode keeps CR LF and encoded bytes exactly as given, where a text stream could translate
// line ends on some platforms.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Sample files as older installations wrote them: CP932, CR LF, numbers that lost their zeros.
TEST(SampleDictionaries, LoadsCp932FilesAndRestoresTheZerosOfCodes) {
  testing::TempFolder folder("samples");
  // The first zip code lost its leading zero as 600000 and comes back as the seven digits 0600000.
  // The second, 260-0000, holds a hyphen and is left alone.
  writeBytes(folder / "ADDRESS.CSV",
             utf8ToCp932("郵便番号,都道府県カナ,市区カナ,町村カナ,都道府県,市区,町村,駅,駅カナ,路線\r\n"
                         "600000,ﾎﾂｶｲﾄﾞｳ,ｻﾂﾎﾟﾛｼﾁﾕｳｵｳｸ,ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ,北海道,札幌市中央区,以下に掲載がない場合,"
                         "さっぽろ,さっぽろ,JR函館本線\r\n"
                         "260-0000,ﾁﾊﾞｹﾝ,ﾁﾊﾞｼﾁﾕｳｵｳｸ,,千葉県,千葉市中央区,,千葉,ちば,JR総武線\r\n"));
  // Bank codes are padded to four digits and branch codes to three, so 5 and 1 become 0005 and
  // 001, while 0001 and 012 already fit.
  writeBytes(folder / "BANK.CSV", utf8ToCp932("コード,カナ,名,支店コード,支店カナ,支店名\r\n"
                                              "5,ﾐﾂﾋﾞｼﾕｰｴﾌｼﾞｪｲ,三菱ＵＦＪ,1,ﾎﾝﾃﾝ,本店\r\n"
                                              "0001,ﾐｽﾞﾎ,みずほ,012,ｶﾝﾀﾞ,神田\r\n"));
  SampleDictionaries lists(folder.str());
  EXPECT_EQ(lists.ConstructAddressList(), std::nullopt);
  EXPECT_EQ(lists.ConstructBankList(), std::nullopt);

  ASSERT_EQ(lists.addresses().size(), 2u);
  const ClsAddress& sapporo = lists.addresses()[0];
  EXPECT_EQ(sapporo.ZipCode, "0600000");
  EXPECT_EQ(sapporo.Hurigana1, "ﾎﾂｶｲﾄﾞｳ");
  EXPECT_EQ(sapporo.Address1, "北海道");
  EXPECT_EQ(sapporo.Address2, "札幌市中央区");
  EXPECT_EQ(sapporo.Station, "さっぽろ");
  EXPECT_EQ(sapporo.LineName, "JR函館本線");
  EXPECT_EQ(lists.addresses()[1].ZipCode, "260-0000");
  EXPECT_EQ(lists.addresses()[1].Address3, "");

  ASSERT_EQ(lists.banks().size(), 2u);
  EXPECT_EQ(lists.banks()[0].BankCode, "0005");
  EXPECT_EQ(lists.banks()[0].BankKatakana, "ﾐﾂﾋﾞｼﾕｰｴﾌｼﾞｪｲ");
  EXPECT_EQ(lists.banks()[0].BankName, "三菱ＵＦＪ");
  EXPECT_EQ(lists.banks()[0].BranchCode, "001");
  EXPECT_EQ(lists.banks()[0].BranchKatakana, "ﾎﾝﾃﾝ");
  EXPECT_EQ(lists.banks()[0].BranchName, "本店");
  EXPECT_EQ(lists.banks()[1].BankCode, "0001");
  EXPECT_EQ(lists.banks()[1].BranchCode, "012");

  // Loading again appends; clearing empties every list.
  EXPECT_EQ(lists.ConstructAddressListAll(), std::nullopt);
  EXPECT_EQ(lists.addresses().size(), 4u);
  lists.clear();
  EXPECT_TRUE(lists.addresses().empty());
  EXPECT_TRUE(lists.banks().empty());
}

// The kind column sorts the rows: 0 goes to the family names, while 1 and 2 go to the given names
// and are kept as Sex. The header row and the blank line yield no record.
TEST(SampleDictionaries, SplitsFamilyAndGivenNamesByTheKindColumn) {
  testing::TempFolder folder("samples");
  // UTF-8 with a byte-order mark, LF line ends, a quoted field and a blank line.
  writeBytes(folder / "FLFN.csv", "\xEF\xBB\xBFname,reading,kind\n佐藤,さとう,0\n\n翔太,しょうた,1\n"
                                  "\"美咲\",\"みさき\",2\n");
  SampleDictionaries lists(folder.str());
  EXPECT_EQ(lists.ConstructNameList(), std::nullopt);
  ASSERT_EQ(lists.lastNames().size(), 1u);
  EXPECT_EQ(lists.lastNames()[0].LastName, "佐藤");
  EXPECT_EQ(lists.lastNames()[0].Hurigana, "さとう");
  ASSERT_EQ(lists.firstNames().size(), 2u);
  EXPECT_EQ(lists.firstNames()[0].FirstName, "翔太");
  EXPECT_EQ(lists.firstNames()[0].Sex, "1");
  EXPECT_EQ(lists.firstNames()[1].FirstName, "美咲");
  EXPECT_EQ(lists.firstNames()[1].Hurigana, "みさき");
  EXPECT_EQ(lists.firstNames()[1].Sex, "2");
}

TEST(SampleDictionaries, TheOtherFilesFillTheirRecordsByPosition) {
  testing::TempFolder folder("samples");
  // The quoted English name holds a comma, yet the row still reads as three fields.
  writeBytes(folder / "NATIONALITY.CSV", "ja,en,code\n日本,Japan,JP\n\"韓国\",\"Korea, Republic of\",KR\n");
  writeBytes(folder / "UNIVERSITY.CSV", "name\n東京大学\n");
  // A file copied from elsewhere may be named in other letter cases.
  writeBytes(folder / "industry.csv", "a,b,c,d,e,f\nA,農業，林業,1,農業,11,耕種農業\n");
  writeBytes(folder / "OCCUPATION.CSV", "a,b,c,d,e,f\nB,専門的・技術的職業従事者,8,研究者,81,研究者\n");
  SampleDictionaries lists(folder.str());
  EXPECT_EQ(lists.ConstructNationalityList(), std::nullopt);
  EXPECT_EQ(lists.ConstructUniversityList(), std::nullopt);
  EXPECT_EQ(lists.ConstructIndustryList(), std::nullopt);
  EXPECT_EQ(lists.ConstructOccupationList(), std::nullopt);
  ASSERT_EQ(lists.nationalities().size(), 2u);
  EXPECT_EQ(lists.nationalities()[1].Nationality, "韓国");
  EXPECT_EQ(lists.nationalities()[1].En, "Korea, Republic of");
  EXPECT_EQ(lists.nationalities()[1].Abbr, "KR");
  ASSERT_EQ(lists.universities().size(), 1u);
  EXPECT_EQ(lists.universities()[0].UniversityName, "東京大学");
  ASSERT_EQ(lists.industries().size(), 1u);
  EXPECT_EQ(lists.industries()[0].IndustryDivision1, "A");
  EXPECT_EQ(lists.industries()[0].IndustryDivisionName1, "農業，林業");
  EXPECT_EQ(lists.industries()[0].IndustryDivision2, "1");  // padded when the value is made
  EXPECT_EQ(lists.industries()[0].IndustryDivisionName3, "耕種農業");
  ASSERT_EQ(lists.occupations().size(), 1u);
  EXPECT_EQ(lists.occupations()[0].OccupationDivision3, "81");
  EXPECT_EQ(lists.occupations()[0].OccupationDivisionName2, "研究者");
}

// A loader stops at its first failure, keeps what it read before, and says what went wrong.
TEST(SampleDictionaries, FailuresAreDescribedAndKeepTheRecordsReadBefore) {
  testing::TempFolder folder("samples");
  // The third line, 中国,China, has two fields where three are needed, so loading stops there with
  // only 日本 kept, and the later 韓国 row is never read.
  writeBytes(folder / "NATIONALITY.CSV", "ja,en,code\n日本,Japan,JP\n中国,China\n韓国,Korea,KR\n");
  writeBytes(folder / "UNIVERSITY.CSV", "name\n京都大学\n\"大阪大学\n");
  SampleDictionaries lists(folder.str());

  std::optional<std::string> shortRow = lists.ConstructNationalityList();
  ASSERT_TRUE(shortRow);
  EXPECT_EQ(*shortRow, "サンプルファイル「NATIONALITY.CSV」の3行目は列が足りません。(3列必要です)");
  ASSERT_EQ(lists.nationalities().size(), 1u);
  EXPECT_EQ(lists.nationalities()[0].Abbr, "JP");

  std::optional<std::string> openQuote = lists.ConstructUniversityList();
  ASSERT_TRUE(openQuote);
  EXPECT_EQ(*openQuote, "サンプルファイル「UNIVERSITY.CSV」の3行目の引用符が閉じていません。");
  EXPECT_EQ(lists.universities().size(), 1u);

  // No BANK.CSV was written, so the message names that file and then the folder it looked in.
  std::optional<std::string> missing = lists.ConstructBankList();
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->rfind("サンプルファイル「BANK.CSV」が見つかりません。(" + folder.str(), 0), 0u) << *missing;
  EXPECT_TRUE(lists.banks().empty());

  // Drawing from the empty bank list throws a HostError that names the file instead of returning
  // an index.
  RandomSource random(1);
  try {
    drawRecordIndex(random, lists.banks().size(), kBankFile);
    FAIL() << "a draw from an empty list must fail";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "サンプルファイル「BANK.CSV」のデータがありません。");
  }
}

// Only texts made wholly of digits are padded, by their number's value: 005 at width 2 becomes 05,
// 0 at width 3 becomes 000, and 123 keeps all three digits. A hyphen, letter, leading space or
// empty text leaves the input untouched.
TEST(SampleDictionaries, ZeroPaddingTouchesNumbersOnly) {
  struct Case {
    const char* text;
    size_t width;
    const char* expected;
  } cases[] = {
      {"5", 2, "05"},       {"39", 2, "39"},     {"123", 2, "123"},     {"7", 3, "007"},
      {"005", 2, "05"},     {"0", 3, "000"},     {"H", 2, "H"},         {"260-0000", 7, "260-0000"},
      {"600000", 7, "0600000"}, {"1000001", 7, "1000001"}, {"", 3, ""}, {" 5", 2, " 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zeroPadded(c.text, c.width), c.expected);
  }
}

TEST(CommaText, QuotedFieldsHoldCommasQuotesAndLineBreaks) {
  CommaTextParse parsed = parseCommaText("a,\"b,\"\"c\"\"\",\r\n\"multi\r\nline\",x\rlast");
  ASSERT_FALSE(parsed.brokenLine);
  ASSERT_EQ(parsed.rows.size(), 3u);
  EXPECT_EQ(parsed.rows[0].fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
  EXPECT_EQ(parsed.rows[1].line, 2u);
  EXPECT_EQ(parsed.rows[1].fields, (std::vector<std::string>{"multi\r\nline", "x"}));
  EXPECT_EQ(parsed.rows[2].line, 4u);
  EXPECT_EQ(parsed.rows[2].fields, (std::vector<std::string>{"last"}));
}

// Every list drawn from gets every entry, each about equally often, and the draw follows the seed.
TEST(SampleDictionaries, DrawsCoverTheListEvenlyAndFollowTheSeed) {
  RandomSource random(11);
  std::vector<int> seen(7, 0);
  // 70000 draws over 7 entries expect about 10000 each, allowed to stray by 600.
  for (int i = 0; i < 70000; ++i) ++seen[drawIndex(random, seen.size())];
  for (int count : seen) EXPECT_NEAR(count, 10000, 600);

  RandomSource a(3), b(3);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(drawIndex(a, 150000), drawIndex(b, 150000));
  // A list longer than a float's exact integers still never yields its end.
  RandomSource c(5);
  // 20000000 lies past 2^24 = 16777216, above which a float cannot hold every integer, yet each
  // draw must still be below the size.
  for (int i = 0; i < 100000; ++i) ASSERT_LT(drawIndex(c, 20000000), 20000000u);
}

}  // namespace
}  // namespace tabrix
