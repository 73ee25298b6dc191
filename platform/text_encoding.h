#pragma once

#include <string>
#include <string_view>

namespace tabrix {

// The line break of texts shown to the user and of the files that keep them.
inline constexpr const char* kCrLf = "\r\n";

bool isValidUtf8(std::string_view bytes);
// Appends bytes as UTF-8, each ill-formed piece (a stray byte, an overlong form, a surrogate, a cut
// sequence) replaced by U+FFFD; returns how many were replaced.
size_t appendRepairedUtf8(std::string& out, std::string_view bytes);
// Shift_JIS (CP932) bytes to UTF-8; bytes that do not convert become U+FFFD.
std::string cp932ToUtf8(std::string_view bytes);
// UTF-8 to CP932; characters without a CP932 form become "?".
std::string utf8ToCp932(std::string_view text);
// Text read from outside: UTF-8 as is, anything else read as CP932. A UTF-8 BOM is dropped.
std::string decodeExternalText(std::string_view bytes);

// Counting and cutting by Unicode characters, never bytes.
size_t utf8Length(std::string_view text);
std::string utf8Left(std::string_view text, size_t characters);
std::string utf8Mid(std::string_view text, size_t start, size_t characters);  // start 0-based

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

}  // namespace tabrix
