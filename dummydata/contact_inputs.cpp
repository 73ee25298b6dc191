/*
 * Turns the 値 text of an age, height, weight or IP-address column into the numeric range its
 * generator draws from, and turns drawn addresses back into dotted text. A personal range is read
 * by matching the text against the shared bits patterns, parsing its digits by hand and scaling
 * typed units into generator units. usual supplies each type's defaults and scale. A failure comes
 * back as a RangeProblem, or as nullopt from the optional-returning functions.
 */
#include "dummydata/contact_inputs.h"

#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/digits_input.h"
#include "dummydata/value_text.h"

namespace tabrix {

namespace {

struct Usual {
  int low;  // in the generator's units
  int high;
  int scale;  // generator units per typed unit
};

// Heights and weights are kept in tenths, so 1450 to 1890 means 145.0 to 189.0 cm. Every other
// type falls to the age default of 1 to 100 with a scale of 1.
Usual usual(CreateTypes type) {
  switch (type) {
    case CreateTypes::PERSONAL_HEIGHT:
      return {1450, 1890, 10};
    case CreateTypes::PERSONAL_WEIGHT:
      return {380, 800, 10};
    default:
      return {1, 100, 1};
  }
}

// A run of ASCII digits as a number, or -1 when it is longer than any count here needs.
int64_t digitsValue(std::string_view digits) {
  digits = trimWhiteSpace(digits);
  // Nine digits at most keep the value below 10^9. Multiplying by a scale of 10 then cannot
  // overflow, and the 32766 check that follows still rejects such a value.
  if (digits.empty() || digits.size() > 9) return -1;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

int usualUpperBound(CreateTypes type) {
  const Usual u = usual(type);
  // Example: for height, 1890 / 10 gives 189, the bound in centimetres.
  return u.high / u.scale;
}

RangeProblem readPersonalRange(CreateTypes type, std::string_view value, PersonalRange& range) {
  const Usual u = usual(type);
  const std::string_view text = trimWhiteSpace(value);
  if (text.empty()) {
    range = {static_cast<int16_t>(u.low), static_cast<int16_t>(u.high)};
    return RangeProblem::None;
  }
  const int16_t form = ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::bitsPatterns(), text);
  int64_t low = 0;
  int64_t high = u.high;
  if (form == static_cast<int16_t>(GRID_COMBO_BITS_INDEX::INTEGER_BITS)) {
    low = digitsValue(text);
    if (low < 0) return RangeProblem::TooLarge;
    // Example for height: "170" gives 1700, which is within 1890, so the range is 1700 to 1890.
    // "200" gives 2000, which is above 1890 and returns AboveDefault.
    low *= u.scale;
    if (low > u.high) return RangeProblem::AboveDefault;
  } else if (form == static_cast<int16_t>(GRID_COMBO_BITS_INDEX::DECIMAL_BITS)) {
    // This form is "N,M", so the text is split at the comma. For height, "150,160" gives 1500 to
    // 1600.
    const size_t comma = text.find(',');
    low = digitsValue(text.substr(0, comma));
    high = digitsValue(text.substr(comma + 1));
    if (low < 0 || high < 0) return RangeProblem::TooLarge;
    low *= u.scale;
    high *= u.scale;
    if (low > high) return RangeProblem::Order;
  } else {
    return RangeProblem::Form;
  }
  // The draw counts in 16 bits, one more than the width included.
  if (high > 32766) return RangeProblem::TooLarge;
  range = {static_cast<int16_t>(low), static_cast<int16_t>(high)};
  return RangeProblem::None;
}

std::optional<PersonalRange> personalRange(CreateTypes type, std::string_view value) {
  PersonalRange range;
  if (readPersonalRange(type, value, range) != RangeProblem::None) return std::nullopt;
  return range;
}

std::optional<AddressRange> readAddressRange(std::string_view value) {
  const std::string_view text = trimWhiteSpace(value);
  if (text.empty()) return AddressRange{0xC0A80000u, 0xC0A8FFFFu};
  if (ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::bitsPatterns(), text) !=
      static_cast<int16_t>(GRID_COMBO_BITS_INDEX::IP_ADDRESS_BITS))
    return std::nullopt;
  uint32_t addresses[2] = {0, 0};
  size_t start = 0;
  for (int a = 0; a < 2; ++a) {
    for (int part = 0; part < 4; ++part) {
      const size_t end = text.find_first_of(part < 3 ? "." : ",", start);
      const int64_t number = digitsValue(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (number < 0 || number > 255) return std::nullopt;
      addresses[a] = (addresses[a] << 8) | static_cast<uint32_t>(number);
      start = end == std::string_view::npos ? text.size() : end + 1;
    }
  }
  // A reversed pair is rejected rather than swapped.
  if (addresses[0] > addresses[1]) return std::nullopt;
  return AddressRange{addresses[0], addresses[1]};
}

std::string formatAddress(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace tabrix
