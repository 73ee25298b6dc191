#pragma once

// A worksheet in memory, a scripted user and a seeded run for the generators, with readers for
// the column they fill.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dummydata/cls_data_defination_dict.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "tests/support/scripted_ui.h"

namespace tabrix::testing {

using Generator = void (ClsDataDefinationDict::*)(const std::string&, const std::string&, const std::string&,
                                                  Worksheet&, int32_t, int32_t, int32_t, bool);

// A cell as one text: numbers in their shortest form, empty cells as "".
inline std::string cellText(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<double>(&value)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", *number);
    return buffer;
  }
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  return "";
}

// One generator call over three rows and the values it must give.
struct GeneratorCase {
  const char* name;
  Generator generator;
  const char* value;
  const char* bits;
  const char* interval;
  std::vector<std::string> expected;
};

class GeneratorTest : public ::testing::Test {
 protected:
  static constexpr int32_t kColumn = 2;
  static constexpr int32_t kFirstRow = 8;

  GeneratorTest() : sheet(app.addWorkbook().sheet(1)) {
    context.ui = &ui;
    context.random.seed(20261213);
    dict.Contruct();
  }

  // Runs a generator over `rows` rows from row 8 of column B and gives the cells' texts.
  std::vector<std::string> run(Generator generator, const std::string& value, const std::string& bits,
                               const std::string& interval, int32_t rows, bool formatText = true) {
    (dict.*generator)(value, bits, interval, sheet, kFirstRow, kFirstRow + rows - 1, kColumn, formatText);
    return texts(rows);
  }
  std::vector<std::string> texts(int32_t rows) const {
    std::vector<std::string> result;
    for (int32_t row = kFirstRow; row < kFirstRow + rows; ++row) result.push_back(cellText(sheet.value(row, kColumn)));
    return result;
  }
  // Runs each case over three rows; `seed` restarts the random source before each when given.
  void expectValues(std::span<const GeneratorCase> cases, std::optional<uint64_t> seed = std::nullopt) {
    for (const GeneratorCase& c : cases) {
      SCOPED_TRACE(c.name);
      if (seed) context.random.seed(*seed);
      EXPECT_EQ(run(c.generator, c.value, c.bits, c.interval, 3), c.expected);
    }
  }
  void prefill(int32_t rows, const std::string& text) {
    for (int32_t row = kFirstRow; row < kFirstRow + rows; ++row) sheet.setValue(row, kColumn, text);
  }

  MemoryApplication app;
  Worksheet& sheet;
  ScriptedUserInterface ui;
  Context context;
  ClsDataDefinationDict dict{context};
};

// The characters of a UTF-8 text.
inline std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Whether every character of `text` is one of `pool`'s.
inline bool allFrom(const std::string& text, const std::string& pool) {
  const auto allowed = characters(pool);
  for (const std::string& c : characters(text))
    if (std::find(allowed.begin(), allowed.end(), c) == allowed.end()) return false;
  return true;
}

}  // namespace tabrix::testing
