#include "frontend/workbook_file.h"

#include <stdexcept>

#include "host/cancellation.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"
#include "platform/xls/xls_file.h"
#include "platform/xlsx/xlsx_file.h"

namespace tabrix {

Workbook& openWorkbookFile(Application& application, const std::string& path) {
  xlsx::OpenResult result = xlsx::openWorkbook(application, path);
  if (!result.ok())
    throw std::runtime_error(result.error ? result.error->description() : "ブック「" + path + "」を開けません。");
  return *result.workbook;
}

void saveWorkbookFile(Workbook& workbook, const std::string& path, UserInterface& ui) {
  xlsx::SaveOptions options;
  options.confirmLosses = [&](const std::vector<std::string>& notKept) {
    std::string text = "ブック「" + path + "」の次の内容は保存できません。元のファイルは「" + path + ".bak」として残します。";
    for (const auto& part : notKept) text += "\n  ・" + part;
    ui.showMessage({text, MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
    return true;
  };
  // A large workbook takes a while to write: the rows written so far against all of them.
  options.progress = [&](int64_t rowsWritten, int64_t rowsInAll) {
    ui.showProgress("ブック「" + path + "」を保存しています " + rowProgressText(rowsWritten, rowsInAll));
  };
  struct ProgressEnd {
    UserInterface& ui;
    ~ProgressEnd() { ui.showProgress(""); }
  } progressEnd{ui};
  xlsx::SaveReport report = xlsx::saveWorkbook(workbook, path, options);
  if (!report.saved)
    throw std::runtime_error(report.error ? report.error->description() : "ブック「" + path + "」を保存できません。");
}

Workbook& FileWorkbooks::openWorkbook(Application& application, const std::string& path) {
  if (xls::isXlsPath(path)) return xls::openWorkbook(application, path);
  xlsx::OpenOptions options;
  // A file to read must be there: an empty workbook in its place would read as an empty mapping.
  options.createWhenMissing = false;
  xlsx::OpenResult result = xlsx::openWorkbook(application, path, options);
  if (!result.ok()) throw result.error ? *result.error : host_errors::fileNotFound(path);
  return *result.workbook;
}

}  // namespace tabrix
