#pragma once

// A workbook of small table sheets, a scripted user and a seeded random source, as the relation
// commands see them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/context.h"
#include "host/session_rules.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "relations/data_ralation.h"
#include "tests/support/scripted_ui.h"

namespace tabrix::testing {

// One column of a table sheet: name, type, length, nullability with its key marker.
struct ColumnSpec {
  std::string name, type, length, nullable;
};

class RelationsFixture : public ::testing::Test {
 protected:
  MemoryApplication app{"12.0"};
  ScriptedUserInterface ui;
  Context context;
  Workbook* book = nullptr;

  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.random.seed(7);
    book = &app.addWorkbook();
  }

  // A table sheet as a load leaves it: A1 the table, rows 2 to 7 the definition, rows from 8.
  Worksheet& addTable(const std::string& table, const std::vector<ColumnSpec>& columns,
                      const std::vector<std::vector<std::string>>& rows = {}) {
    Worksheet& sheet = book->sheetCount() == 1 && book->sheet(1).usedRange() == CellRect{} &&
                               isEmpty(book->sheet(1).value(1, 1))
                           ? book->sheet(1)
                           : book->addSheet(&book->sheet(book->sheetCount()));
    sheet.setName(table);
    sheet.setValue(1, 1, table);
    for (size_t i = 0; i < columns.size(); ++i) {
      const auto c = static_cast<int32_t>(i + 1);
      sheet.setValue(2, c, columns[i].name);
      sheet.setValue(3, c, columns[i].name + "名");
      sheet.setValue(4, c, columns[i].type);
      if (!columns[i].length.empty()) sheet.setValue(5, c, columns[i].length);
      sheet.setValue(6, c, columns[i].nullable);
    }
    sheet.setComment(3, 1, CellComment{"論理名を表示"});
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty()) sheet.setValue(static_cast<int32_t>(8 + r), static_cast<int32_t>(c + 1), rows[r][c]);
    return sheet;
  }

  Worksheet& relationSheet() { return book->sheet(kRelationSheetName); }

  // The texts of a block's data rows, `count` rows from T+7, for its first `columns` columns.
  std::vector<std::vector<std::string>> blockRowsOf(const std::string& table, int32_t count, int32_t columns) {
    Worksheet& sheet = relationSheet();
    int32_t start = 0;
    for (int32_t row : getTableBlockRows(sheet))
      if (row > 0 && blockTableName(sheet, row) == table) start = row;
    EXPECT_GT(start, 0) << table;
    std::vector<std::vector<std::string>> rows;
    for (int32_t r = 0; r < count; ++r) {
      rows.emplace_back();
      for (int32_t c = 1; c <= columns; ++c) rows.back().push_back(sheet.text(start + 7 + r, c));
    }
    return rows;
  }

  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : ui.messages) texts.push_back(m.text);
    return texts;
  }
  bool shown(const std::string& text) const {
    for (const Message& m : ui.messages)
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace tabrix::testing
