#include "dummydata/row_records.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/random_source.h"
#include "platform/host_error.h"
#include "tests/dummydata/dictionary_fixture.h"

namespace tabrix {
namespace {

constexpr YearMonth kDecember2026{2026, 12};
constexpr int kRows = 10000;

// The columns of one sheet filled as the run fills them: column by column, every row of a column
// before the next column.
std::map<int, std::vector<std::string>> fillColumns(RowRecords& records, const std::vector<int>& types,
                                                    bool hasFullName, int rows = kRows) {
  std::map<int, std::vector<std::string>> columns;
  for (int type : types) {
    for (int row = 8; row < 8 + rows; ++row) {
      std::optional<std::string> value = records.valueFor(type, row, hasFullName);
      EXPECT_TRUE(value) << type;
      columns[type].push_back(value.value_or(""));
    }
  }
  return columns;
}

// Every row's address columns, in the order the grid names them, come from one address line.
void expectAddressRowsConsistent(const SampleDictionaries& lists, const std::map<int, std::vector<std::string>>& c,
                                 int rows) {
  std::set<std::vector<std::string>> records;
  for (const ClsAddress& a : lists.addresses()) {
    records.insert({a.ZipCode, a.Address1, a.Address1 + a.Address2 + a.Address3,
                    a.Hurigana1 + a.Hurigana2 + a.Hurigana3, a.Address2, a.Address3, a.Station, a.StationHurigana,
                    a.LineName});
  }
  for (int i = 0; i < rows; ++i) {
    std::vector<std::string> row{c.at(9)[i],  c.at(10)[i], c.at(11)[i], c.at(12)[i], c.at(14)[i],
                                 c.at(15)[i], c.at(16)[i], c.at(17)[i], c.at(18)[i]};
    ASSERT_TRUE(records.count(row)) << "row " << i << ": " << row[0] << " " << row[2] << " " << row[6];
  }
}

// Every row's name columns come from one family name and one given name, sex included.
void expectNameRowsConsistent(const SampleDictionaries& lists, const std::map<int, std::vector<std::string>>& c,
                              int rows) {
  std::set<std::pair<std::string, std::string>> last;
  for (const ClsLastName& l : lists.lastNames()) last.insert({l.LastName, l.Hurigana});
  std::set<std::tuple<std::string, std::string, std::string>> first;
  for (const ClsFirstName& f : lists.firstNames()) first.insert({f.FirstName, f.Hurigana, f.Sex == "1" ? "男" : "女"});
  for (int i = 0; i < rows; ++i) {
    const std::string& full = c.at(23)[i];
    const std::string& reading = c.at(24)[i];
    size_t space = full.find(' ');
    size_t readingSpace = reading.find(' ');
    ASSERT_NE(space, std::string::npos) << full;
    ASSERT_NE(readingSpace, std::string::npos) << reading;
    ASSERT_EQ(full.substr(0, space), c.at(25)[i]);
    ASSERT_EQ(full.substr(space + 1), c.at(26)[i]);
    ASSERT_TRUE(last.count({c.at(25)[i], reading.substr(0, readingSpace)})) << full << " / " << reading;
    ASSERT_TRUE(first.count({c.at(26)[i], reading.substr(readingSpace + 1), c.at(27)[i]}))
        << full << " / " << reading << " / " << c.at(27)[i];
  }
}

const std::vector<int> kAddressTypes{11, 9, 16, 10, 12, 14, 15, 17, 18};  // 住所 first, as a grid may order them
const std::vector<int> kNameTypes{27, 24, 23, 26, 25};                    // 性別 before 氏名

TEST(RowRecords, EveryColumnOfARowReadsOneRecordOverTenThousandRows) {
  testing::TempFolder folder("rows");
  SampleDictionaries lists = testing::loadSmallSampleFiles(folder);
  RandomSource random(2026);
  RowRecords records(lists, random, kDecember2026);

  auto address = fillColumns(records, kAddressTypes, true);
  expectAddressRowsConsistent(lists, address, kRows);
  auto names = fillColumns(records, kNameTypes, true);
  expectNameRowsConsistent(lists, names, kRows);

  // Bank and branch, nationality in three forms, classifications and cards agree within a row.
  auto rest = fillColumns(records, {50, 46, 49, 47, 48, 51, 33, 31, 32, 56, 53, 58, 69, 68, 67}, true);
  std::set<std::vector<std::string>> banks;
  for (const ClsBank& b : lists.banks()) {
    banks.insert({b.BankCode, b.BankName, b.BankKatakana, b.BranchCode, b.BranchName, b.BranchKatakana});
  }
  std::map<std::string, char> brandDigit{{"Visa", '4'}, {"Master Card", '5'}, {"American Express", '3'},
                                         {"Discover", '6'}, {"JCB", '3'}};
  for (int i = 0; i < kRows; ++i) {
    ASSERT_TRUE(banks.count({rest[46][i], rest[47][i], rest[48][i], rest[49][i], rest[50][i], rest[51][i]}));
    ASSERT_EQ(rest[31][i] == "日本", rest[33][i] == "JP");
    ASSERT_EQ(rest[32][i] == "France", rest[33][i] == "FR");
    ASSERT_EQ(rest[53][i] == "G", rest[56][i] == "情報サービス業");
    ASSERT_EQ(rest[58][i] == "ソフトウェア業", rest[56][i] == "情報サービス業");
    ASSERT_EQ(rest[68][i].front(), brandDigit.at(rest[67][i])) << rest[67][i] << " " << rest[68][i];
  }
  // Every record turns up: the draw is over the whole list.
  EXPECT_EQ(std::set<std::string>(address[9].begin(), address[9].end()).size(), lists.addresses().size());
}

// A classification as the shipped files hold it, one row per minor group: every code names one
// group wherever it stands, and a minor group's three digits begin with its middle group's two.
// A slip in the hand-kept codes or a name spelt two ways breaks one of these.
void expectClassificationConsistent(const std::vector<std::array<std::string, 6>>& rows) {
  ASSERT_FALSE(rows.empty());
  std::map<std::string, std::string> names;
  std::set<std::string> minors;
  for (const auto& r : rows) {
    SCOPED_TRACE(r[4]);
    EXPECT_TRUE(r[0].size() == 1 && r[2].size() == 2 && r[4].size() == 3);
    EXPECT_EQ(r[4].rfind(r[2], 0), 0u);
    EXPECT_TRUE(minors.insert(r[4]).second);
    for (int level : {0, 2}) EXPECT_EQ(names.emplace(r[level], r[level + 1]).first->second, r[level + 1]);
  }
}

// The files that ship: every one loads whole, every address has its station, every name its
// reading, and the shared draw holds on them as on the small files.
TEST(RowRecords, TheShippedSampleFilesLoadAndKeepRowsConsistent) {
  SampleDictionaries lists(TABRIX_SOURCE_RESOURCES);
  testing::constructAll(lists);
  for (const ClsAddress& a : lists.addresses()) {
    ASSERT_EQ(a.ZipCode.size(), 8u) << a.ZipCode;
    ASSERT_FALSE(a.Address1.empty() || a.Address2.empty() || a.Address3.empty() || a.Hurigana1.empty() ||
                 a.Station.empty() || a.StationHurigana.empty() || a.LineName.empty())
        << a.ZipCode;
  }
  for (const ClsFirstName& f : lists.firstNames()) ASSERT_TRUE(f.Sex == "1" || f.Sex == "2") << f.FirstName;
  for (const ClsBank& b : lists.banks()) ASSERT_TRUE(b.BankCode.size() == 4 && b.BranchCode.size() == 3);
  std::vector<std::array<std::string, 6>> industries, occupations;
  for (const ClsIndustry& i : lists.industries())
    industries.push_back({i.IndustryDivision1, i.IndustryDivisionName1, i.IndustryDivision2, i.IndustryDivisionName2,
                          i.IndustryDivision3, i.IndustryDivisionName3});
  for (const ClsOccupation& o : lists.occupations())
    occupations.push_back({o.OccupationDivision1, o.OccupationDivisionName1, o.OccupationDivision2,
                           o.OccupationDivisionName2, o.OccupationDivision3, o.OccupationDivisionName3});
  expectClassificationConsistent(industries);
  expectClassificationConsistent(occupations);
  EXPECT_GT(lists.addresses().size(), 300u);
  EXPECT_GT(lists.lastNames().size(), 300u);
  EXPECT_GT(lists.firstNames().size(), 1000u);
  EXPECT_FALSE(lists.nationalities().empty() || lists.banks().empty() || lists.universities().empty() ||
               lists.occupations().empty());

  RandomSource random(7);
  RowRecords records(lists, random, kDecember2026);
  expectAddressRowsConsistent(lists, fillColumns(records, kAddressTypes, true), kRows);
  expectNameRowsConsistent(lists, fillColumns(records, kNameTypes, true), kRows);
}

TEST(RowRecords, ValuesFollowTheirFieldsAndCodesGetTheirZeros) {
  testing::TempFolder folder("rows");
  SampleDictionaries lists = testing::loadSmallSampleFiles(folder);
  RandomSource random(1);
  RowRecords records(lists, random, kDecember2026);
  // Find a row whose industry is agriculture (codes "1" and "11" in the file) and one of each name sex.
  for (int row = 1; row < 200; ++row) {
    const ClsIndustry& industry = records.industry(row);
    if (industry.IndustryDivision1 == "A") {
      EXPECT_EQ(records.valueFor(55, row, false), "01");
      EXPECT_EQ(records.valueFor(57, row, false), "011");
      EXPECT_EQ(records.valueFor(54, row, false), "農業，林業");
    } else {
      EXPECT_EQ(records.valueFor(55, row, false), "39");
      EXPECT_EQ(records.valueFor(57, row, false), "391");
    }
    const ClsOccupation& occupation = records.occupation(row);
    EXPECT_EQ(records.valueFor(61, row, false), occupation.OccupationDivision2.size() == 1
                                                    ? "0" + occupation.OccupationDivision2
                                                    : occupation.OccupationDivision2);
    EXPECT_EQ(records.valueFor(62, row, false), occupation.OccupationDivisionName2);
    EXPECT_EQ(records.valueFor(27, row, false), records.firstName(row).Sex == "1" ? "男" : "女");
    EXPECT_EQ(records.valueFor(52, row, false), records.university(row).UniversityName);
  }
  // ふりがな without a 氏名 column is the family name's reading alone.
  EXPECT_EQ(records.valueFor(24, 500, false), records.lastName(500).Hurigana);
  EXPECT_EQ(records.valueFor(24, 500, true), records.lastName(500).Hurigana + " " + records.firstName(500).Hurigana);
  // Types that read no list.
  for (int type : {1, 8, 13, 19, 22, 28, 30, 34, 45, 65, 66, 70}) EXPECT_EQ(records.valueFor(type, 8, true), std::nullopt);
}

// The pass a column joins: the columns of one list share a row's record.
TEST(RowRecords, EachDictionaryTypeNamesItsList) {
  struct Case {
    int createType;
    std::optional<SampleDictionary> dictionary;
  } cases[] = {
      {9, SampleDictionary::Address},   {12, SampleDictionary::Address},    {13, std::nullopt},
      {18, SampleDictionary::Address},  {19, std::nullopt},                 {23, SampleDictionary::LastName},
      {24, SampleDictionary::LastName}, {26, SampleDictionary::FirstName},  {27, SampleDictionary::FirstName},
      {33, SampleDictionary::Nationality}, {46, SampleDictionary::Bank},    {51, SampleDictionary::Bank},
      {52, SampleDictionary::University},  {58, SampleDictionary::Industry}, {59, SampleDictionary::Occupation},
      {66, std::nullopt},               {69, SampleDictionary::Card},       {70, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.createType);
    EXPECT_EQ(RowRecords::dictionaryOf(c.createType), c.dictionary);
  }
}

TEST(RowRecords, AnEmptyListFailsNamingItsFile) {
  SampleDictionaries lists;
  RandomSource random(1);
  RowRecords records(lists, random, kDecember2026);
  try {
    records.valueFor(47, 8, false);
    FAIL() << "a bank column without a bank list must fail";
  } catch (const HostError& e) {
    EXPECT_EQ(e.description(), "サンプルファイル「BANK.CSV」のデータがありません。");
  }
  EXPECT_EQ(records.valueFor(67, 8, false).has_value(), true);  // cards need no file
  // Sheet rows start at 1.
  EXPECT_THROW(records.recordForRow(SampleDictionary::Card, 0), HostError);
}

// The same seed makes the same sheet in every later version: these rows are a promise.
TEST(RowRecords, ASeedGivesTheSameRows) {
  testing::TempFolder folder("rows");
  SampleDictionaries lists = testing::loadSmallSampleFiles(folder);
  auto makeSheet = [&](uint64_t seed) {
    RandomSource random(seed);
    RowRecords records(lists, random, kDecember2026);
    std::vector<std::string> cells;
    for (int type : {23, 24, 11, 9, 47, 50, 68, 69}) {
      for (int row = 8; row < 11; ++row) cells.push_back(*records.valueFor(type, row, true));
    }
    return cells;
  };
  std::vector<std::string> sheet = makeSheet(42);
  EXPECT_EQ(sheet, makeSheet(42));
  EXPECT_NE(sheet, makeSheet(43));
  EXPECT_EQ(std::vector<std::string>(sheet.begin(), sheet.begin() + 3),
            (std::vector<std::string>{"高橋 大翔", "鈴木 大翔", "高橋 大翔"}));
  EXPECT_EQ(std::vector<std::string>(sheet.begin() + 18, sheet.end()),
            (std::vector<std::string>{"4833917217387950", "4556528365875715", "3535141564765857", "05/2033",
                                        "12/2028", "07/2032"}));
}

}  // namespace
}  // namespace tabrix
