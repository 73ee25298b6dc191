/*
 * Opens a --workbook path only when nothing exists there, giving a new workbook bound to that
 * path. An existing file makes it throw std::runtime_error, and so does every save.
 */
#include "app/workbook_file.h"

#include <filesystem>
#include <stdexcept>

#include "platform/spreadsheet.h"

namespace tabrix {

Workbook& openWorkbookFile(Application& application, const std::string& path) {
  std::error_code ec;
  // exists with an error code returns false on error, so an unreadable path is treated as absent.
  if (std::filesystem::exists(path, ec))
    throw std::runtime_error("ブック「" + path + "」を開けません：このバージョンは .xlsx ファイルを読み込めません。");
  Workbook& workbook = application.addWorkbook();
  workbook.setPath(path);
  return workbook;
}

void saveWorkbookFile(Workbook& /*workbook*/, const std::string& path) {
  throw std::runtime_error("ブック「" + path + "」を保存できません：このバージョンは .xlsx ファイルを書き込めません。");
}

}  // namespace tabrix
