/*
 * Turns a number or a text into what a cell shows under a spreadsheet number format. formatNumber
 * uses splitSections to pick the positive, negative or zero section, and tokenize turns that
 * section into Parts. The parts then go either to formatDate, which reads the value as a serial
 * day and time, or to formatDigits, which fills the digit placeholders with the rounded number.
 * formatText fills each '@' of the text section with the text. Plain and General formats, NaN and
 * infinities go to plainNumber.
 */
#include "platform/memory/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// formatNumber shows "########" for values at or above this plus one, so any time on the last day
// still formats.
constexpr double kLastSerialDay = 2958465;  // 9999-12-31

// The date and time kinds come last, from Year on, and isDateFormat depends on that order because
// it compares with Token::Year.
enum class Token {
  Literal,
  Digit,      // 0 # ? (the character says which)
  Point,
  Comma,
  Percent,
  Exponent,   // E+ E- (the literal holds the sign)
  TextValue,  // @
  Year, Month, Day, Hour, Minute, Second, AmPm, Weekday,
};

struct Part {
  Token token;
  std::string text;  // the literal, the placeholder character, or the date code as written
};

// Splits at each ';' that is outside quotes, is not escaped by '\\', '_' or '*', and is not inside
// a [...] tag. Empty sections are kept, so ";;;" gives four empty ones. For example
// 0;[Red]-0;"a;b" gives "0", "[Red]-0" and the quoted third section.
std::vector<std::string_view> splitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      // An unclosed '[' leaves i where it is, so the rest of the format is still scanned for
      // separators.
      size_t close = format.find(']', i);
      if (close != std::string_view::npos) i = close;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last section is pushed even when it is empty, so the result has at least one entry.
  sections.push_back(format.substr(start));
  return sections;
}

// Only ASCII letters change; UTF-8 bytes above 0x7F pass through and never match a code letter.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One UTF-8 character's length from its first byte.
size_t charLength(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// Works left to right. The literal lambda merges consecutive literal text into one Literal part.
// Multi-byte UTF-8 characters are kept whole through charLength. A run of the same date letter
// becomes one part: "yyyy" is one Year part with text "yyyy", and the length of that text chooses
// the rendering later.
std::vector<Part> tokenize(std::string_view section) {
  std::vector<Part> parts;
  auto literal = [&](std::string_view text) {
    if (!parts.empty() && parts.back().token == Token::Literal) {
      parts.back().text += text;
    } else {
      parts.push_back({Token::Literal, std::string(text)});
    }
  };
  for (size_t i = 0; i < section.size();) {
    char c = section[i];
    char l = lower(c);
    auto startsWith = [&](std::string_view word) {
      return section.size() - i >= word.size() && equalsIgnoreCaseAscii(section.substr(i, word.size()), word);
    };
    if (c == '"') {
      // An unclosed quote runs to the end of the section; i then passes the end and the loop
      // stops.
      size_t close = section.find('"', i + 1);
      if (close == std::string_view::npos) close = section.size();
      literal(section.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\' && i + 1 < section.size()) {
      size_t n = charLength(static_cast<unsigned char>(section[i + 1]));
      literal(section.substr(i + 1, n));
      i += 1 + n;
    } else if (c == '_' && i + 1 < section.size()) {
      // "_x" leaves a gap the width of x; a single space stands for it whatever x is.
      literal(" ");
      i += 1 + charLength(static_cast<unsigned char>(section[i + 1]));
    } else if (c == '*' && i + 1 < section.size()) {
      // "*x" repeats x to fill the cell; nothing is written for it here.
      i += 1 + charLength(static_cast<unsigned char>(section[i + 1]));
    } else if (c == '[') {
      size_t close = section.find(']', i);
      // Without a ']', close is set to the last character, so scanning ends after this tag.
      if (close == std::string_view::npos) close = section.size() - 1;
      std::string_view inside = section.substr(i + 1, close - i - 1);
      // Elapsed time ([h], [mm], [ss]) reads as the plain code; colours, conditions and locales show nothing.
      if (!inside.empty() && (lower(inside[0]) == 'h' || lower(inside[0]) == 'm' || lower(inside[0]) == 's') &&
          std::all_of(inside.begin(), inside.end(), [&](char x) { return lower(x) == lower(inside[0]); })) {
        // [mm] becomes a Minute part directly, so it never goes through formatDate's
        // month-or-minute test.
        Token t = lower(inside[0]) == 'h' ? Token::Hour : lower(inside[0]) == 's' ? Token::Second : Token::Minute;
        parts.push_back({t, std::string(inside)});
      }
      i = close + 1;
    } else if (c == '0' || c == '#' || c == '?') {
      parts.push_back({Token::Digit, std::string(1, c)});
      ++i;
    } else if (c == '.') {
      parts.push_back({Token::Point, "."});
      ++i;
    } else if (c == ',') {
      parts.push_back({Token::Comma, ","});
      ++i;
    } else if (c == '%') {
      parts.push_back({Token::Percent, "%"});
      ++i;
    } else if (l == 'e' && i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
      parts.push_back({Token::Exponent, std::string(1, section[i + 1])});
      i += 2;
    } else if (c == '@') {
      parts.push_back({Token::TextValue, "@"});
      ++i;
    } else if (startsWith("AM/PM")) {
      parts.push_back({Token::AmPm, "AM/PM"});
      i += 5;
    } else if (startsWith("A/P")) {
      parts.push_back({Token::AmPm, "A/P"});
      i += 3;
    } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's' || l == 'a') {
      size_t end = i;
      while (end < section.size() && lower(section[end]) == l) ++end;
      std::string code(section.substr(i, end - i));
      // One or two 'a's stay literal text; three or more give a Weekday part, as in "aaa" or
      // "aaaa".
      if (l == 'a' && code.size() < 3) {
        literal(code);
      } else {
        Token t = l == 'y' ? Token::Year : l == 'm' ? Token::Month : l == 'd' ? Token::Day
                : l == 'h' ? Token::Hour : l == 's' ? Token::Second : Token::Weekday;
        parts.push_back({t, code});
      }
      i = end;
    } else {
      // Any other character is taken as one UTF-8 sequence, clipped at the end of the section.
      size_t n = std::min(charLength(static_cast<unsigned char>(c)), section.size() - i);
      literal(section.substr(i, n));
      i += n;
    }
  }
  return parts;
}

// A single date or time code makes the whole section a date format; formatDate then prints any
// digit placeholders as their own characters.
bool isDateFormat(const std::vector<Part>& parts) {
  return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.token >= Token::Year; });
}

