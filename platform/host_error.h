#pragma once

#include <stdexcept>
#include <string>

namespace tabrix {

// A failure of the host or of the program: a number, a description and a source,
// as the error report shows them.
class HostError : public std::runtime_error {
 public:
  HostError(long number, std::string description, std::string source = "Tabrix")
      : std::runtime_error(description),
        number_(number),
        description_(std::move(description)),
        source_(std::move(source)) {}

  long number() const { return number_; }
  const std::string& description() const { return description_; }
  const std::string& source() const { return source_; }

 private:
  long number_;
  std::string description_;
  std::string source_;
};

// Error numbers the host raises.
namespace host_errors {
inline constexpr long kInvalidArgument = 5;     // invalid procedure call or argument
inline constexpr long kSubscriptOutOfRange = 9; // item by name or index that does not exist
inline constexpr long kModalState = 401;        // a window cannot be shown while a cell is being edited
inline constexpr long kApplicationDefined = 1004;
}  // namespace host_errors

}  // namespace tabrix
