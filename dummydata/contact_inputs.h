#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dummydata/cls_data_defination.h"

namespace tabrix {

// The range an age, height or weight is drawn from, in the generator's units (years; tenths of
// a centimetre or kilogram).
struct PersonalRange {
  int16_t low = 0;
  int16_t high = 0;
};

// Why a 値 text gives no range.
enum class RangeProblem {
  None,
  Form,          // neither "N" nor "N,M"
  Order,         // N above M
  AboveDefault,  // a single N above the usual upper bound (100 years, 189 cm, 80 kg)
  TooLarge,      // a number beyond what the generator can count
};

// The range of type 28, 65 or 66 for a 値 text: empty gives the usual range (1 to 100 years,
// 145.0 to 189.0 cm, 38.0 to 80.0 kg), "N" the range from N to the usual upper bound, "N,M"
// the range from N to M.
RangeProblem readPersonalRange(CreateTypes type, std::string_view value, PersonalRange& range);
std::optional<PersonalRange> personalRange(CreateTypes type, std::string_view value);
// The usual upper bound of the type, in the units a user types.
int usualUpperBound(CreateTypes type);

// An IPv4 range as two 32-bit addresses, both included.
struct AddressRange {
  uint32_t low = 0;
  uint32_t high = 0;
};

// Two dotted quads joined by a comma, every part 0 to 255 and the first not above the second;
// an empty text gives 192.168.0.0 to 192.168.255.255.
std::optional<AddressRange> readAddressRange(std::string_view value);
std::string formatAddress(uint32_t address);

inline constexpr const char* kAddressRangeMessage =
    "入力したIP範囲は正しくありません。192.168.0.1,192.168.255.255のように入力してください。";

}  // namespace tabrix