// Two digits with a leading zero; values of 100 or more print in full.
std::string pad2(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// The host's serial day numbers: 1 is 1900-01-01 and 60 the 29 February 1900 it counts.
void civilFromSerial(int64_t serial, int& year, int& month, int& day) {
  if (serial == 60) {
    year = 1900, month = 2, day = 29;
    return;
  }
  // Days since 1970-01-01: serial 25569 is that day; before the phantom leap day one more.
  int64_t z = serial - 25569 + (serial < 60 ? 1 : 0) + 719468;
  // The standard days-to-civil conversion on 400-year eras of 146097 days, with years starting on
  // 1 March. For serial 1: z = 693901, era 4, doe 109513, yoe 299, doy 306, mp 10, giving day 1,
  // month 1 and year 299 + 1600 + 1 = 1900.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string formatDate(double value, const std::vector<Part>& parts) {
  auto days = static_cast<int64_t>(std::floor(value));
  auto seconds = static_cast<int64_t>(std::llround((value - static_cast<double>(days)) * 86400.0));
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  int year, month, day;
  civilFromSerial(days, year, month, day);
  int hour = static_cast<int>(seconds / 3600), minute = static_cast<int>(seconds / 60 % 60),
      second = static_cast<int>(seconds % 60);
  int weekday = static_cast<int>(((days + 6) % 7 + 7) % 7);  // 0 = Sunday; serial 1 was a Sunday
  // An AM/PM part anywhere in the section switches every hour code in it to the 12-hour clock.
  bool twelveHour = std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.token == Token::AmPm; });

  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kJapaneseDays[] = {"日", "月", "火", "水", "木", "金", "土"};

  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    size_t n = p.text.size();
    switch (p.token) {
      case Token::Year:
        // "y" or "yy" gives two digits (2024 gives "24"); longer codes give the full year.
        out += n <= 2 ? pad2(year % 100) : std::to_string(year);
        break;
      case Token::Month: {
        // "m" is the minute right after an hour or right before a second.
        auto previous = std::find_if(parts.rbegin() + static_cast<std::ptrdiff_t>(parts.size() - i), parts.rend(),
                                     [](const Part& q) { return q.token != Token::Literal; });
        auto next = std::find_if(parts.begin() + static_cast<std::ptrdiff_t>(i + 1), parts.end(),
                                 [](const Part& q) { return q.token != Token::Literal; });
        bool isMinute = (previous != parts.rend() && previous->token == Token::Hour) ||
                        (next != parts.end() && next->token == Token::Second);
        if (isMinute) {
          out += n >= 2 ? pad2(minute) : std::to_string(minute);
        } else if (n >= 5) {
          out += kMonths[month - 1][0];
        } else if (n == 4) {
          out += kMonths[month - 1];
        } else if (n == 3) {
          out += std::string(kMonths[month - 1], 3);
        } else {
          out += n == 2 ? pad2(month) : std::to_string(month);
        }
        break;
      }
      case Token::Day:
        // "dddd" and longer give the weekday name and "ddd" its first three letters; "d" and "dd"
        // give the day of the month.
        if (n >= 4) {
          out += kDays[weekday];
        } else if (n == 3) {
          out += std::string(kDays[weekday], 3);
        } else {
          out += n == 2 ? pad2(day) : std::to_string(day);
        }
        break;
      case Token::Hour: {
        // On the 12-hour clock, hour 13 shows as 1, and hours 0 and 12 both show as 12.
        int h = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        out += n >= 2 ? pad2(h) : std::to_string(h);
        break;
      }
      case Token::Minute:
        out += n >= 2 ? pad2(minute) : std::to_string(minute);
        break;
      case Token::Second:
        out += n >= 2 ? pad2(second) : std::to_string(second);
        break;
      case Token::AmPm:
        // Compares the 24-hour hour, so 12:00 onward is PM.
        out += p.text == "A/P" ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
        break;
      case Token::Weekday:
        // "aaa" gives the one-character weekday; "aaaa" and longer add the suffix after it.
        out += kJapaneseDays[weekday];
        if (n >= 4) out += "曜日";
        break;
      case Token::Literal:
      // Number parts mean nothing in a date and are written as their own characters.
      case Token::Digit:
      case Token::Point:
      case Token::Comma:
      case Token::Percent:
      case Token::Exponent:
      case Token::TextValue:
        out += p.text;
        break;
    }
  }
  return out;
}

