#pragma once

#include <string>
#include <string_view>

namespace tabrix {

// Renders a number as a cell with the number format shows it. Covers what workbooks of the
// program use: "General" (also its local name "G/標準") and "@" show the number plainly; sections
// for positive, negative, zero; digit placeholders 0 # ?, thousands separators, scaling commas,
// decimals, percent, exponents; quoted and escaped literals, "_x" spacing, colour and locale
// tags (skipped); date and time codes (y m d h s, AM/PM, aaa/aaaa for Japanese weekdays) on the
// serial date numbering of the host (1 = 1900-01-01).
std::string formatNumber(double value, std::string_view format);

// Renders a text with a format: the text section's "@" takes the text; other formats show it as is.
std::string formatText(const std::string& text, std::string_view format);

// A number with no format: integers without a decimal point, others in their shortest form that
// reads back as the same number.
std::string plainNumber(double value);

}  // namespace tabrix
