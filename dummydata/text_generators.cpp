// Serial numbers, random numbers, value lists, fixed values and random text.

#include <algorithm>
#include <cmath>
#include <limits>

#include "dummydata/alphabets.h"
#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/digits_input.h"
#include "dummydata/value_text.h"
#include "host/error_report.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// Zero padding never goes wider than this, as users of saved grids know it.
constexpr int kMaxPadding = 204;

// This separates the two words of a two-part text for the full-width pools. The half-width
// katakana and special-character pools use an ASCII space instead.
constexpr std::string_view kIdeographicSpace = "\u3000";

// This is true only when the digits field holds a number after trimming. Empty, blank or
// non-numeric text means no padding or width rule, so callers fall back to plain values instead of
// failing in toInt16.
bool hasNumericDigits(const std::string& outputBits) {
  return !outputBits.empty() && isNumericText(trimWhiteSpace(outputBits));
}

// A character a spreadsheet reads as the start of a formula when a text begins with it.
bool startsFormula(const std::string& text) {
  // An empty text has no first character to test.
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@';
}

}  // namespace

// Writes inputValue, then inputValue plus the interval, and so on down the column. The start is
// read as a 32-bit integer and the step as a 16-bit one, so a negative step counts down. With a
// numeric digits field each value is zero-padded text: start 7, digits 3 and step 5 give "007",
// "012", "017". Otherwise each value is a number.
void ClsDataDefinationDict::GenerateSerialNumber(const std::string& inputValue, const std::string& outputBits,
                                                 const std::string& numInterval, Worksheet& currentWorksheet,
                                                 int32_t rowStart, int32_t rowEnd, int32_t outputCol, bool) {
  try {
    int64_t counter = toInt32(inputValue);
    const bool padded = hasNumericDigits(outputBits);
    // The width is capped at kMaxPadding. A width of 0 or below pads nothing, because zeroPadded
    // pads only a magnitude shorter than the width.
    const int digits = padded ? std::min<int>(toInt16(outputBits), kMaxPadding) : 0;
    const int16_t interval = toInt16(numInterval);
    fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
      // The check comes before the write, so the first value outside the 32-bit range stops the
      // run with an overflow and is never written. The 64-bit counter lets that value be seen
      // instead of wrapping.
      if (counter < std::numeric_limits<int32_t>::min() || counter > std::numeric_limits<int32_t>::max())
        throw input_errors::overflow();
      cell = padded ? CellValue(zeroPadded(counter, digits)) : CellValue(static_cast<double>(counter));
      counter += interval;
    });
  } catch (const HostError& error) {
    // Without a user interface the error goes to the caller; with one it is reported and the
    // method returns normally.
    if (!context_.ui) throw;
    showErrorReport(context_, "GenerateSerialNumber", error);
  }
}

// Shared by the half-width and full-width string serials: each value is the prefix plus the
// counter, widened at the end when fullWidth is set. The full-width variant reads its step as a
// 32-bit integer, the other as a 16-bit one.
void ClsDataDefinationDict::generateStringSerial(bool fullWidth, const std::string& inputValue,
                                                 const std::string& outputBits, const std::string& numInterval,
                                                 Worksheet& sheet, int32_t rowStart, int32_t rowEnd,
                                                 int32_t outputCol) {
  const int64_t interval = fullWidth ? toInt32(numInterval) : toInt16(numInterval);
  const bool limited = hasNumericDigits(outputBits);
  const int width = limited ? toInt16(outputBits) : 0;
  // The prefix length is counted in characters, not bytes, so a multi-byte prefix takes its right
  // share of the width.
  const auto prefixLength = static_cast<int>(utf8Length(inputValue));
  // The counter starts at zero and is stepped before each write, so the first row already has one
  // step. Prefix "A" with step 1 gives "A1", "A2" and so on.
  int64_t counter = 0;
  fillColumn(sheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    counter += interval;
    std::string value;
    // There are three cases. With no width rule the bare counter is appended. With a width wider
    // than the prefix the counter is padded to fill the rest: "A" with width 4 gives "A001".
    // Otherwise the prefix is cut to the width and the counter is dropped, so "ABCDE" with width 3
    // writes "ABC" on every row, and a negative width cuts it to nothing.
    if (!limited)
      value = inputValue + std::to_string(counter);
    else if (prefixLength < width)
      value = inputValue + zeroPadded(counter, std::min(width - prefixLength, kMaxPadding));
    else
      value = utf8Left(inputValue, static_cast<size_t>(std::max(width, 0)));
    // Widening comes after the cut, so widths are counted on the half-width text.
    cell = fullWidth ? toFullWidth(value) : value;
  });
}

