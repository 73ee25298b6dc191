/*
 * Turns database field values, held as the variant DbValue, into cell contents. plainText gives
 * each variant alternative its common text form. tableCellValue chooses, by column rule, among
 * plain text, hex digits, decoded bytes and the forms of bit columns, cutting to a maximum length
 * and keeping leading apostrophes through exactText. uncutCharacters measures the same text before
 * the cut, so a caller can tell whether a value was shortened. resultCellValue is a separate path
 * for result sheets that keeps numbers and flags typed.
 */
#include "sheets/cell_text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/text_encoding.h"

namespace tabrix {

namespace {

std::string cutText(std::string text, int32_t maxLength) {
  // A text no longer in bytes than the limit is within it in characters as well.
  if (maxLength < 0 || text.size() <= static_cast<size_t>(maxLength)) return text;
  return utf8Left(text, static_cast<size_t>(maxLength));
}

std::string numberText(double number) {
  char buffer[32];
  // to_chars without a format gives the shortest text that reads back to the same double: 0.1
  // gives "0.1", 1e20 gives "1e+20". Any such text fits in 32 bytes.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

std::string plainText(const DbValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return numberText(number); }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(const Bytes& bytes) const {
      return decodeExternalText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // SybaseBit upper-cases this text before comparing it with "TRUE" and "FALSE".
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
  };
  return std::visit(Visitor{}, value);
}

// Each byte becomes two upper-case digits, high half first: 0x3A gives "3A".
std::string hexDigits(const DbValue& value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  if (const auto* bytes = std::get_if<Bytes>(&value)) {
    hex.reserve(bytes->size() * 2);
    for (uint8_t byte : *bytes) {
      hex.push_back(kDigits[byte >> 4]);
      hex.push_back(kDigits[byte & 0x0F]);
    }
  } else {
    // A driver that hands binary data over as text: its characters' bytes.
    for (unsigned char ch : plainText(value)) {
      hex.push_back(kDigits[ch >> 4]);
      hex.push_back(kDigits[ch & 0x0F]);
    }
  }
  return hex;
}

// A BIT value as the unsigned number its bits make: the driver hands a single bit over as a flag,
// wider ones as their bytes, most significant first. Anything else (a number, or a text a driver
// made of it) is left to show as it came.
std::optional<std::string> bitNumber(const DbValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return std::string(*flag ? "1" : "0");
  const auto* bytes = std::get_if<Bytes>(&value);
  // More than eight bytes do not fit in 64 bits and are left as they came. Bytes {0x01, 0x02} give
  // 258, and no bytes give "0".
  if (!bytes || bytes->size() > 8) return std::nullopt;
  uint64_t bits = 0;
  for (uint8_t byte : *bytes) bits = (bits << 8) | byte;
  return std::to_string(bits);
}

}  // namespace

std::string toCellText(const DbValue& value, int32_t maxLength) { return cutText(plainText(value), maxLength); }

std::string padZeros(const std::string& text, int32_t width, std::string_view side) {
  const auto length = static_cast<int32_t>(utf8Length(text));
  // Width counts characters. A text already that wide or wider comes back unchanged. Any side
  // other than "LEFT" pads on the right: "42" at width 5 on the left gives "00042".
  if (length >= width) return text;
  const std::string zeros(static_cast<size_t>(width - length), '0');
  return side == "LEFT" ? zeros + text : text + zeros;
}

std::string bytesToText(const DbValue& value, int32_t maxLength) {
  if (isNull(value)) return {};
  return cutText(plainText(value), maxLength);
}

std::string bytesToHexLiteral(const DbValue& value, int32_t maxLength) {
  if (isNull(value)) return {};
  // Only the digits are cut, so maxLength 4 on bytes AB CD EF gives "0xABCD".
  return "0x" + cutText(hexDigits(value), maxLength);
}

CellValue exactText(std::string text) {
  // "'abc" becomes "''abc". An empty text or any other first character is left alone.
  if (!text.empty() && text.front() == '\'') text.insert(text.begin(), '\'');
  return CellValue(std::move(text));
}

CellValue tableCellValue(CellRule rule, const DbValue& value, int adoType, int32_t zerofillWidth, int32_t maxLength) {
  switch (rule) {
    case CellRule::Text: return exactText(toCellText(value, maxLength));
    case CellRule::RawHex:
      // Hex digits are neither cut nor passed through exactText.
      if (isNull(value)) return {};
      return CellValue(hexDigits(value));
    case CellRule::BytesText: return exactText(bytesToText(value, maxLength));
    case CellRule::HexLiteral: return CellValue(bytesToHexLiteral(value, maxLength));
    // Gives an empty text cell, whatever the value.
    case CellRule::Empty: return CellValue(std::string());
    case CellRule::Db2Binary:
      // Only the binary ADO type has its bytes decoded as text. Other types take the plain text
      // form.
      if (adoType == ado_type::kBinary) return exactText(bytesToText(value, maxLength));
      return exactText(toCellText(value, maxLength));
    case CellRule::Zerofill: {
      std::string text = toCellText(value, maxLength);
      // A null or empty value stays empty rather than turning into zeros.
      if (text.empty()) return CellValue(std::move(text));
      return exactText(padZeros(text, zerofillWidth, "LEFT"));
    }
    case CellRule::SybaseBit: {
      // "true" or "false" in any case becomes 1 or 0. Any other text is returned as it came, not
      // upper-cased.
      const std::string text = toUpperAscii(toCellText(value, maxLength));
      if (text == "TRUE") return CellValue(std::string("1"));
      if (text == "FALSE") return CellValue(std::string("0"));
      return exactText(toCellText(value, maxLength));
    }
    case CellRule::MySqlBit: {
      if (isNull(value)) return {};
      if (auto number = bitNumber(value)) return CellValue(std::move(*number));
      return exactText(toCellText(value, maxLength));
    }
    case CellRule::SqlServerBit:
      if (isNull(value)) return {};
      // A flag becomes the number 1 or 0. Other alternatives keep their text.
      if (const auto* flag = std::get_if<bool>(&value)) return CellValue(*flag ? 1.0 : 0.0);
      return exactText(toCellText(value, maxLength));
  }
  return {};
}

size_t uncutCharacters(CellRule rule, const DbValue& value) {
  // A null has no characters, whatever the rule.
  if (isNull(value)) return 0;
  switch (rule) {
    case CellRule::RawHex:
    case CellRule::Empty: return 0;
    // Counts the digits only, without "0x", matching what bytesToHexLiteral cuts.
    case CellRule::HexLiteral: return hexDigits(value).size();
    // The rules left here cut plainText, so its character count is measured. Zeros added by
    // Zerofill are not counted.
    default: return utf8Length(plainText(value));
  }
}

CellValue resultCellValue(const DbValue& value, int adoType) {
  // A binary ADO type leaves the cell empty.
  if (isBinaryAdoType(adoType)) return {};
  struct Visitor {
    int adoType;
    CellValue operator()(std::monostate) const { return CellValue(std::string()); }
    CellValue operator()(int64_t number) const { return CellValue(static_cast<double>(number)); }
    CellValue operator()(double number) const { return CellValue(number); }
    CellValue operator()(const std::string& text) const {
      // Drivers hand exact numerics over as text; the sheet shows them as numbers.
      if (adoType == ado_type::kNumeric || adoType == ado_type::kVarNumeric) {
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must parse: "12.5" becomes 12.5, while "12.5x" and "" stay text.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return CellValue(number);
      }
      return exactText(text);
    }
    CellValue operator()(const Bytes& bytes) const {
      return exactText(decodeExternalText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    CellValue operator()(bool flag) const { return CellValue(flag); }
  };
  return std::visit(Visitor{adoType}, value);
}

}  // namespace tabrix
