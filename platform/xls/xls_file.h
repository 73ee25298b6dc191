#pragma once

// Reading workbooks of the older binary format (.xls, BIFF) into the host, read-only: every
// worksheet's name and cell values. Formats, notes and formulas are not read, and nothing is ever
// written back in this format.

#include <string>

namespace tabrix {

class Application;
class Workbook;

namespace xls {

// Opens the .xls file as a new workbook of the application (its path set, marked saved). A file
// that is missing, damaged, protected by a password or not of this format throws HostError
// (number host_errors::kApplicationDefined, a Japanese message naming the file); the application
// is left without a half-built workbook then.
Workbook& openWorkbook(Application& application, const std::string& path);

// Whether a path names a file of this format by its extension (any letter case).
bool isXlsPath(const std::string& path);

}  // namespace xls

}  // namespace tabrix
