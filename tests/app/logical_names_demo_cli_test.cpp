// The sample mapping workbook shipped with the program fills the logical names of every table
// sheet of the demo's workbook; the query's result sheet beside them stays as it was.

#include <string>

#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class LogicalNamesOnTheDemo : public DemoCommandLine {};

TEST_F(LogicalNamesOnTheDemo, TheSampleNamesEveryColumnOfEveryTableSheet) {
  const std::string sample = std::string(TABRIX_SOURCE_RESOURCES) + "/英日対照サンプル.xlsx";
  ASSERT_EQ(run({"-w", book_, "get-logical-names", "--mapping", sample, "--all-sheets"}), kExitDone) << err_.str();
  EXPECT_NE(out_.str().find("論理名を設定しました：テーブル 3 件、カラム 14 件"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("対照ファイルに無い"), std::string::npos) << out_.str();

  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  Workbook& book = *opened.workbook;
  const std::pair<const char*, const char*> tables[] = {{"dept", "部署"}, {"emp", "社員"}, {"item", "商品"}};
  for (const auto& [table, logicalName] : tables) {
    SCOPED_TRACE(table);
    Worksheet& sheet = book.sheet(table);
    EXPECT_EQ(sheet.text(1, 2), logicalName);
    for (int32_t column = 1; !sheet.text(2, column).empty(); ++column)
      EXPECT_NE(sheet.text(3, column), "") << sheet.text(2, column);
  }
  EXPECT_EQ(book.sheet("emp").text(3, 3), "氏名カナ");
  EXPECT_EQ(book.sheet("item").text(3, 4), "在庫数");
  // The query's result sheet is no table sheet: its logical-name row stays empty.
  for (int32_t i = 1; i <= book.sheetCount(); ++i) {
    Worksheet& sheet = book.sheet(i);
    if (sheet.name() == "dept" || sheet.name() == "emp" || sheet.name() == "item") continue;
    for (int32_t column = 1; !sheet.text(2, column).empty(); ++column)
      EXPECT_EQ(sheet.text(3, column), "") << sheet.name();
  }
}

}  // namespace
}  // namespace tabrix
