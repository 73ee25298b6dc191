#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

// Error numbers the host raises, and the failures built from them: each number is written
// here once, with the description the host gives it.
namespace host_errors {
inline constexpr long kInvalidArgument = 5;     // invalid procedure call or argument
inline constexpr long kSubscriptOutOfRange = 9; // item by name or index that does not exist
inline constexpr long kFileNotFound = 53;
inline constexpr long kObjectNotSet = 91;       // an object that is not there (no book, no session)
inline constexpr long kModalState = 401;        // a window cannot be shown while a cell is being edited
inline constexpr long kApplicationDefined = 1004;

inline constexpr const char* kObjectNotSetText = "オブジェクト変数または With ブロック変数が設定されていません。";

// An argument the operation cannot take; the description says which.
inline HostError invalidArgument(std::string description, std::string source = "Tabrix") {
  return HostError(kInvalidArgument, std::move(description), std::move(source));
}
// The same failure in the host's own words, for a call whose argument is simply wrong.
inline HostError invalidProcedureCall() {
  return invalidArgument("プロシージャの呼び出し、または引数が不正です。");
}
inline HostError subscriptOutOfRange(std::string description, std::string source = "Tabrix") {
  return HostError(kSubscriptOutOfRange, std::move(description), std::move(source));
}
inline HostError fileNotFound(const std::string& path) {
  return HostError(kFileNotFound, "ファイルが見つかりません。" + path);
}
inline HostError objectNotSet(std::string source = "Tabrix") {
  return HostError(kObjectNotSet, kObjectNotSetText, std::move(source));
}
inline HostError modalState() { return HostError(kModalState, "モーダル状態ではフォームを表示できません。"); }
inline HostError applicationDefined(std::string description, std::string source = "Tabrix") {
  return HostError(kApplicationDefined, std::move(description), std::move(source));
}
}  // namespace host_errors

}  // namespace tabrix
