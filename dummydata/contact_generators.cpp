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

// Concatenates the parts in the order given and builds one pool from the joined text.
Pool join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return Pool(text);
}

// The letters alphabet in lower case: each lower-case letter twice, so uniform over 26.
constexpr std::string_view kLowerLetters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";

// Each pool is built once, on the first call, and the same object is returned to every later call;
// C++ initialises a function-local static only once, even when first calls happen at the same
// time.
const Pool& lowerLetters() {
  static const Pool pool = join({kLowerLetters});
  return pool;
}
const Pool& mailMiddle() {
  // The joined text holds the 52 letter characters, ten digits and three symbols, with the
  // underscore appearing twice. Only this middle pool contains the underscore or hyphen.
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

// One prefix is picked for each mobile number, so numbers read as 070-, 080- or 090- followed by
// two groups of four digits.
constexpr std::array<std::string_view, 3> kMobilePrefixes = {"070", "080", "090"};
// The list has 21 entries: ten 男, ten 女 and one dash. With a uniform pick over the entries, each
// sex appears 10 times in 21 and the dash once in 21.
constexpr std::array<std::string_view, 21> kSexes = {"男", "女", "男", "女", "男", "女", "男", "女", "男", "女", "男",
                                                     "女", "男", "女", "男", "女", "男", "女", "男", "女", "－"};
// With a uniform pick, A comes out 4 in 10, O 3 in 10, B 2 in 10 and AB 1 in 10.
constexpr std::array<std::string_view, 10> kBloodTypes = {"A", "A", "A", "A", "B", "B", "O", "O", "O", "AB"};
// With a uniform pick, 既婚 comes out 8 in 11, 未婚 2 in 11 and the dash 1 in 11.
constexpr std::array<std::string_view, 11> kMaritalStates = {"既婚", "既婚", "既婚", "既婚", "既婚", "既婚",
                                                             "既婚", "既婚", "未婚", "未婚", "-"};

}  // namespace

void ClsDataDefinationDict::GenerateEmail(const std::string&, const std::string&, const std::string&,
                                          Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                          int32_t outputCol, bool) {
  // The first character comes only from letters and the last only from letters or digits. The
  // underscore and hyphen of the middle pool therefore never open or close the part before '@'.
  const Pool& first = lowerLetters();
  const Pool& middle = mailMiddle();
  const Pool& last = mailLast();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    std::string& value = cell.emplace<std::string>();
    appendRandomString(value, 1, first);
    appendRandomLessEqualString(value, 7, middle);
    appendRandomString(value, 1, last);
    value += '@';
    value += GetRandomStringInArray(catalogue::kMailDomains);
  });
}

void ClsDataDefinationDict::GenerateURL(const std::string&, const std::string&, const std::string&,
                                        Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                        int32_t outputCol, bool) {
  const Pool& letters = lowerLetters();
  const Pool& middle = hostMiddle();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    std::string& value = cell.emplace<std::string>("http://www.");
    appendRandomLessEqualString(value, 5, letters);
    appendRandomLessEqualString(value, 4, middle);
    appendRandomString(value, 2, letters);
    value += GetRandomStringInArray(catalogue::kUrlSuffixes);
  });
}

void ClsDataDefinationDict::GenerateMobile(const std::string&, const std::string&, const std::string&,
                                           Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                           int32_t outputCol, bool) {
  const Pool& digits = alphabets::digits();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    // Example: "090" plus "-1234-5678" gives 090-1234-5678.
    std::string& value = cell.emplace<std::string>(GetRandomStringInArray(kMobilePrefixes));
    value += '-';
    appendRandomString(value, 4, digits);
    value += '-';
    appendRandomString(value, 4, digits);
  });
}

void ClsDataDefinationDict::GenerateTelephone(const std::string&, const std::string&, const std::string&,
                                              Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                              int32_t outputCol, bool) {
  const Pool& digits = alphabets::digits();
  const Pool& areaDigits = nonZeroDigits();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    // Always ten digits: a two-character area code takes a four-digit exchange.
    std::string& value = cell.emplace<std::string>("0");
    appendRandomLessEqualString(value, 2, areaDigits);
    // The size tells how many area digits were drawn. Example: "03" has size 2, takes four
    // exchange digits and gives 03-1234-5678. "045" takes three and gives 045-123-4567. Both have
    // ten digits. Exchange digits come from the non-zero pool, so the exchange never starts with
    // 0.
    const int exchangeDigits = value.size() == 2 ? 4 : 3;
    value += '-';
    appendRandomString(value, exchangeDigits, areaDigits);
    value += '-';
    appendRandomString(value, 4, digits);
  });
}

// Defines one generator method per list. Each row gets one pick from the list, copied into a
// std::string cell.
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
  // The 値 text is read once, before any row. When it gives no range, the callback assigns nothing
  // to the cell. Ages are written as doubles.
  const auto range = personalRange(CreateTypes::AGE, inputValue);
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    if (range) cell = static_cast<double>(GetRandomIntegerBetweenMinAndMax(range->low, range->high));
  });
}

// The range is in tenths. An integer is drawn and divided by ten, so a draw of 1723 for a height
// is written as 172.3.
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
  // A bad range throws before fillColumn is called, so no row of the column is written.
  const auto range = readAddressRange(inputValue);
  if (!range) throw host_errors::invalidArgument(kAddressRangeMessage);
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    // One draw over the whole range: every address between the two is equally likely, and
    // none outside it occurs.
    cell = formatAddress(static_cast<uint32_t>(random().between(range->low, range->high)));
  });
}

}  // namespace tabrix