void ClsDataDefinationDict::GenerateStringSerialNumber(const std::string& inputValue, const std::string& outputBits,
                                                       const std::string& numInterval, Worksheet& currentWorksheet,
                                                       int32_t rowStart, int32_t rowEnd, int32_t outputCol, bool) {
  generateStringSerial(false, inputValue, outputBits, numInterval, currentWorksheet, rowStart, rowEnd, outputCol);
}

void ClsDataDefinationDict::GenerateZenkakuStringSerialNumber(const std::string& inputValue,
                                                              const std::string& outputBits,
                                                              const std::string& numInterval,
                                                              Worksheet& currentWorksheet, int32_t rowStart,
                                                              int32_t rowEnd, int32_t outputCol, bool) {
  generateStringSerial(true, inputValue, outputBits, numInterval, currentWorksheet, rowStart, rowEnd, outputCol);
}

// There are two modes. A "min,max" input hands each row to GetRandomNumberByScope. An empty input
// draws digits by the form and count given in the digits field.
void ClsDataDefinationDict::GenerateRandomNumber(const std::string& inputValue, const std::string& outputBits,
                                                 const std::string&, Worksheet& currentWorksheet, int32_t rowStart,
                                                 int32_t rowEnd, int32_t outputCol, bool) {
  const DigitsInput digits = readDigitsInput(outputBits);
  if (!inputValue.empty()) {
    const size_t comma = inputValue.find(',');
    // An input with no comma at all is reported as a subscript error, with the host's message.
    if (comma == std::string::npos) throw host_errors::subscriptOutOfRange("インデックスが有効範囲にありません。");
    const auto minimum = readNumber(inputValue.substr(0, comma));
    // The maximum runs from the first comma to the second comma or to the end, so "1,10,x" reads 1
    // and 10. The whole inputValue is still passed on to GetRandomNumberByScope.
    const auto maximum =
        readNumber(std::string_view(inputValue).substr(comma + 1, inputValue.find(',', comma + 1) - comma - 1));
    // If either bound is not a number, as in "a,5", a type mismatch is raised before any row is
    // written.
    if (!minimum || !maximum) throw input_errors::typeMismatch();
    fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::Never,
               [&](int32_t, CellValue& cell) { cell = GetRandomNumberByScope(inputValue, *minimum, *maximum); });
    return;
  }
  const auto& pool = alphabets::digits();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    switch (static_cast<GRID_COMBO_BITS_INDEX>(digits.form)) {
      case GRID_COMBO_BITS_INDEX::INTEGER_BITS:
        // This gives exactly n digits as text, leading zeros kept.
        appendRandomString(cell.emplace<std::string>(), digits.n, pool);
        break;
      case GRID_COMBO_BITS_INDEX::DECIMAL_BITS: {
        // Built as text: any number of integer digits fits, and the fraction keeps its leading
        // zeros (7.05 is as likely as 7.50); only the integer part drops its leading zeros.
        std::string& text = cell.emplace<std::string>();
        appendRandomString(text, digits.n, pool);
        // With n=3 and m=2, drawing "007" and "05" gives "7.05". An all-zero draw "000" leaves
        // "0". With m=0 no point is added.
        const size_t firstSignificant = text.find_first_not_of('0');
        if (firstSignificant == std::string::npos)
          text.assign(1, '0');
        else
          text.erase(0, firstSignificant);
        if (digits.m != 0) {
          text += '.';
          appendRandomString(text, digits.m, pool);
        }
        break;
      }
      case GRID_COMBO_BITS_INDEX::LESSTHAN_BITS:
        appendRandomLessThanString(cell.emplace<std::string>(), digits.n, pool);
        break;
      case GRID_COMBO_BITS_INDEX::LESSOREQUAL_BITS:
        appendRandomLessEqualString(cell.emplace<std::string>(), digits.n, pool);
        break;
      case GRID_COMBO_BITS_INDEX::IP_ADDRESS_BITS:
        break;
    }
  });
}

void ClsDataDefinationDict::GenerateAlphanumericMixed(const std::string&, const std::string& outputBits,
                                                      const std::string&, Worksheet& currentWorksheet, int32_t rowStart,
                                                      int32_t rowEnd, int32_t outputCol, bool) {
  // Without a numeric digits field the callback writes nothing, so cells keep whatever fillColumn
  // hands in.
  const bool hasRule = hasNumericDigits(outputBits);
  const int n = hasRule ? toInt16(outputBits) : 0;
  const auto& pool = alphabets::alphanumerics();
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    if (hasRule) appendRandomString(cell.emplace<std::string>(), n, pool);
  });
}

