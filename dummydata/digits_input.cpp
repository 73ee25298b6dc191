/*
 * Splits a digits text into its form and numbers. The form comes from the index of the bits
 * pattern that matches the raw text. The numbers are then taken from the trimmed text at the
 * separator that form uses: "5,2" gives n 5 and m 2, "<10" and "<=10" give n 10. The IP-address
 * form and any form no case handles leave n and m at 0.
 */
#include "dummydata/digits_input.h"

#include "dummydata/cls_data_defination.h"
#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/value_text.h"

namespace tabrix {

DigitsInput readDigitsInput(std::string_view outputBits) {
  DigitsInput digits;
  digits.form = ClsDataDefinationDict::GetRegexIndex(ClsDataDefinationDict::bitsPatterns(), outputBits);
  const std::string_view text = trimWhiteSpace(outputBits);
  switch (static_cast<GRID_COMBO_BITS_INDEX>(digits.form)) {
    case GRID_COMBO_BITS_INDEX::INTEGER_BITS:
      digits.n = toInt16(text);
      break;
    case GRID_COMBO_BITS_INDEX::DECIMAL_BITS: {
      const size_t comma = text.find(',');
      digits.n = toInt16(text.substr(0, comma));
      digits.m = toInt16(text.substr(comma + 1));
      break;
    }
    case GRID_COMBO_BITS_INDEX::LESSTHAN_BITS:
      digits.n = toInt16(text.substr(text.find('<') + 1));
      break;
    case GRID_COMBO_BITS_INDEX::LESSOREQUAL_BITS:
      digits.n = toInt16(text.substr(text.find('=') + 1));
      break;
    case GRID_COMBO_BITS_INDEX::IP_ADDRESS_BITS:
      break;
  }
  return digits;
}

}  // namespace tabrix
