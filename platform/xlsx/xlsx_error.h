#pragma once

#include <stdexcept>
#include <string>

namespace tabrix::xlsx {

// What went wrong with a workbook file, in Japanese; the caller adds the file's name.
class XlsxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tabrix::xlsx