void ClsDataDefinationDict::GenerateFixedValue(const std::string& inputValue, const std::string&, const std::string&,
                                               Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                               int32_t outputCol, bool) {
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::EachRow,
             [&](int32_t, CellValue& cell) { cell = inputValue; });
}

void ClsDataDefinationDict::GenerateFromList(const std::string& inputValue, const std::string&, const std::string&,
                                             Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd,
                                             int32_t outputCol, bool) {
  std::vector<std::string> items;
  const std::string_view list = trimWhiteSpace(inputValue);
  // The list is split at each comma after trimming the whole list only. Items keep their own
  // blanks and empty items stay, so "a,,b" gives "a", "" and "b". An empty or blank list gives no
  // items.
  if (!list.empty()) {
    size_t start = 0;
    for (size_t at; (at = list.find(',', start)) != std::string_view::npos; start = at + 1)
      items.emplace_back(list.substr(start, at - start));
    items.emplace_back(list.substr(start));
  }
  fillColumn(currentWorksheet, rowStart, rowEnd, outputCol, EscPolling::AtEnd, [&](int32_t i, CellValue& cell) {
    // The items cycle by the index fillColumn passes: with 3 items, index 4 gives items[1]. With
    // no items every cell is left untouched.
    if (!items.empty()) cell = items[static_cast<size_t>(i) % items.size()];
  });
}

// Picks the pool and separator for the create type, widens the pool when needed, then fills each
// row by the form in the digits field. HIRAGANA and any unlisted type fall to the hiragana
// default.
void ClsDataDefinationDict::generateRandomText(int16_t createType, const std::string& inputValue,
                                               const std::string& outputBits, Worksheet& sheet, int32_t rowStart,
                                               int32_t rowEnd, int32_t outputCol) {
  using T = CreateTypes;
  const auto type = static_cast<T>(createType);
  const alphabets::Pool* pool = &alphabets::hiragana();
  std::string_view separator = kIdeographicSpace;
  bool fullWidth = false;
  // mixed and wide are declared in the function body, not inside their branches, because pool may
  // point at them until fillColumn returns.
  alphabets::Pool mixed;
  switch (type) {
    case T::BYTE_KANJI_CHARACTERS:
      pool = &alphabets::kanji();
      break;
    case T::FULLWIDTH_KATAKANA:
      pool = &alphabets::katakana();
      break;
    case T::katakana:
      pool = &alphabets::halfWidthKatakana();
      separator = " ";
      break;
    case T::LETTERS:
      pool = &alphabets::letters();
      break;
    case T::FULLWIDTH_ALPHANUMERIC:
      pool = &alphabets::alphanumerics();
      fullWidth = true;
      break;
    case T::FULLWIDTH_NUMBERS:
      pool = &alphabets::digits();
      fullWidth = true;
      break;
    case T::FULLWIDTH_LETTERS:
      pool = &alphabets::letters();
      fullWidth = true;
      break;
    case T::ALL_SEMIMIXED: {
      // Both katakana pools, the alphanumerics and 20 consecutive kanji from a drawn start
      // among the first 20 places: one text mixes full-width and half-width characters.
      std::vector<std::string> characters;
      for (const auto* part : {&alphabets::katakana(), &alphabets::halfWidthKatakana(), &alphabets::alphanumerics()})
        characters.insert(characters.end(), part->begin(), part->end());
      // floor(x*20+1)-1 equals floor(x*20), so the start is the integer part of twenty times the
      // draw. The 20 kanji run from that place.
      const auto start = static_cast<size_t>(std::floor(static_cast<double>(r()) * 20 + 1)) - 1;
      const auto& kanji = alphabets::kanji();
      characters.insert(characters.end(), kanji.begin() + static_cast<std::ptrdiff_t>(start),
                        kanji.begin() + static_cast<std::ptrdiff_t>(start + 20));
      mixed = alphabets::Pool(std::move(characters));
      pool = &mixed;
      break;
    }
    case T::SPECIAL_CHARS:
      pool = &alphabets::specialCharacters();
      separator = " ";
      break;
    default:
      break;  // hiragana
  }
  // A full-width text is drawn from the full-width forms of the pool's characters, at the same
  // places: the same draws give the same characters, widened.
  alphabets::Pool wide;
  // Only the three full-width types set fullWidth, so the mixed pool keeps its half-width
  // characters.
  if (fullWidth) {
    std::vector<std::string> characters;
    for (const std::string& c : *pool) characters.push_back(toFullWidth(c));
    wide = alphabets::Pool(std::move(characters));
    pool = &wide;
  }
  const bool special = type == T::SPECIAL_CHARS;
  const DigitsInput digits = readDigitsInput(outputBits);
  // second lives outside the callback so its buffer is reused row after row.
  std::string second;
  fillColumn(sheet, rowStart, rowEnd, outputCol, EscPolling::EachRow, [&](int32_t, CellValue& cell) {
    switch (static_cast<GRID_COMBO_BITS_INDEX>(digits.form)) {
      case GRID_COMBO_BITS_INDEX::INTEGER_BITS: {
        // Special characters start from inputValue as a prefix; the other types start empty and
        // ignore it.
        std::string& text = cell.emplace<std::string>(special ? inputValue : std::string());
        appendRandomString(text, digits.n, *pool);
        break;
      }
      case GRID_COMBO_BITS_INDEX::DECIMAL_BITS: {
        std::string& text = cell.emplace<std::string>(special ? inputValue : std::string());
        // The two-word form also serves special characters when m is 0. second is then empty, so
        // the text ends in the separator. For example, hiragana with n=2 and m=3 gives two
        // characters, the ideographic space, then three more.
        if (!special && digits.m == 0) {
          appendRandomString(text, digits.n, *pool);
          break;
        }
        // The word after the separator is drawn first: seeded values were fixed in that order.
        second.clear();
        appendRandomString(second, digits.m, *pool);
        appendRandomString(text, digits.n, *pool);
        text += separator;
        text += second;
        break;
      }
      case GRID_COMBO_BITS_INDEX::LESSTHAN_BITS:
        appendRandomLessThanString(cell.emplace<std::string>(), digits.n, *pool);
        break;
      case GRID_COMBO_BITS_INDEX::LESSOREQUAL_BITS:
        appendRandomLessEqualString(cell.emplace<std::string>(), digits.n, *pool);
        break;
      case GRID_COMBO_BITS_INDEX::IP_ADDRESS_BITS:
        break;
    }
    // A spreadsheet takes a text beginning with =, +, - or @ for a formula: the first
    // character becomes "*" so the value stays a value.
    if (special) {
      // Only a string cell is touched. The formula characters are single ASCII bytes, so
      // overwriting the first byte keeps the UTF-8 intact.
      if (auto* text = std::get_if<std::string>(&cell); text && startsFormula(*text)) text->front() = '*';
    }
  });
}

