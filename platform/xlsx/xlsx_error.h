#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace tabrix::xlsx {

// What went wrong with a workbook file, in Japanese; the caller adds the file's name.
class XlsxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one trap of an entry point: runs `body` and turns whatever it throws into the error of the
// result, worded by `describe(why)`, so that no failure leaves the entry point as an exception.
template <class Result, class Body, class Describe>
Result reportingFailures(Body&& body, Describe&& describe) {
  try {
    return body();
  } catch (const std::exception& e) {
    Result failed;
    failed.error = describe(e.what());
    return failed;
  } catch (...) {
    Result failed;
    failed.error = describe("予期しないエラーです");
    return failed;
  }
}

}  // namespace tabrix::xlsx
