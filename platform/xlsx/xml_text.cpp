/*
 * Escapes text for XML output and undoes the file format's _xHHHH_ escape, checks UTF-8 sequences,
 * converts between column and row numbers and A1-style cell references, and writes and reads
 * numbers and attribute values. The three escapers (appendEscaped, writeEscaped, escaped) all run
 * through escapeRuns, so they share one byte table and one set of replacements. The cell-reference
 * writers build on writeColumnName, and each function that returns a string wraps its append form.
 */
#include "platform/xlsx/xml_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tabrix::xlsx {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// True only for all seven bytes "_x", four hex digits, "_" (as in "_x000D_") lying within text; a
// form cut off at the end stays plain text.
bool looksLikeEscape(std::string_view text, size_t i) {
  return i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && isHex(text[i + 2]) &&
         isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == '_';
}

// What each byte needs when escaped: kAlways (markup, and controls XML cannot carry), kInAttribute
// (what an attribute value cannot hold as it is), kUnderscore (a literal that may read as _xHHHH_),
// kMultibyte (the start or middle of a multibyte character, checked for a sequence XML can hold).
enum : uint8_t { kAlways = 1, kInAttribute = 2, kUnderscore = 4, kMultibyte = 8 };

// Bytes left at 0 pass unchanged; '\n' and '\t' are set after the control loop, so they are
// escaped only in attributes, while '\r' keeps kAlways and becomes "_x000D_".
constexpr std::array<uint8_t, 256> kEscapeClass = [] {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = kAlways;
  for (int c = 0x80; c < 0x100; ++c) table[c] = kMultibyte;
  table['\n'] = table['\t'] = kInAttribute;
  table['&'] = table['<'] = table['>'] = kAlways;
  table['"'] = kInAttribute;
  table['_'] = kUnderscore;
  return table;
}();

// Hands the escaped text to emit(pointer, length) in runs: one run for text with nothing to escape.
template <class Emit>
void escapeRuns(std::string_view text, bool attribute, bool xstring, Emit&& emit) {
  // A single mask test per byte lets plain bytes pass to the run without a switch; underscores
  // matter only for xstring text, and quotes and line ends only in attributes.
  const uint8_t mask = kAlways | kMultibyte | (attribute ? kInAttribute : 0) | (xstring ? kUnderscore : 0);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(kEscapeClass[c] & mask)) continue;
    std::string_view replacement;
    char hex[8];
    size_t length = 1;  // bytes of text replaced
    if (c >= 0x80) {
      length = utf8SequenceLength(text, i);
      if (length == 0) {
        // Not UTF-8: the file cannot carry the byte at all, so it becomes the replacement character.
        replacement = "\xEF\xBF\xBD";
        // Only the lead byte is replaced; the bytes after it are tested on their own, so each
        // stray continuation byte also becomes U+FFFD.
        length = 1;
      } else if (length == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                 static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
        // U+FFFE and U+FFFF are not XML characters: the file format's escape carries them.
        replacement = static_cast<unsigned char>(text[i + 2]) == 0xBE ? "_xFFFE_" : "_xFFFF_";
        // Without the xstring escape, these two characters are replaced by U+FFFD like undecodable
        // bytes.
        if (!xstring) replacement = "\xEF\xBF\xBD";
      } else {
        // A character XML can hold stays in the current run; this skips its continuation bytes.
        i += length - 1;
        continue;
      }
    } else {
      switch (c) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '"': replacement = "&quot;"; break;
        case '\n': replacement = "&#10;"; break;
        case '\t': replacement = "&#9;"; break;
        case '_':
          // A lone underscore stays in the run. Only one that begins an escape-shaped form is
          // escaped, so "_x0041_" is written as "_x005F_x0041_" and reads back as "_x0041_" rather
          // than "A".
          if (!looksLikeEscape(text, i)) continue;
          replacement = "_x005F_";
          break;
        default:  // a control character, as the file format's escape
          // For example, byte 0x01 gives "_x0001_"; hex holds the seven characters and snprintf's
          // NUL.
          std::snprintf(hex, sizeof hex, "_x%04X_", static_cast<unsigned>(c));
          replacement = std::string_view(hex, 7);
          break;
      }
    }
    // The plain bytes before the replacement go out first, and the next run starts just after the
    // replaced bytes.
    if (i > start) emit(text.data() + start, i - start);
    emit(replacement.data(), replacement.size());
    i += length - 1;
    start = i + 1;
  }
  // Empty text, or text ending in a replacement, emits nothing here.
  if (text.size() > start) emit(text.data() + start, text.size() - start);
}

}  // namespace

