#pragma once

// A record set of many rows made as they are read, for the tests of reading ahead: row r (from 1)
// holds r and a text of r. It can fail in the middle as a driver does, count texts it had to
// repair, and tells (to any thread) how many rows have been read from it.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/recordset.h"
#include "tests/support/scripted_database.h"

namespace tabrix::testing {

class GeneratedRecordset : public Recordset {
 public:
  struct Script {
    int64_t rows = 0;
    int64_t failAfter = -1;    // moving on from this row raises linkFailure(), as a fetch that fails
    size_t textLength = 0;     // the text is padded with 'x' to this length
    int64_t repairedEvery = 0;  // every n-th row's text counts as repaired
  };

  explicit GeneratedRecordset(Script script) : script_(script) {
    fields_ = {FieldInfo{"ID", ado_type::kBigInt, 8}, FieldInfo{"NAME", ado_type::kVarWChar, 4000}};
    if (script_.rows > 0) load();
  }

  bool eof() const override { return !open_ || row_ > script_.rows; }
  void moveNext() override {
    if (eof()) return;
    if (row_ == script_.failAfter) throw DbFailure(linkFailure());
    ++row_;
    moves_.fetch_add(1);
    if (row_ <= script_.rows) load();
  }
  int state() const override { return open_ ? 1 : 0; }
  void close() override { open_ = false; }
  int fieldCount() const override { return 2; }
  const FieldInfo& field(int index) const override { return fields_.at(static_cast<size_t>(index)); }
  const DbValue& value(int index) const override { return values_[static_cast<size_t>(index)]; }
  size_t repairedTexts() const override { return repaired_; }
  int64_t rowCount() const override { return script_.rows; }

  // How many times moveNext went on to another row; safe to ask while another thread reads.
  int64_t moves() const { return moves_.load(); }
  // The text row r holds.
  static std::string textOf(int64_t r, size_t length) {
    std::string text = "行" + std::to_string(r);
    if (text.size() < length) text.append(length - text.size(), 'x');
    return text;
  }

 private:
  void load() {
    values_[0] = row_;
    values_[1] = textOf(row_, script_.textLength);
    if (script_.repairedEvery > 0 && row_ % script_.repairedEvery == 0) ++repaired_;
  }

  Script script_;
  std::vector<FieldInfo> fields_;
  DbValue values_[2];
  int64_t row_ = 1;
  size_t repaired_ = 0;
  bool open_ = true;
  std::atomic<int64_t> moves_{0};
};

}  // namespace tabrix::testing