// A number through digit placeholders. `value` is not negative; the sign is the caller's.
std::string formatDigits(double value, const std::vector<Part>& parts) {
  // Where the placeholders are: the integer part, the decimals, the exponent's digits.
  size_t point = parts.size(), exponent = parts.size();
  // point is the first '.' before any exponent, and exponent is the first E+ or E-; a '.' after
  // the exponent does not count as the point.
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].token == Token::Point && point == parts.size() && exponent == parts.size()) point = i;
    if (parts[i].token == Token::Exponent && exponent == parts.size()) exponent = i;
  }
  // Placeholders before integerEnd are integer places, those up to mantissaEnd are decimal places,
  // and the rest are exponent places.
  size_t mantissaEnd = std::min(exponent, parts.size());
  size_t integerEnd = std::min(point, mantissaEnd);
  std::vector<size_t> integerDigits, decimalDigits, exponentDigits;
  bool grouping = false;
  int scaling = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (p.token == Token::Digit) {
      (i < integerEnd ? integerDigits : i < mantissaEnd ? decimalDigits : exponentDigits).push_back(i);
    } else if (p.token == Token::Percent) {
      // Each '%' multiplies once, so "0%%" scales by 10000.
      value *= 100;
    } else if (p.token == Token::Comma && i < integerEnd) {
      // A comma between digit placeholders groups thousands; commas after the last one divide by 1000.
      bool digitAfter = std::any_of(parts.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                    parts.begin() + static_cast<std::ptrdiff_t>(integerEnd),
                                    [](const Part& q) { return q.token == Token::Digit; });
      // In "#,##0,," the first comma turns on grouping and the last two set scaling to 2, dividing
      // by 1,000,000. A comma before any placeholder, as in ",0", does neither.
      if (digitAfter && !integerDigits.empty()) {
        grouping = true;
      } else if (!digitAfter) {
        ++scaling;
      }
    }
  }
  value /= std::pow(1000.0, scaling);
  int exponentValue = 0;
  // Sets the exponent so that the mantissa has as many integer digits as there are integer places.
  // With 12345 and "0.00E+00", floor(log10) is 4, giving mantissa 1.2345; with "##0.0E+0" the
  // exponent is 4 - 2 = 2, giving mantissa 123.45. A zero keeps exponent 0.
  if (exponent < parts.size() && value != 0) {
    exponentValue = static_cast<int>(std::floor(std::log10(value)));
    int integerPlaces = std::max<int>(1, static_cast<int>(integerDigits.size()));
    exponentValue -= integerPlaces - 1;
    value /= std::pow(10.0, exponentValue);
  }

  // Halves round away from zero, as the host rounds what it shows.
  const int places = static_cast<int>(decimalDigits.size());
  const double scale = std::pow(10.0, places);
  // 0.125 with two places gives 12.5, which rounds to 13 and then to 0.13. From 1e15 upward, the
  // product is left to snprintf.
  if (value * scale < 1e15) value = std::round(value * scale) / scale;
  // snprintf with a null buffer measures the text first, so a value of any size fits.
  std::vector<char> rounded(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", places, value)) + 1);
  std::snprintf(rounded.data(), rounded.size(), "%.*f", places, value);
  std::string number(rounded.data());
  auto dot = number.find('.');
  std::string integer = number.substr(0, dot);
  std::string decimals = dot == std::string::npos ? std::string() : number.substr(dot + 1);
  if (integer.size() > 15) {
    // The host keeps fifteen significant digits and shows zeros after them.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.14e", value);
    // The leading digit and the 14 after the point of "%.14e" give 15 significant digits; zeros
    // fill the rest of the integer's length.
    std::string mantissa = std::string(1, digits[0]) + std::string(digits + 2, 14);
    integer = mantissa + std::string(integer.size() - mantissa.size(), '0');
  }
  // A zero integer part leaves no digits, so 0.5 with "#.0" gives ".5" while "0.0" gives "0.5".
  if (integer == "0") integer.clear();

  std::vector<std::string> filled(parts.size());
  // Integer placeholders from the right; the leftmost takes every remaining digit.
  size_t taken = 0;
  // Fills from the rightmost placeholder; taken counts the digits placed so far. With grouping, a
  // ',' follows each digit that has a multiple of 3 digits to its right, so 1234567 with "#,##0"
  // gives "1,234,567".
  for (size_t k = integerDigits.size(); k-- > 0;) {
    size_t at = integerDigits[k];
    std::string piece;
    auto nextDigit = [&] {
      std::string d(1, integer[integer.size() - 1 - taken]);
      if (grouping && taken > 0 && taken % 3 == 0) d += ",";
      ++taken;
      return d;
    };
    if (k == 0) {
      while (taken < integer.size()) piece = nextDigit() + piece;
    } else if (taken < integer.size()) {
      piece = nextDigit();
    }
    // Beyond the number's digits, '0' pads with a zero (which counts toward grouping), '?' with a
    // space and '#' with nothing, so 5 with "000" gives "005".
    if (piece.empty()) {
      char kind = parts[at].text[0];
      if (kind == '0') {
        piece = std::string(1, '0');
        if (grouping && taken > 0 && taken % 3 == 0) piece += ",";
        ++taken;
      } else if (kind == '?') {
        piece = " ";
      }
    }
    filled[at] = piece;
  }
  // Decimals from the left; trailing zeros of "#" and "?" places are dropped or blanked.
  size_t lastSignificant = decimals.find_last_not_of('0');
  for (size_t k = 0; k < decimalDigits.size(); ++k) {
    char kind = parts[decimalDigits[k]].text[0];
    // 1.5 with "0.0#" rounds to "1.50"; the second place is a trailing zero under '#', so the
    // result is "1.5".
    bool trailingZero = lastSignificant == std::string::npos || k > lastSignificant;
    if (kind == '0' || !trailingZero) {
      filled[decimalDigits[k]] = std::string(1, decimals[k]);
    } else if (kind == '?') {
      filled[decimalDigits[k]] = " ";
    }
  }
  if (!exponentDigits.empty()) {
    // All exponent digits go into the first exponent placeholder, zero-padded to the number of
    // placeholders, so 4 with "E+00" gives "04".
    std::string digits = std::to_string(std::abs(exponentValue));
    size_t minimum = exponentDigits.size();
    if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), '0');
    filled[exponentDigits.front()] = digits;
  }

  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    switch (p.token) {
      case Token::Digit: out += filled[i]; break;
      case Token::Point:
        if (i == point) {
          if (integerDigits.empty()) out += integer;  // no place for the integer digits: before the point
          out += '.';
        }
        break;
      // Commas only set grouping and scaling above; they print nothing themselves.
      case Token::Comma: break;
      case Token::Percent: out += '%'; break;
      // A negative exponent always shows '-'; a positive one shows '+' only under E+, and nothing
      // under E-.
      case Token::Exponent: out += exponentValue < 0 ? "E-" : (p.text == "+" ? "E+" : "E"); break;
      default: out += p.text; break;
    }
  }
  return out;
}

