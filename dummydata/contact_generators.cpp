// Composed values: e-mail and web addresses, telephone numbers, personal attributes and IPv4
// addresses.

#include <array>
#include <cstdint>

#include "dummydata/alphabets.h"
#include "dummydata/catalogue.h"
#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/contact_inputs.h"
#include "dummydata/digits_input.h"
#include "dummydata/value_text.h"

namespace tabrix {

namespace {

using Pool = alphabets::Pool;

Pool join(std::initializer_list<std::string_view> parts) {
  Pool pool;
  for (std::string_view part : parts)
    for (std::string& c : splitCharacters(part)) pool.push_back(std::move(c));
  return pool;
}

// The letters alphabet in lower case: each lower-case letter twice, so uniform over 26.
constexpr std::string_view kLowerLetters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";

const Pool& lowerLetters() {
  static const Pool pool = join({kLowerLetters});
  return pool;
}
const Pool& mailMiddle() {
  static const Pool pool = join({kLowerLetters, "0123456789", "__-"});
  return pool;
}
const Pool& mailLast() {
  static const Pool pool = join({kLowerLetters, "0123456789"});
  return pool;
}
const Pool& hostMiddle() {
  static const Pool pool = join({kLowerLetters, "-", "0123456789"});
  return pool;
}
const Pool& nonZeroDigits() {
  static const Pool pool = join({"123456789"});
  return pool;
}

constexpr std::array<std::string_view, 3> kMobilePrefixes = {"070", "080", "090"};
constexpr std::array<std::string_view, 21> kSexes = {"男", "女", "男", "女", "男", "女", "男", "女", "男", "女", "男",
                                                     "女", "男", "女", "男", "女", "男", "女", "男", "女", "－"};
constexpr std::array<std::string_view, 10> kBloodTypes = {"A", "A", "A", "A", "B", "B", "O", "O", "O", "AB"};
constexpr std::array<std::string_view, 11> kMaritalStates = {"既婚", "既婚", "既婚", "既婚", "既婚", "既婚",
                                                             "既婚", "既婚", "未婚", "未婚", "-"};

}  // namespace

void ClsDataDefinationDict::GenerateEmail(const std::string&, const std::string&, const std::string&,
                                          Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                          int32_t outputCol, bool) {
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    std::string value = GetRandomString(1, lowerLetters());
    value += GetRandomLessEqualString(7, mailMiddle());
    value += GetRandomString(1, mailLast());
    value += '@';
    value += GetRandomStringInArray(catalogue::kMailDomains);
    cell = std::move(value);
  });
}

void ClsDataDefinationDict::GenerateURL(const std::string&, const std::string&, const std::string&,
                                        Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                        int32_t outputCol, bool) {
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    std::string value = "http://www.";
    value += GetRandomLessEqualString(5, lowerLetters());
    value += GetRandomLessEqualString(4, hostMiddle());
    value += GetRandomString(2, lowerLetters());
    value += GetRandomStringInArray(catalogue::kUrlSuffixes);
    cell = std::move(value);
  });
}

void ClsDataDefinationDict::GenerateMobile(const std::string&, const std::string&, const std::string&,
                                           Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                           int32_t outputCol, bool) {
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    std::string value(GetRandomStringInArray(kMobilePrefixes));
    value += '-';
    value += GetRandomString(4, alphabets::digits());
    value += '-';
    value += GetRandomString(4, alphabets::digits());
    cell = std::move(value);
  });
}

void ClsDataDefinationDict::GenerateTelephone(const std::string&, const std::string&, const std::string&,
                                              Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                              int32_t outputCol, bool) {
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    // Always ten digits: a two-character area code takes a four-digit exchange.
    std::string value = "0" + GetRandomLessEqualString(2, nonZeroDigits());
    const int exchangeDigits = value.size() == 2 ? 4 : 3;
    value += '-';
    value += GetRandomString(exchangeDigits, nonZeroDigits());
    value += '-';
    value += GetRandomString(4, alphabets::digits());
    cell = std::move(value);
  });
}

#define TABRIX_PICK_GENERATOR(name, list)                                                                            \
  void ClsDataDefinationDict::name(const std::string&, const std::string&, const std::string&,                       \
                                   Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol, \
                                   bool) {                                                                           \
    fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow,                                   \
               [&](int32_t, CellValue& cell) { cell = std::string(GetRandomStringInArray(list)); });                 \
  }
TABRIX_PICK_GENERATOR(GenerateSex, kSexes)
TABRIX_PICK_GENERATOR(GenerateBlood, kBloodTypes)
TABRIX_PICK_GENERATOR(GenerateMarrige, kMaritalStates)
#undef TABRIX_PICK_GENERATOR

void ClsDataDefinationDict::GenerateAge(const std::string& inputValue, const std::string&, const std::string&,
                                        Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                        int32_t outputCol, bool) {
  const auto range = personalRange(CreateTypes::AGE, inputValue);
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    if (range) cell = static_cast<double>(GetRandomIntegerBetweenMinAndMax(range->low, range->high));
  });
}

void ClsDataDefinationDict::generateTenths(int16_t createType, const std::string& inputValue, Worksheet& sheet,
                                           int32_t rowStart, int32_t rowEnd, int32_t outputCol) {
  const auto range = personalRange(static_cast<CreateTypes>(createType), inputValue);
  fillColumn(sheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    if (range) cell = GetRandomIntegerBetweenMinAndMax(range->low, range->high) / 10.0;
  });
}

void ClsDataDefinationDict::GenerateHeight(const std::string& inputValue, const std::string&, const std::string&,
                                           Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                           int32_t outputCol, bool) {
  generateTenths(static_cast<int16_t>(CreateTypes::PERSONAL_HEIGHT), inputValue, currentWorksheet, rowStart, rowEnd,
                 outputCol);
}

void ClsDataDefinationDict::GenerateWeight(const std::string& inputValue, const std::string&, const std::string&,
                                           Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                           int32_t outputCol, bool) {
  generateTenths(static_cast<int16_t>(CreateTypes::PERSONAL_WEIGHT), inputValue, currentWorksheet, rowStart, rowEnd,
                 outputCol);
}

void ClsDataDefinationDict::GenerateIPAddress(const std::string& inputValue, const std::string&, const std::string&,
                                              Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                              int32_t outputCol, bool) {
  const auto range = readAddressRange(inputValue);
  if (!range) throw host_errors::invalidArgument(kAddressRangeMessage);
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    // One draw over the whole range: every address between the two is equally likely, and
    // none outside it occurs.
    cell = formatAddress(static_cast<uint32_t>(random().between(range->low, range->high)));
  });
}

}  // namespace tabrix
