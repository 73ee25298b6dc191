/*
 * Reads a .xls workbook through the FreeXL library into a new workbook of the host application.
 * openWorkbook checks the file (that it opens, has no password and has sheets) before touching the
 * application. It then adds a workbook, appends one sheet per worksheet in the file, each filled
 * by readSheet, and removes the sheets the new workbook started with. Any failure after the
 * workbook is added closes it again and comes out as a HostError naming the file. Sheet names and
 * cell texts that are not valid UTF-8 are read as CP932.
 */
#include "platform/xls/xls_file.h"

#include <freexl.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"

namespace tabrix::xls {

namespace {

HostError openError(const std::string& path, const std::string& why) {
  return host_errors::applicationDefined("ブック " + path + " を開けません: " + why);
}

// Why the library refused a file, in the user's words.
std::string reasonOf(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "ファイルが見つかりません";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "ブックのデータがありません（.xls ではないか、この版の形式は読めません）";
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER: return "文字コードを変換できません";
    case FREEXL_INSUFFICIENT_MEMORY: return "メモリが足りません";
    default: return ".xls 形式として読めません（壊れているか、別の形式のファイルです）";
  }
}

// Closes the library's handle however the reading ends.
struct Handle {
  // Filled by freexl_open; it stays null when opening fails, so the destructor then closes
  // nothing.
  const void* handle = nullptr;
  ~Handle() {
    if (handle) freexl_close(handle);
  }
};

CellValue valueOf(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    // Integer cells become doubles, the form in which a CellValue holds numbers.
    case FREEXL_CELL_INT: return static_cast<double>(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      // Dates and times arrive as ISO texts; the mapping and list readers want them as shown.
      return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    // Any other kind of cell gives the empty value, which readSheet does not store.
    default: return CellValue{};
  }
}

void readSheet(const void* handle, unsigned short index, Worksheet& sheet, const std::string& path) {
  if (freexl_select_active_worksheet(handle, index) != FREEXL_OK) throw openError(path, "シートを読めません");
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) throw openError(path, "シートを読めません");
  Application& application = sheet.workbook().application();
  // Rows and columns beyond the application's limits are dropped rather than failing the open.
  const unsigned int lastRow = std::min<unsigned int>(rows, static_cast<unsigned int>(application.maxRows()));
  const unsigned short lastColumn =
      static_cast<unsigned short>(std::min<int32_t>(columns, application.maxColumns()));
  for (unsigned int row = 0; row < lastRow; ++row) {
    for (unsigned short column = 0; column < lastColumn; ++column) {
      FreeXL_CellValue cell{};
      // A cell the library cannot return is skipped; the rest of the sheet is still read.
      if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) continue;
      CellValue value = valueOf(cell);
      if (auto* text = std::get_if<std::string>(&value); text && !isValidUtf8(*text)) value = cp932ToUtf8(*text);
      // FreeXL counts from 0 and the sheet counts from 1, so FreeXL cell (0, 0) is set at row 1,
      // column 1.
      if (!isEmpty(value)) sheet.setValue(static_cast<int32_t>(row + 1), static_cast<int32_t>(column + 1), value);
    }
  }
}

}  // namespace

bool isXlsPath(const std::string& path) {
  return path.size() >= 4 && equalsIgnoreCaseAscii(std::string_view(path).substr(path.size() - 4), ".xls");
}

Workbook& openWorkbook(Application& application, const std::string& path) {
  Handle file;
  const int opened = freexl_open(path.c_str(), &file.handle);
  if (opened != FREEXL_OK) throw openError(path, reasonOf(opened));
  unsigned int password = 0;
  if (freexl_get_info(file.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
    throw openError(path, "パスワードで保護されたブックです");
  unsigned int sheetCount = 0;
  // A file with no worksheet is refused before any workbook is added, because the code below needs
  // a first sheet to make active.
  if (freexl_get_info(file.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
    throw openError(path, "ワークシートが一つもありません");

  Workbook* book = &application.addWorkbook();
  try {
    // The new workbook's own sheets make way for the file's.
    std::vector<Worksheet*> placeholders;
    for (int32_t i = 1; i <= book->sheetCount(); ++i) placeholders.push_back(&book->sheet(i));
    for (size_t i = 0; i < placeholders.size(); ++i) placeholders[i]->setName("~tabrix-open-" + std::to_string(i));
    Worksheet* first = nullptr;
    // The bound keeps each index within the unsigned short that FreeXL takes.
    for (unsigned int i = 0; i < sheetCount && i <= 0xFFFF; ++i) {
      const auto index = static_cast<unsigned short>(i);
      const char* name = nullptr;
      if (freexl_get_worksheet_name(file.handle, index, &name) != FREEXL_OK || !name)
        throw openError(path, "シート名を読めません");
      std::string sheetName = name;
      if (!isValidUtf8(sheetName)) sheetName = cp932ToUtf8(sheetName);
      // Each sheet is added after the current last one, which keeps the file's order.
      Worksheet& sheet = book->addSheet(book->sheetCount() > 0 ? &book->sheet(book->sheetCount()) : nullptr, sheetName);
      // When addSheet gave the sheet a different name, the file's name is set again.
      if (sheet.name() != sheetName) sheet.setName(sheetName);
      readSheet(file.handle, index, sheet, path);
      if (!first) first = &sheet;
    }
    for (Worksheet* p : placeholders) book->deleteSheet(*p);
    book->setActiveSheet(*first);
    book->setSelectedSheets({first});
    book->setPath(path);
    // Marked saved, so the freshly opened workbook counts as unchanged.
    book->setSaved(true);
  } catch (const HostError&) {
    book->close();
    throw;
  } catch (const std::exception& e) {
    book->close();
    // Any other error is wrapped in a HostError, so the caller only ever sees HostError.
    throw openError(path, e.what());
  }
  return *book;
}

}  // namespace tabrix::xls
