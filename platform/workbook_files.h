#pragma once

// Opening a workbook file in the host by its path, whatever its format: the host operation a
// command uses to read a workbook other than the one it works on (a mapping workbook). The front
// end decides which formats it reads; layers above never see a file format.

#include <string>

namespace tabrix {

class Application;
class Workbook;

class WorkbookFiles {
 public:
  virtual ~WorkbookFiles() = default;
  // Opens the file as a new workbook of the application, with the file's path. A file that is
  // missing or cannot be read throws HostError with a Japanese message naming the file; nothing
  // is added to the application then.
  virtual Workbook& openWorkbook(Application& application, const std::string& path) = 0;
};

}  // namespace tabrix
