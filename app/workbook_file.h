#pragma once

#include <string>

namespace tabrix {

class Application;
class Workbook;

// Opens the workbook file of --workbook (a new workbook when the file does not exist yet);
// throws std::runtime_error with a Japanese message naming the file when it cannot be read.
Workbook& openWorkbookFile(Application& application, const std::string& path);
// Saves it atomically; throws std::runtime_error with a Japanese message on failure.
void saveWorkbookFile(Workbook& workbook, const std::string& path);

}  // namespace tabrix
