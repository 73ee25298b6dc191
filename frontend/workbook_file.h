#pragma once

#include <string>

#include "platform/workbook_files.h"

namespace tabrix {

class Application;
class UserInterface;
class Workbook;

// Opens the workbook file of --workbook (a new workbook when the file does not exist yet);
// throws std::runtime_error with a Japanese message naming the file when it cannot be read.
Workbook& openWorkbookFile(Application& application, const std::string& path);
// Saves it atomically, telling first what the file will lose (the replaced file is then kept
// as FILE.bak); throws std::runtime_error with a Japanese message on failure.
void saveWorkbookFile(Workbook& workbook, const std::string& path, UserInterface& ui);

// The workbook files the commands open beside their own: .xlsx, and .xls read-only.
class FileWorkbooks : public WorkbookFiles {
 public:
  Workbook& openWorkbook(Application& application, const std::string& path) override;
};

}  // namespace tabrix
