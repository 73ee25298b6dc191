/*
 * Each field of a definition record is set from Initiate's arguments, moving the texts in, and the
 * stored digits text is read back as a 16-bit number through toInt16.
 */
#include "dummydata/cls_data_defination.h"

#include "dummydata/value_text.h"

namespace tabrix {

void ClsDataDefination::Initiate(std::string column, int16_t createType, std::string createValue, std::string bits,
                                 int16_t interval, std::string description, InputPattern valueInputPattern,
                                 InputPattern bitsInputPattern, InputPattern intervalInputPattern, std::string remark) {
  column_ = std::move(column);
  createType_ = createType;
  createValue_ = std::move(createValue);
  bits_ = std::move(bits);
  interval_ = interval;
  description_ = std::move(description);
  valueInputPattern_ = valueInputPattern;
  bitsInputPattern_ = bitsInputPattern;
  intervalInputPattern_ = intervalInputPattern;
  remark_ = std::move(remark);
}

// The digits are kept only as text, so this conversion runs again on every call rather than once
// at setBits or Initiate.
int16_t ClsDataDefination::bits() const { return toInt16(bits_); }

}  // namespace tabrix