// Each of the ten wrappers below passes its CreateTypes value on as a 16-bit number and drops the
// interval and the trailing flag.
#define TABRIX_RANDOM_TEXT(name, type)                                                                               \
  void ClsDataDefinationDict::name(const std::string& inputValue, const std::string& outputBits, const std::string&, \
                                   Worksheet& currentWorksheet, int32_t rowStart, int32_t rowEnd, int32_t outputCol, \
                                   bool) {                                                                           \
    generateRandomText(static_cast<int16_t>(CreateTypes::type), inputValue, outputBits, currentWorksheet, rowStart,  \
                       rowEnd, outputCol);                                                                           \
  }
TABRIX_RANDOM_TEXT(GenerateKanji, BYTE_KANJI_CHARACTERS)
TABRIX_RANDOM_TEXT(GenerateHiragana, HIRAGANA)
TABRIX_RANDOM_TEXT(GenerateKatakana, FULLWIDTH_KATAKANA)
TABRIX_RANDOM_TEXT(GenerateKatakanaHankaku, katakana)
TABRIX_RANDOM_TEXT(GenerateCharsHankaku, LETTERS)
TABRIX_RANDOM_TEXT(GenerateAlphanumericMixedZenkaku, FULLWIDTH_ALPHANUMERIC)
TABRIX_RANDOM_TEXT(GenerateNumberZenkaku, FULLWIDTH_NUMBERS)
TABRIX_RANDOM_TEXT(GenerateCharsZenkaku, FULLWIDTH_LETTERS)
TABRIX_RANDOM_TEXT(GenerateCharsZenkakuHankaku, ALL_SEMIMIXED)
TABRIX_RANDOM_TEXT(GenerateSpecialChars, SPECIAL_CHARS)
#undef TABRIX_RANDOM_TEXT

}  // namespace tabrix
