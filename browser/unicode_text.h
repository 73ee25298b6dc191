#pragma once

// Letter case and display width of names in the table browser's lists.

#include <string>
#include <string_view>

namespace tabrix {

// Upper case by the Unicode rules (full-width letters and accented ones included).
std::string unicodeUpper(std::string_view text);
// Columns the text takes in a fixed-width font: two for wide East Asian characters, else one.
int displayColumns(std::string_view text);

}  // namespace tabrix
