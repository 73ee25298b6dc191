#pragma once

// The styles part: what the model reads from it (number format, bold, font colour, fill, border,
// vertical alignment) and the whole part as it was, so that cells whose styles carry more than
// the model holds keep them on save.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cell_types.h"

namespace tabrix::xlsx {

struct CellStyleHash {
  size_t operator()(const CellStyle& s) const;
};

struct StylesPart {
  // Per cell format (xf) of the file: the model's view, and whether the xf holds more than that.
  std::vector<CellStyle> xfStyles;
  std::vector<bool> xfLossy;

  // The part's pieces as read, written back in front of the formats a save adds.
  std::vector<std::pair<int, std::string>> numFmts;  // id, format code as in the file
  std::vector<std::string> fonts, fills, borders, cellStyleXfs, cellXfs;
  std::string cellStyles, dxfs, tableStyles, colors, extLst;
  std::string namespaces;  // xmlns declarations of the root, for the kept pieces
  std::string baseFontName = "Calibri";
  std::string baseFontSize = "11";
};

// Throws XlsxError when the part is not well-formed.
StylesPart parseStylesPart(std::string_view xml);

// Collects the formats of the cells being saved and writes the styles part.
class StyleWriter {
 public:
  explicit StyleWriter(const StylesPart* original);
  // The xf index of a style, added when new. Not thread-safe; call it while collecting.
  uint32_t add(const CellStyle& style);
  // The xf index of a style added before (0 when it was not).
  uint32_t find(const CellStyle& style) const;
  // The file's own xf for a cell that kept it: valid while the model still shows the same style.
  bool keepsOriginal(uint32_t xf, const CellStyle& current) const;
  std::string xml() const;

 private:
  const StylesPart* original_;
  StylesPart defaults_;
  std::unordered_map<CellStyle, uint32_t, CellStyleHash> index_;
  std::vector<CellStyle> added_;
  uint32_t firstAdded_;
};

}  // namespace tabrix::xlsx
