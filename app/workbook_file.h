#pragma once

#include <string>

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

}  // namespace tabrix
