/*
 * Holds the fixed strings of the Open XML package format as string_view constants: element
 * namespaces, relationship types and content types, plus the factor from EMU to points. Being
 * inline constexpr, each constant has one definition shared by every file that includes this
 * header.
 */
#pragma once

// Namespaces, relationship types and content types of the parts Tabrix writes and reads.

#include <string_view>

namespace tabrix::xlsx::ooxml {

inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The namespace of a .rels part's root element; relationshipsXml writes it on Relationships.
inline constexpr std::string_view kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
inline constexpr std::string_view kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";

// Relies on adjacent string literals joining at compile time, so each type below is this prefix
// plus its last word. The #undef keeps the macro out of files that include this header.
#define TABRIX_REL "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
// relTypeName of each of these types gives the word after the prefix, such as "worksheet" or
// "hyperlink".
inline constexpr std::string_view kRelOfficeDocument = TABRIX_REL "officeDocument";
inline constexpr std::string_view kRelWorksheet = TABRIX_REL "worksheet";
inline constexpr std::string_view kRelStyles = TABRIX_REL "styles";
inline constexpr std::string_view kRelSharedStrings = TABRIX_REL "sharedStrings";
inline constexpr std::string_view kRelComments = TABRIX_REL "comments";
inline constexpr std::string_view kRelVmlDrawing = TABRIX_REL "vmlDrawing";
inline constexpr std::string_view kRelDrawing = TABRIX_REL "drawing";
inline constexpr std::string_view kRelHyperlink = TABRIX_REL "hyperlink";
inline constexpr std::string_view kRelTheme = TABRIX_REL "theme";
#undef TABRIX_REL

inline constexpr std::string_view kTypeWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
// The workbook content type of a file with macros, which differs from kTypeWorkbook.
inline constexpr std::string_view kTypeMacroWorkbook = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr std::string_view kTypeWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kTypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr std::string_view kTypeComments =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
inline constexpr std::string_view kTypeDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
inline constexpr std::string_view kTypeVml = "application/vnd.openxmlformats-officedocument.vmlDrawing";

// 12,700 EMU to the point.
inline constexpr double kEmuPerPoint = 12700.0;

}  // namespace tabrix::xlsx::ooxml
