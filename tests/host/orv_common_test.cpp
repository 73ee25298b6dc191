/*
 * Tests small helpers that commands share. They split "schema.table" names, quote reserved words,
 * sort values both ways and add a folder separator. Others read INI values with strict checks on
 * path and value, and find sheets by exact name. isTableSheet is checked against a table layout in
 * the first column, and the clipboard and document helpers must reach the scripted user interface.
 */
#include "host/orv_common.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dialects/dialect.h"
#include "dialects/identifier_quoting.h"
#include "host/session_state.h"
#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

TEST(TableReference, SplitsAtTheFirstFullStop) {
  // The split is at the first dot: "A.B.C" gives schema "A" and table "B.C".
  EXPECT_EQ(getSchemaName("SCOTT.EMP", dct_oracle), "SCOTT");
  EXPECT_EQ(getTableName("SCOTT.EMP"), "EMP");
  EXPECT_EQ(getSchemaName("A.B.C", dct_postgre), "A");
  EXPECT_EQ(getTableName("A.B.C"), "B.C");
  // For the SQLite dialect the schema is always empty, even when the name holds a dot.
  EXPECT_EQ(getSchemaName("main.EMP", dct_sqlite), "");
  EXPECT_EQ(getTableName("EMP"), "EMP");
  // A name without a dot has no schema, which getSchemaName reports as a HostError for Oracle.
  EXPECT_THROW(getSchemaName("EMP", dct_oracle), HostError);
}

TEST(ReservedWords, QuoteKeepsTheNamesOwnLetterCase) {
  SessionState state;
  // With no reserved words loaded, nothing is quoted.
  EXPECT_EQ(quoteIfKeyword(state, "order"), "order");
  state.reservedWords = {"ORDER", "SELECT"};
  // The lookup ignores letter case, yet the quoted result keeps the caller's spelling; "ORDERS" is
  // not a whole match and stays bare.
  EXPECT_TRUE(isReservedWord(state, "Order"));
  EXPECT_EQ(quoteIfKeyword(state, "order"), "\"order\"");
  EXPECT_EQ(quoteIfKeyword(state, "ORDERS"), "ORDERS");
}

TEST(SortValues, AscendingAndDescending) {
  std::vector<std::string> v{"b", "a", "c"};
  sortValues(v, true);
  EXPECT_EQ(v, (std::vector<std::string>{"a", "b", "c"}));
  sortValues(v, false);
  EXPECT_EQ(v, (std::vector<std::string>{"c", "b", "a"}));
  // Ten values with duplicates; an empty vector must be accepted without error.
  std::vector<int> many{5, 3, 9, 3, 1, 8, 1, 7, 2, 6};
  sortValues(many, true);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
  std::vector<int> empty;
  sortValues(empty, true);
}

TEST(Folders, TrailingSeparator) {
  // An empty folder becomes "/", and a path already ending in a separator gets no second one.
  EXPECT_EQ(addTrailingSeparator(""), "/");
  EXPECT_EQ(addTrailingSeparator("/home/a"), "/home/a/");
  EXPECT_EQ(addTrailingSeparator("/home/a/"), "/home/a/");
}

class IniHelpers : public ::testing::Test {
 protected:
  // Writes the text to a file in the test's temporary folder and returns its full path.
  std::string write(const char* name, const std::string& text) {
    std::string p = dir_.file(name);
    std::ofstream(p) << text;
    return p;
  }
  testing::TempFolder dir_;
};

TEST_F(IniHelpers, GetIniStringChecksPathAndValue) {
  // Key E has an empty value; it must read as missing, not as an empty string.
  std::string upper = write("A.INI", "[S]\nK=v\nE=\n");
  std::string txt = write("a.txt", "[S]\nK=v\n");
  std::string value;
  EXPECT_TRUE(getIniString(upper, "S", "K", value));
  EXPECT_EQ(value, "v");
  // The same content in a .txt file is refused, so the extension is checked, and "A.INI" passing
  // shows that check ignores case.
  EXPECT_FALSE(getIniString(txt, "S", "K", value));
  EXPECT_FALSE(getIniString(upper, "S", "E", value));       // empty value reads as nothing
  EXPECT_FALSE(getIniString(upper, "S", "missing", value));
  EXPECT_FALSE(getIniString(dir_.file("none.ini"), "S", "K", value));
  // A bare file name without a folder is refused even if such a file existed.
  EXPECT_FALSE(getIniString("A.INI", "S", "K", value));     // no folder in the path
  EXPECT_FALSE(getIniString(upper, "", "K", value));
}

TEST_F(IniHelpers, ReadIniValueIsCutAt255Characters) {
  std::string p = dir_.file("orv.ini");
  // A missing file or key reads as an empty string, not an error.
  EXPECT_EQ(readIniValue(p, "DB", "Server"), "");
  std::string longValue(300, 'x');
  longValue += "日本";
  writeIniValue(p, "DB", "Server", longValue);
  // 300 'x' plus Japanese text come back as the first 255 'x' only.
  EXPECT_EQ(readIniValue(p, "DB", "Server"), std::string(255, 'x'));
  writeIniValue(p, "DB", "User", "ユーザ");
  // Section and key match regardless of case, and non-ASCII values read back whole.
  EXPECT_EQ(readIniValue(p, "db", "user"), "ユーザ");
}

TEST(Sheets, ActivateByExactNameAndTableSheetTest) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& first = book.sheet(1);
  first.setName("EMP");
  Worksheet& second = book.addSheet(&first, "DEPT");
  first.activate();
  // The name must match exactly, case included; "dept" finds nothing.
  EXPECT_FALSE(activateSheetByName(book, "dept"));
  EXPECT_TRUE(activateSheetByName(book, "DEPT"));
  EXPECT_EQ(book.activeSheet().name(), "DEPT");

  // A sheet with empty first-column cells is not a table sheet; the values set below make it one.
  EXPECT_FALSE(isTableSheet(second));
  second.setValue(1, 1, std::string("SCOTT.DEPT"));
  second.setValue(2, 1, std::string("DEPTNO"));
  second.setComment(3, 1, CellComment{"論理名"});
  second.setValue(4, 1, std::string("NUMBER"));
  second.setValue(5, 1, 2.0);
  second.setValue(6, 1, std::string("NOT NULL(P)"));
  EXPECT_TRUE(isTableSheet(second));
  // A text in the fifth row's cell is enough to make the sheet not a table sheet.
  second.setValue(5, 1, std::string("abc"));
  EXPECT_FALSE(isTableSheet(second));
  second.setValue(5, 1, std::monostate{});
  // Both the numeric cell and the third row's comment are removed before this last check.
  second.deleteComment(3, 1);
  EXPECT_FALSE(isTableSheet(second));
}

TEST(Clipboard, CopiesThroughTheUserInterface) {
  testing::ScriptedUserInterface ui;
  EXPECT_TRUE(copyTextToClipboard(ui, "EMP\r\nDEPT"));
  EXPECT_EQ(ui.clipboard, "EMP\r\nDEPT");
  openDocument(ui, "/tmp/x.html");
  EXPECT_EQ(ui.openedDocuments.back(), "/tmp/x.html");
  // Positions compare as ordered pairs, so swapping the two numbers gives a different cell.
  EXPECT_TRUE(isSameCellPos({3, 2}, {3, 2}));
  EXPECT_FALSE(isSameCellPos({3, 2}, {2, 3}));
}

}  // namespace
}  // namespace tabrix