// The length of the well-formed UTF-8 sequence at text[i] (a byte of 0x80 or above), 0 when
// there is none: a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut.
size_t utf8SequenceLength(std::string_view text, size_t i) {
  // Bytes past the end read as 0, which fails the continuation test, so a sequence cut by the end
  // of text gives 0.
  auto byte = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
  unsigned lead = byte(0);
  auto continuation = [&](size_t k) { return (byte(k) & 0xC0) == 0x80; };
  // Leads 0xC0 and 0xC1 could only encode overlong forms and fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  // For example, E2 82 AC (U+20AC) passes both continuation tests and gives 3.
  if (lead >= 0xE0 && lead <= 0xEF) {
    unsigned second = byte(1);
    if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
    if (lead == 0xED && second >= 0xA0) return 0;  // a surrogate
    return continuation(1) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned second = byte(1);
    if (lead == 0xF0 && second < 0x90) return 0;   // overlong
    if (lead == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
    return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

void appendEscaped(std::string& out, std::string_view text, bool attribute, bool xstring) {
  escapeRuns(text, attribute, xstring, [&](const char* run, size_t length) { out.append(run, length); });
}

// The caller must give out room for the result, up to seven bytes per input byte (an underscore or
// control becomes seven); the end of the written text is returned.
char* writeEscaped(char* out, std::string_view text, bool attribute, bool xstring) {
  escapeRuns(text, attribute, xstring, [&](const char* run, size_t length) {
    std::memcpy(out, run, length);
    out += length;
  });
  return out;
}

std::string escaped(std::string_view text, bool attribute, bool xstring) {
  std::string out;
  appendEscaped(out, text, attribute, xstring);
  return out;
}

std::string unescapeXString(std::string_view text) {
  std::string out;
  assignUnescapedXString(text, out);
  return out;
}

void assignUnescapedXString(std::string_view text, std::string& out) {
  // Without "_x" no escape can occur, so the text is copied as it is.
  if (text.find("_x") == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (looksLikeEscape(text, i)) {
      unsigned value = 0;
      // The four digits were checked by looksLikeEscape, so this parse cannot fail.
      std::from_chars(text.data() + i + 2, text.data() + i + 6, value, 16);
      // Only characters below U+0080 come back as one byte; others as UTF-8.
      if (value < 0x80) {
        out += static_cast<char>(value);
      } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
      } else if (value < 0xD800 || value > 0xDFFF) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
      } else {
        out += "\xEF\xBF\xBD";
      }
      // Together with the loop's ++i, this moves past all seven bytes of the escape.
      i += 6;
    } else {
      out += text[i];
    }
  }
}

// Bijective base 26: column 28 gives rem 1 ('B'), then column 1 gives rem 0 ('A'), and the
// reversed letters spell "AB". Zero or a negative column writes nothing, and at most four letters
// are written.
char* writeColumnName(char* out, int32_t column) {
  char letters[4];
  int n = 0;
  while (column > 0 && n < 4) {
    int32_t rem = (column - 1) % 26;
    letters[n++] = static_cast<char>('A' + rem);
    column = (column - 1) / 26;
  }
  while (n > 0) *out++ = letters[--n];
  return out;
}

void appendColumnName(std::string& out, int32_t column) {
  char name[4];
  out.append(name, writeColumnName(name, column));
}

char* writeCellRef(char* out, int32_t row, int32_t column) {
  out = writeColumnName(out, column);
  return std::to_chars(out, out + 11, row).ptr;
}

void appendCellRef(std::string& out, int32_t row, int32_t column) {
  char ref[kMaxCellRefLength];
  out.append(ref, writeCellRef(ref, row, column));
}

std::string cellRef(int32_t row, int32_t column) {
  std::string out;
  appendCellRef(out, row, column);
  return out;
}

std::optional<CellRefParts> parseCellRef(std::string_view ref) {
  CellRefParts parts;
  size_t i = 0;
  // A '$' before the letters or before the digits (an absolute reference) is skipped.
  if (i < ref.size() && ref[i] == '$') ++i;
  size_t letters = 0;
  while (i < ref.size()) {
    char c = ref[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    // More than three letters or seven digits are refused before the sums can overflow.
    if (++letters > 3) return std::nullopt;
    parts.column = parts.column * 26 + (c - 'A' + 1);
    ++i;
  }
  if (i < ref.size() && ref[i] == '$') ++i;
  size_t digits = 0;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
    if (++digits > 7) return std::nullopt;
    parts.row = parts.row * 10 + (ref[i] - '0');
    ++i;
  }
  // Letters alone or digits alone are accepted (a whole column or row), but an empty or
  // trailing-junk reference is not.
  if (i != ref.size() || (letters == 0 && digits == 0)) return std::nullopt;
  if (parts.column > kMaxColumns || parts.row > kMaxRows) return std::nullopt;
  // Row 0 is refused only when digits were given; a letters-only reference keeps the row it
  // started with.
  if (digits > 0 && parts.row == 0) return std::nullopt;
  return parts;
}

std::optional<std::pair<CellRefParts, CellRefParts>> parseRangeRef(std::string_view ref) {
  // Without a colon, substr takes the whole text and the single cell is returned as both ends;
  // "A1:" fails on the empty second half.
  size_t colon = ref.find(':');
  auto first = parseCellRef(ref.substr(0, colon));
  if (!first) return std::nullopt;
  if (colon == std::string_view::npos) return std::make_pair(*first, *first);
  auto last = parseCellRef(ref.substr(colon + 1));
  if (!last) return std::nullopt;
  return std::make_pair(*first, *last);
}

char* writeInteger(char* out, int64_t value) { return std::to_chars(out, out + kMaxNumberLength, value).ptr; }

void appendInteger(std::string& out, int64_t value) {
  char digits[kMaxNumberLength];
  out.append(digits, writeInteger(digits, value));
}

char* writeNumber(char* out, double value) {
  // Whole numbers as integers ("100000", never "1e+05"), as other writers do.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return writeInteger(out, static_cast<int64_t>(value));
  return std::to_chars(out, out + kMaxNumberLength, value).ptr;
}

void appendNumber(std::string& out, double value) {
  char digits[kMaxNumberLength];
  out.append(digits, writeNumber(digits, value));
}

std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  // from_chars does not take a leading '+', so it is dropped here; trailing junk, infinity and NaN
  // are refused below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int64_t integerOr(const char* text, int64_t fallback) {
  if (!text) return fallback;
  int64_t value = fallback;
  auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
  // A value out of range or with no leading digits gives the fallback; digits followed by other
  // bytes still parse.
  return ec == std::errc() ? value : fallback;
}

double numberOr(const char* text, double fallback) {
  if (!text) return fallback;
  auto value = parseNumber(text);
  return value ? *value : fallback;
}

// Only "1" and "true" are on; null and every other text are off.
bool isOn(const char* text) { return text && (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0); }

}  // namespace tabrix::xlsx
