/*
 * Turns grid inputs that the generators could not honour into a refusal message, or none when they
 * are fine. checkGeneratorInputs sends serial types to checkSerial, age, height and weight to
 * checkPersonal, and address ranges to readAddressRange. Every other type passes without a check
 * here.
 */
#include "dummydata/generator_checks.h"

#include <cstdlib>

#include "dummydata/catalogue.h"
#include "dummydata/contact_inputs.h"
#include "dummydata/value_text.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// "[3行目,桁数列]": the row and the grid column a message is about.
std::string place(int32_t row, size_t header) {
  // Builds the message prefix from the 1-based grid row and a header name taken from
  // catalogue::kGridHeaders by index.
  return "[" + std::to_string(row) + "行目," + std::string(catalogue::kGridHeaders[header]) + "列]";
}
constexpr size_t kValueHeader = 2;
constexpr size_t kBitsHeader = 3;

std::optional<std::string> checkSerial(int32_t row, std::string_view value, std::string_view bits,
                                       std::string_view interval, int64_t count) {
  // Unreadable digits or interval are left to other checks, so this only compares numbers that
  // could be read.
  const auto digits = readNumber(bits);
  const auto step = readNumber(interval);
  if (!digits || !step) return std::nullopt;  // the other checks speak about these
  // Example: value "AB" with digits 5 gives a prefix of 2 and room for 3 digits. With interval 1
  // and count 100, the last number is 100, which fits in 3. With count 1000, the last number is
  // 1000, which needs 4, so the row is refused.
  const auto width = static_cast<int64_t>(roundHalfEven(*digits));
  const auto prefix = static_cast<int64_t>(utf8Length(value));
  if (prefix >= width)
    return place(row, kBitsHeader) + "に値の文字数（" + std::to_string(prefix) + "）より大きい数値を入力してください。";
  const int64_t room = width - prefix;
  const auto stride = static_cast<int64_t>(roundHalfEven(*step));
  // The count is capped at 2^31 before it is multiplied by the stride.
  const int64_t last = std::min<int64_t>(count, int64_t{1} << 31) * stride;
  if (static_cast<int64_t>(zeroPadded(last, static_cast<int>(room)).size()) > room)
    return place(row, kBitsHeader) + "に入力した桁数では" + std::to_string(count) + "件分の連番が入りません。" +
           "桁数を大きくするか、値を短くしてください。";
  return std::nullopt;
}

std::optional<std::string> checkPersonal(int32_t row, CreateTypes type, std::string_view value) {
  PersonalRange range;
  // Each range problem maps to its own message about the value column.
  switch (readPersonalRange(type, value, range)) {
    case RangeProblem::None:
      return std::nullopt;
    case RangeProblem::Form:
      return place(row, kValueHeader) + "に「最小値」または「最小値,最大値」のように数値を入力してください。";
    case RangeProblem::Order:
      return place(row, kValueHeader) + "に最大値以下の最小値を入力してください。";
    case RangeProblem::AboveDefault:
      return place(row, kValueHeader) + "に" + std::to_string(usualUpperBound(type)) +
             "以下の数値を入力するか、「最小値,最大値」のように入力してください。";
    case RangeProblem::TooLarge:
      return place(row, kValueHeader) + "に入力した数値が大きすぎます。";
  }
  // Reached only when readPersonalRange returns a value outside the listed cases.
  return std::nullopt;
}

}  // namespace

std::optional<std::string> checkGeneratorInputs(int32_t row, CreateTypes type, std::string_view value,
                                                std::string_view bits, std::string_view interval, int64_t count) {
  switch (type) {
    case CreateTypes::STRING_SERIAL_NUMBER:
    case CreateTypes::STRING_DOUBLEBYTE_SERIAL_NUMBER:
      return checkSerial(row, value, bits, interval, count);
    case CreateTypes::AGE:
    case CreateTypes::PERSONAL_HEIGHT:
    case CreateTypes::PERSONAL_WEIGHT:
      return checkPersonal(row, type, value);
    case CreateTypes::IP_ADDRESS:
      if (readAddressRange(value)) return std::nullopt;
      // The address message names no grid row.
      return std::string(kAddressRangeMessage);
    default:
      return std::nullopt;
  }
}

}  // namespace tabrix
