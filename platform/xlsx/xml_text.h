#pragma once

// Small pieces of workbook XML: escaping, cell references, numbers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sheet_limits.h"

namespace tabrix::xlsx {

// Escapes text for element content or an attribute value. Characters XML cannot carry
// (controls other than tab and line feed, U+FFFE, U+FFFF) are written as the file format's
// _xHHHH_ escapes, and a literal "_x" that would read as one is protected. Bytes that are not
// UTF-8 (a stray byte, an overlong form, a surrogate) are written as U+FFFD.
// `xstring` false escapes for XML alone (text read from a file, written back as it was).
void appendEscaped(std::string& out, std::string_view text, bool attribute = false, bool xstring = true);
std::string escaped(std::string_view text, bool attribute = false, bool xstring = true);
// Reverses the _xHHHH_ escapes of a text read from a file.
std::string unescapeXString(std::string_view text);
// The same into `out`, whose buffer is reused (`text` must not lie in it).
void assignUnescapedXString(std::string_view text, std::string& out);

// The length of the well-formed UTF-8 sequence at text[i] (a byte of 0x80 or above), 0 when
// there is none: a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, or cut.
size_t utf8SequenceLength(std::string_view text, size_t i);

// "A", "B", ..., "XFD" for columns 1.. (appended).
void appendColumnName(std::string& out, int32_t column);
void appendCellRef(std::string& out, int32_t row, int32_t column);
std::string cellRef(int32_t row, int32_t column);
struct CellRefParts {
  int32_t row = 0;     // 0 when the reference names whole columns
  int32_t column = 0;  // 0 when it names whole rows
};
// Parses "B12" or "$B$12"; nullopt when malformed or beyond row 1,048,576 / column 16,384.
std::optional<CellRefParts> parseCellRef(std::string_view ref);
// "B2:C3" (or a single cell) -> first/last corners.
std::optional<std::pair<CellRefParts, CellRefParts>> parseRangeRef(std::string_view ref);

void appendInteger(std::string& out, int64_t value);
// Shortest text that reads back as the same double.
void appendNumber(std::string& out, double value);

// The same, written at `out` for a writer with a buffer of its own, which makes room first:
// kMaxEscapedPerByte bytes for each byte of text, kMaxNumberLength for a number,
// kMaxCellRefLength for a cell reference. Each returns the end of what it wrote.
inline constexpr size_t kMaxEscapedPerByte = 7;  // "_x001F_"
inline constexpr size_t kMaxNumberLength = 32;
inline constexpr size_t kMaxCellRefLength = 16;
char* writeEscaped(char* out, std::string_view text, bool attribute = false, bool xstring = true);
char* writeInteger(char* out, int64_t value);
char* writeNumber(char* out, double value);
char* writeCellRef(char* out, int32_t row, int32_t column);
std::optional<double> parseNumber(std::string_view text);

// Values of attributes and small elements as read (null when absent): the fallback when absent
// or malformed.
int64_t integerOr(const char* text, int64_t fallback);
double numberOr(const char* text, double fallback);
// "1" or "true", as the file format writes a flag that is on.
bool isOn(const char* text);

inline constexpr int32_t kMaxRows = sheet_limits::kMaxRows;
inline constexpr int32_t kMaxColumns = sheet_limits::kMaxColumns;

}  // namespace tabrix::xlsx
