#pragma once

// Number formats and colours as a workbook file spells them versus how the model holds them.
// The model keeps the local (Japanese) form the loader sets, such as "0_ ;[赤]-0 "; the file
// always holds the canonical form ("0_ ;[Red]-0 ").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix::xlsx {

// The format of a built-in id, as the model holds it; nullopt for ids with no built-in format.
std::optional<std::string> builtinNumberFormat(int id);
// The built-in id the file uses for a format that needs no numFmt entry; -1 for any other.
int builtinNumberFormatId(std::string_view modelFormat);

std::string toFileNumberFormat(std::string_view modelFormat);
std::string toModelNumberFormat(std::string_view fileFormat);

// The host's 56-colour palette: colour index 1..56 -> 0xRRGGBB.
std::optional<uint32_t> paletteRgb(int colorIndex);
// The file's legacy palette index ("indexed" attribute) of a colour index, and back.
int indexedOfColorIndex(int colorIndex);
// 0 for the automatic colours (64, 65) and for indexes the palette does not know.
int colorIndexOfIndexed(int indexed);
// The colour index whose palette colour is exactly `rgb`; 0 when none.
int colorIndexOfRgb(uint32_t rgb);

}  // namespace tabrix::xlsx
