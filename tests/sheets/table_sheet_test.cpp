/*
 * Tests how the column names are read from a table sheet's row 2 and which marker each key kind
 * gets.
 */
#include "sheets/table_sheet.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_application.h"

namespace tabrix {
namespace {

TEST(TableSheet, ColumnsRunToTheFirstEmptyNameAndLoseTheIdentityMark) {
  MemoryApplication app;
  Worksheet& sheet = app.addWorkbook().sheet(1);
  // The "(I)" mark is removed and quotes stay. The empty column 3 ends the list, so column 4 is
  // never read.
  sheet.setValue(2, 1, std::string("ID(I)"));
  sheet.setValue(2, 2, std::string("\"ORDER\""));
  sheet.setValue(2, 4, std::string("AFTER_GAP"));
  EXPECT_EQ(getEndColumn(sheet), 2);
  EXPECT_EQ(getColumnNameList(sheet), (std::vector<std::string>{"ID", "\"ORDER\""}));
}

TEST(TableSheet, KeyMarkers) {
  // Primary keys give (P) and foreign keys (F). Unique keys and an empty key give no marker.
  const std::pair<const char*, const char*> cases[] = {
      {"P", "(P)"}, {"PRI", "(P)"}, {"R", "(F)"}, {"MUL", "(F)"}, {"U", ""}, {"UNI", ""}, {"", ""}};
  for (const auto& [key, marker] : cases) EXPECT_EQ(keyMarker(key), marker) << key;
}

}  // namespace
}  // namespace tabrix
