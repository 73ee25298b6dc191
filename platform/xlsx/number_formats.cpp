/*
 * Converts number formats between the model's local spelling and the file's canonical spelling,
 * looks up built-in format ids, and maps between colour indexes, the file's indexed values and
 * RGB. Both format conversions run through rewriteBrackets, which walks the format, copies quoted
 * literals and escaped characters untouched, and hands each bracketed word to a translating
 * lambda. The built-in table serves both directions: any listed id yields its format, but only
 * entries marked writtenById are matched back to an id. The palette functions share kPalette,
 * where colour index n is element n-1.
 */
#include "platform/xlsx/number_formats.h"

#include <array>
#include <utility>

#include "platform/text_encoding.h"

namespace tabrix::xlsx {

namespace {

// One built-in format: its id, its text as the model holds it, and whether a file may name it by
// id alone.
struct BuiltinFormat {
  int id;
  const char* format;
  bool writtenById;  // the same on every locale, so a file may name it by id alone
};

// Ids 14 and 27..58 are the Japanese locale's forms of the locale-dependent formats.
constexpr BuiltinFormat kBuiltins[] = {
    {0, "General", true},
    {1, "0", true},
    {2, "0.00", true},
    {3, "#,##0", true},
    {4, "#,##0.00", true},
    {9, "0%", true},
    {10, "0.00%", true},
    {11, "0.00E+00", true},
    {12, "# ?/?", false},
    {13, "# ?\?/?\?", false},
    {14, "yyyy/m/d", false},
    {15, "d-mmm-yy", false},
    {16, "d-mmm", false},
    {17, "mmm-yy", false},
    {18, "h:mm AM/PM", false},
    {19, "h:mm:ss AM/PM", false},
    {20, "h:mm", false},
    {21, "h:mm:ss", false},
    {22, "yyyy/m/d h:mm", false},
    {27, "[$-411]ge.m.d", false},
    {28, "[$-411]ggge\"年\"m\"月\"d\"日\"", false},
    {29, "[$-411]ggge\"年\"m\"月\"d\"日\"", false},
    {30, "m/d/yy", false},
    {31, "yyyy\"年\"m\"月\"d\"日\"", false},
    {32, "h\"時\"mm\"分\"", false},
    {33, "h\"時\"mm\"分\"ss\"秒\"", false},
    {34, "yyyy\"年\"m\"月\"", false},
    {35, "m\"月\"d\"日\"", false},
    {36, "[$-411]ge.m.d", false},
    {37, "#,##0 ;(#,##0)", false},
    {38, "#,##0 ;[赤](#,##0)", false},
    {39, "#,##0.00;(#,##0.00)", false},
    {40, "#,##0.00;[赤](#,##0.00)", false},
    {45, "mm:ss", false},
    {46, "[h]:mm:ss", false},
    {47, "mmss.0", false},
    {48, "##0.0E+0", false},
    {49, "@", true},
    {50, "[$-411]ge.m.d", false},
    {51, "[$-411]ggge\"年\"m\"月\"d\"日\"", false},
    {52, "yyyy\"年\"m\"月\"", false},
    {53, "m\"月\"d\"日\"", false},
    {54, "[$-411]ggge\"年\"m\"月\"d\"日\"", false},
    {55, "yyyy\"年\"m\"月\"", false},
    {56, "m\"月\"d\"日\"", false},
    {57, "[$-411]ge.m.d", false},
    {58, "[$-411]ggge\"年\"m\"月\"d\"日\"", false},
};

// Colour words of a format section: canonical, local.
constexpr std::pair<const char*, const char*> kColourWords[] = {
    {"Black", "黒"}, {"Blue", "青"}, {"Cyan", "水"}, {"Green", "緑"},
    {"Magenta", "紫"}, {"Red", "赤"}, {"White", "白"}, {"Yellow", "黄"},
};

// Colour index n is element n-1. Some colours appear twice, such as 0x000080 at indexes 11 and 25,
// so a lookup by RGB finds only the lower index.
constexpr std::array<uint32_t, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Rewrites the bracketed words of a format ([Red], [Color10], ...) outside quoted literals.
template <typename Translate>
std::string rewriteBrackets(std::string_view format, Translate translate) {
  std::string out;
  out.reserve(format.size() + 8);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A quoted literal is copied whole, quotes included, so a bracket inside it is never
    // translated; for example, in 0"[赤]" the bracket is kept as it is.
    if (c == '"') {
      size_t end = format.find('"', i + 1);
      // An unclosed quote runs to the end of the format: the rest is copied and the loop ends.
      if (end == std::string_view::npos) end = format.size() - 1;
      out.append(format.substr(i, end - i + 1));
      i = end;
    } else if (c == '\\' && i + 1 < format.size()) {
      // An escaped character may be a multi-byte one: copy it whole.
      size_t len = 1;
      // The lead byte gives the UTF-8 length: 0xF0 and above is 4 bytes, 0xE0 and above is 3, 0xC0
      // and above is 2, anything lower is 1. For example, a backslash followed by 年 copies 4
      // bytes. substr stops at the end if the text is cut short.
      unsigned char lead = static_cast<unsigned char>(format[i + 1]);
      if (lead >= 0xF0) len = 4;
      else if (lead >= 0xE0) len = 3;
      else if (lead >= 0xC0) len = 2;
      out.append(format.substr(i, 1 + len));
      // Skips the escaped character; the loop's ++i then moves past its last byte. A backslash in
      // the last position does not take this branch and is copied as an ordinary character.
      i += len;
    } else if (c == '[') {
      size_t end = format.find(']', i);
      // A '[' with no closing ']' is copied as it stands, together with everything after it.
      if (end == std::string_view::npos) {
        out.append(format.substr(i));
        break;
      }
      // The translator sees only the word between the brackets. A word it does not know, such as
      // "$-411", comes back unchanged.
      std::string_view word = format.substr(i + 1, end - i - 1);
      out += '[';
      out += translate(word);
      out += ']';
      i = end;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Linear search. Ids with no entry, such as 5..8, 23..26 and 41..44, give nullopt.
std::optional<std::string> builtinNumberFormat(int id) {
  for (const auto& b : kBuiltins) {
    if (b.id == id) return std::string(b.format);
  }
  return std::nullopt;
}

// Only entries marked writtenById match. "yyyy/m/d" therefore gives -1 even though id 14 holds it,
// so the file needs a numFmt entry for it.
int builtinNumberFormatId(std::string_view modelFormat) {
  for (const auto& b : kBuiltins) {
    if (b.writtenById && modelFormat == b.format) return b.id;
  }
  // The model's local spelling of the general format is also id 0.
  if (modelFormat == "G/標準") return 0;
  return -1;
}

std::string toFileNumberFormat(std::string_view modelFormat) {
  // An empty format and the local general format are both written as "General".
  if (modelFormat.empty() || modelFormat == "G/標準") return "General";
  std::string out = rewriteBrackets(modelFormat, [](std::string_view word) -> std::string {
    for (const auto& [canonical, local] : kColourWords) {
      if (word == local) return canonical;
    }
    // A local colour number maps to the canonical form, for example 色10 -> Color10. The prefix is
    // cut by its UTF-8 byte size, which is 3 here.
    if (word.starts_with("色")) return "Color" + std::string(word.substr(std::string_view("色").size()));
    return std::string(word);
  });
  // "G/標準" inside a section (e.g. "G/標準;-G/標準") is the general format too.
  for (size_t at; (at = out.find("G/標準")) != std::string::npos;) out.replace(at, std::string_view("G/標準").size(), "General");
  return out;
}

std::string toModelNumberFormat(std::string_view fileFormat) {
  // Colour words match the canonical names ignoring ASCII case, so "red" and "RED" both give 赤.
  // "General" is not rewritten, so it stays "General" in the model.
  return rewriteBrackets(fileFormat, [](std::string_view word) -> std::string {
    for (const auto& [canonical, local] : kColourWords) {
      if (equalsIgnoreCaseAscii(word, canonical)) return local;
    }
    // For example, "Color10" or "color10" becomes 色10. A bare "Color" has size 5, fails the size
    // test and is kept as it is.
    if (word.size() > 5 && equalsIgnoreCaseAscii(word.substr(0, 5), "Color")) return "色" + std::string(word.substr(5));
    return std::string(word);
  });
}

std::optional<uint32_t> paletteRgb(int colorIndex) {
  // Only 1..56 have a palette colour; 0, negatives and 57 or more give nullopt.
  if (colorIndex < 1 || colorIndex > 56) return std::nullopt;
  return kPalette[static_cast<size_t>(colorIndex - 1)];
}

// The shift is the inverse of the first branch of colorIndexOfIndexed: colour index 1 gives
// indexed 8, and 56 gives 63.
int indexedOfColorIndex(int colorIndex) { return colorIndex + 7; }

int colorIndexOfIndexed(int indexed) {
  // Indexed 8..63 map to 1..56, and indexed 0..7 map to 1..8; for example, indexed 2 gives 3.
  // Anything else, including 64, 65 and negatives, gives 0.
  if (indexed >= 8 && indexed <= 63) return indexed - 7;
  if (indexed >= 0 && indexed < 8) return indexed + 1;  // the first eight repeat colours 1..8
  return 0;
}

int colorIndexOfRgb(uint32_t rgb) {
  // The first match wins, which is the lowest index for a colour listed twice.
  for (size_t i = 0; i < kPalette.size(); ++i) {
    if (kPalette[i] == rgb) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace tabrix::xlsx
