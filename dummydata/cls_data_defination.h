#pragma once

#include <cstdint>
#include <string>

namespace tabrix {

// Whether a grid input (値, 桁数, 間隔) is used by a create type; the value is the grid cell's state.
enum class InputPattern : int16_t { Unavalible = 0, Editable = 1, Required = 2 };

// Grid cell colours of the input patterns, as host colour values (blue-green-red order).
inline constexpr int32_t kRequiredCellColour = 12632319;    // C0C0FF: light red
inline constexpr int32_t kEditableCellColour = 16777215;    // white
inline constexpr int32_t kUnavalibleCellColour = 14737632;  // E0E0E0: light grey

// The create types, numbered as users and saved grids know them.
enum class CreateTypes : int16_t {
  SERIAL_NUMBER = 1,
  RANDOM_NUMBER = 2,
  FROM_LIST_OF_VALUES = 3,
  STRING_SERIAL_NUMBER = 4,
  ALPHANUMERIC_MIXED = 5,
  DATES = 6,
  TIMES = 7,
  TIMESTAMPS = 8,
  ZIP_CODE = 9,
  STATES = 10,
  Addresses = 11,
  ADDRESSES_HURIGANA = 12,
  COMPANY_NAME = 13,
  CITIS = 14,
  TOWNS = 15,
  STATIONS = 16,
  STATIONS_HURIGANA = 17,
  STATIONS_LINENAME = 18,
  EMAILS = 19,
  URLS = 20,
  MOBILE = 21,
  TELEPHONE = 22,
  FULL_NAME = 23,
  Hurigana = 24,
  ONLY_LAST_NAME = 25,
  ONLY_FIRST_NAME = 26,
  Sex = 27,
  AGE = 28,
  BLOOD_TYPE = 29,
  MARRIAGE = 30,
  Nationality = 31,
  NATIONALITY_EN = 32,
  NATIONALITY_EN_ABBR = 33,
  FIXED_VALUE = 34,
  STRING_DOUBLEBYTE_SERIAL_NUMBER = 35,
  BYTE_KANJI_CHARACTERS = 36,
  HIRAGANA = 37,
  FULLWIDTH_KATAKANA = 38,
  katakana = 39,
  LETTERS = 40,
  FULLWIDTH_ALPHANUMERIC = 41,
  FULLWIDTH_NUMBERS = 42,
  FULLWIDTH_LETTERS = 43,
  ALL_SEMIMIXED = 44,
  SPECIAL_CHARS = 45,
  BANK_CODE = 46,
  BANK_NAME = 47,
  BANK_KATAKANA = 48,
  BRANCH_CODE = 49,
  BRANCH_NAME = 50,
  BRANCH_KATAKANA = 51,
  UNIVERSITY_NAME = 52,
  INDUSTRY_DIVISION1 = 53,
  INDUSTRY_DIVISION_NAME1 = 54,
  INDUSTRY_DIVISION2 = 55,
  INDUSTRY_DIVISION_NAME2 = 56,
  INDUSTRY_DIVISION3 = 57,
  INDUSTRY_DIVISION_NAME3 = 58,
  OCCUPATION_DIVISION1 = 59,
  OCCUPATION_DIVISION_NAME1 = 60,
  OCCUPATION_DIVISION2 = 61,
  OCCUPATION_DIVISION_NAME2 = 62,
  OCCUPATION_DIVISION3 = 63,
  OCCUPATION_DIVISION_NAME3 = 64,
  PERSONAL_HEIGHT = 65,
  PERSONAL_WEIGHT = 66,
  CREDIT_CARD_COMPANY = 67,
  CREDIT_CARD_NO = 68,
  CREDIT_CARD_DUE_DATE = 69,
  IP_ADDRESS = 70,
};

inline constexpr int16_t kCreateTypeCount = 70;

// The entries of the interval drop-down; each number is the entry's place in intervalChoices
// and the pattern that recognises it in intervalPatterns.
enum class GRID_COMBO_INTERVAL_INDEX : int16_t {
  ADD_NUM = 1,
  ADD_DAYS = 2,
  ADD_MONTHS = 3,
  ADD_YEARS = 4,
  ADD_HOURS = 5,
  ADD_MINUTES = 6,
  ADD_SECONDS = 7,
  ADD_LESSTHANDAYS = 8,
  ADD_LESSTHANMONTHS = 9,
  ADD_LESSTHANYEARS = 10,
  ADD_LESSTHANHOURS = 11,
  ADD_LESSTHANMINUTES = 12,
  ADD_LESSTHANSECONDS = 13,
};

// The forms of a digits text; each number is its pattern's place in bitsPatterns.
enum class GRID_COMBO_BITS_INDEX : int16_t {
  INTEGER_BITS = 1,
  DECIMAL_BITS = 2,
  LESSTHAN_BITS = 3,
  LESSOREQUAL_BITS = 4,
  IP_ADDRESS_BITS = 5,
};

// One create type as the make-data grid shows it. Catalogue records leave the per-column
// settings (Column, CreateValue, bits) empty and Interval at 1.
class ClsDataDefination {
 public:
  void Initiate(std::string column, int16_t createType, std::string createValue, std::string bits, int16_t interval,
                std::string description, InputPattern valueInputPattern, InputPattern bitsInputPattern,
                InputPattern intervalInputPattern, std::string remark);

  const std::string& Column() const { return column_; }
  void setColumn(std::string v) { column_ = std::move(v); }
  int16_t createType() const { return createType_; }
  void setCreateType(int16_t v) { createType_ = v; }
  const std::string& CreateValue() const { return createValue_; }
  void setCreateValue(std::string v) { createValue_ = std::move(v); }
  // The digits are kept as typed; read as a number they are a 16-bit integer (overflow and
  // type-mismatch failures as the host reports them).
  const std::string& bitsText() const { return bits_; }
  int16_t bits() const;
  void setBits(int16_t v) { bits_ = std::to_string(v); }
  int16_t Interval() const { return interval_; }
  void setInterval(int16_t v) { interval_ = v; }
  const std::string& Description() const { return description_; }
  void setDescription(std::string v) { description_ = std::move(v); }
  InputPattern ValueInputPattern() const { return valueInputPattern_; }
  void setValueInputPattern(InputPattern v) { valueInputPattern_ = v; }
  InputPattern BitsInputPattern() const { return bitsInputPattern_; }
  void setBitsInputPattern(InputPattern v) { bitsInputPattern_ = v; }
  InputPattern IntervalInputPattern() const { return intervalInputPattern_; }
  void setIntervalInputPattern(InputPattern v) { intervalInputPattern_ = v; }
  const std::string& Remark() const { return remark_; }
  void setRemark(std::string v) { remark_ = std::move(v); }

 private:
  std::string column_;
  int16_t createType_ = 0;
  std::string createValue_;
  std::string bits_;
  int16_t interval_ = 1;
  std::string description_;
  InputPattern valueInputPattern_ = InputPattern::Unavalible;
  InputPattern bitsInputPattern_ = InputPattern::Unavalible;
  InputPattern intervalInputPattern_ = InputPattern::Unavalible;
  std::string remark_;
};

}  // namespace tabrix