// These formats skip sections and tokenizing: numbers show as plainNumber gives them and text
// shows unchanged.
bool showsPlainly(std::string_view format) {
  return format.empty() || equalsIgnoreCaseAscii(format, "General") || format == "G/標準" || format == "@";
}

}  // namespace

std::string plainNumber(double value) {
  if (std::isnan(value) || std::isinf(value)) return "#NUM!";
  // Integers below 2^53 print exactly, without an exponent or ".0".
  if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
    return std::to_string(static_cast<int64_t>(value));
  char buffer[64];
  // With no format or precision, to_chars gives the shortest text that reads back as the same
  // double: 0.1 gives "0.1" and 1e300 gives "1e+300".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Negatives take the second section when there is one, zero takes the third when there are three
// or more, and everything else takes the first. With one section, '-' goes in front only when the
// body shows a nonzero digit, so -0.001 with "0.00" gives "0.00".
std::string formatNumber(double value, std::string_view format) {
  if (showsPlainly(format) || std::isnan(value) || std::isinf(value)) return plainNumber(value);
  std::vector<std::string_view> sections = splitSections(format);
  std::string_view section = sections[0];
  bool ownNegativeSection = false;
  if (value < 0 && sections.size() >= 2) {
    section = sections[1];
    ownNegativeSection = true;
  } else if (value == 0 && sections.size() >= 3) {
    section = sections[2];
  }
  // An empty section of a format with several hides its numbers (";;;" hides them all).
  if (section.empty() && sections.size() > 1) return {};
  // A negative through its own General section loses its sign, so -5 with "0;General" gives "5".
  if (showsPlainly(section)) return plainNumber(ownNegativeSection ? -value : value);
  std::vector<Part> parts = tokenize(section);
  if (isDateFormat(parts)) {
    // Dates run from 1900-01-00 to 9999-12-31; the host fills the cell with "#" outside them.
    if (value < 0 || value >= kLastSerialDay + 1) return "########";
    return formatDate(value, parts);
  }
  // formatDigits gets the magnitude, and the sign is decided below.
  std::string body = formatDigits(std::fabs(value), parts);
  bool showsDigit = std::any_of(body.begin(), body.end(), [](char c) { return c >= '1' && c <= '9'; });
  if (value < 0 && !ownNegativeSection && showsDigit) return "-" + body;
  return body;
}

// Uses the fourth section, or the only section when it holds an '@'; with two or three sections,
// or one without '@', the text shows as is. Each '@' becomes the text and every other part prints
// its own text, so "ID: "@ gives "ID: " followed by the text.
std::string formatText(const std::string& text, std::string_view format) {
  if (showsPlainly(format)) return text;
  std::vector<std::string_view> sections = splitSections(format);
  std::string_view section;
  if (sections.size() >= 4) {
    section = sections[3];
  } else if (sections.size() == 1 && sections[0].find('@') != std::string_view::npos) {
    section = sections[0];
  } else {
    return text;
  }
  std::string out;
  for (const Part& p : tokenize(section)) out += p.token == Token::TextValue ? text : p.text;
  return out;
}

}  // namespace tabrix
