/*
 * Checks and repairs UTF-8, converts between CP932 and UTF-8 through ICU converters, and counts
 * and cuts UTF-8 text by character rather than by byte. decodeExternalText is the entry point for
 * outside bytes: it drops a BOM, keeps valid UTF-8 as it is and sends everything else through the
 * CP932 converter. The character functions find boundaries by skipping continuation bytes
 * (10xxxxxx), so they expect well-formed input and call no library.
 */
#include "platform/text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace tabrix {

bool isValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves i past one code point, or past at least one byte of an ill-formed piece, and
    // gives c a negative value in that case, so the loop always ends.
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

size_t appendRepairedUtf8(std::string& out, std::string_view bytes) {
  // Valid input is copied in one piece; only broken input is walked code point by code point.
  if (isValidUtf8(bytes)) {
    out.append(bytes);
    return 0;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  size_t replaced = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) {
      // One U+FFFD for each ill-formed piece, however many bytes U8_NEXT skipped for it.
      out += "\xEF\xBF\xBD";
      ++replaced;
    } else {
      out.append(bytes.data() + start, static_cast<size_t>(i - start));
    }
  }
  return replaced;
}

namespace {
std::string convert(std::string_view bytes, const char* from, const char* to, bool substituteQuestion) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> source(ucnv_open(from, &status), ucnv_close);
  std::unique_ptr<UConverter, decltype(&ucnv_close)> target(ucnv_open(to, &status), ucnv_close);
  // The second ucnv_open does nothing when the first has already failed, so one status check
  // covers both; any failure to open returns the input bytes unchanged.
  if (U_FAILURE(status)) return std::string(bytes);
  if (substituteQuestion) ucnv_setSubstChars(target.get(), "?", 1, &status);
  // Room for four output bytes per input byte, plus some slack; if the output still overflows,
  // ucnv_convertEx reports a failure and the input is returned unchanged.
  std::string out(bytes.size() * 4 + 16, '\0');
  char* dest = out.data();
  const char* src = bytes.data();
  status = U_ZERO_ERROR;
  ucnv_convertEx(target.get(), source.get(), &dest, out.data() + out.size(), &src, bytes.data() + bytes.size(),
                 nullptr, nullptr, nullptr, nullptr, true, true, &status);
  if (U_FAILURE(status)) return std::string(bytes);
  out.resize(static_cast<size_t>(dest - out.data()));
  return out;
}
}  // namespace

std::string cp932ToUtf8(std::string_view bytes) { return convert(bytes, "windows-31j", "UTF-8", false); }
std::string utf8ToCp932(std::string_view text) { return convert(text, "UTF-8", "windows-31j", true); }

std::string decodeExternalText(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp932ToUtf8(bytes);
}

size_t utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {
// The byte offset just after the first `characters` characters, clamped to the text's size: "aé"
// with 1 gives 1, and with 5 gives 3.
size_t byteOffsetOfCharacter(std::string_view text, size_t characters) {
  size_t i = 0;
  while (i < text.size() && characters > 0) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --characters;
  }
  return i;
}
}  // namespace

std::string utf8Left(std::string_view text, size_t characters) {
  return std::string(text.substr(0, byteOffsetOfCharacter(text, characters)));
}

std::string utf8Mid(std::string_view text, size_t start, size_t characters) {
  size_t from = byteOffsetOfCharacter(text, start);
  std::string_view rest = text.substr(from);
  // A start past the end leaves rest empty, so the result is empty rather than an error.
  return std::string(rest.substr(0, byteOffsetOfCharacter(rest, characters)));
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  // ASCII letters only, whatever the locale: a byte of a UTF-8 sequence is never changed.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace tabrix
