// Changing column comments on MariaDB from the command line, as a user does: a column list is
// made, its comment cells edited, and modify-column-comments run on the selected rows. Only the
// comments may change: the table's definition, as the server states it, stays the same otherwise.

#include <regex>
#include <string>

#include "platform/connection_string.h"
#include "tests/app/server_command_line.h"

namespace tabrix {
namespace {

constexpr const char* kTable = "cc5_items";

class ColumnCommentsOnMariaDb : public ServerCommandLine {
 protected:
  void SetUp() override {
    start(testing::TestDb::MariaDB, "mysql");
    if (IsSkipped()) return;
    execute(std::string("DROP TABLE IF EXISTS ") + kTable);
    execute(std::string("CREATE TABLE ") + kTable +
            " (id INT NOT NULL AUTO_INCREMENT COMMENT 'key',"
            " changed TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"
            " label VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL DEFAULT 'n''a' COMMENT 'old',"
            " price DECIMAL(10,2) DEFAULT 1.50,"
            " PRIMARY KEY (id)) ENGINE=InnoDB");
    execute(std::string("INSERT INTO ") + kTable + " (label) VALUES ('x'), ('y')");
  }

  void TearDown() override {
    if (admin_) execute(std::string("DROP TABLE IF EXISTS ") + kTable);
  }

  std::string showCreateTable() {
    auto rows = admin_->execute(std::string("SHOW CREATE TABLE ") + kTable);
    if (!rows || rows->eof()) return {};
    const auto* text = std::get_if<std::string>(&rows->value(1));
    return text ? *text : std::string();
  }

  std::string tableOptions() {
    return value(std::string("SELECT CONCAT_WS(',', ENGINE, AUTO_INCREMENT, TABLE_COLLATION, TABLE_COMMENT) FROM "
                             "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
                 kTable + "'");
  }
};

// The column and key list of a SHOW CREATE TABLE text, without its COMMENT clauses. The table
// options after the list are left out: the MariaDB driver drops the last characters of some long
// texts holding non-ASCII characters, which here would be the end of that line.
std::string columnsWithoutComments(const std::string& createTable) {
  const std::string list = createTable.substr(0, createTable.rfind("\n) "));
  return std::regex_replace(list, std::regex(" COMMENT '([^'\\\\]|''|\\\\.)*'"), "");
}

TEST_F(ColumnCommentsOnMariaDb, OnlyTheCommentsOfTheSelectedColumnsChange) {
  const std::string before = showCreateTable();
  ASSERT_NE(before.find("ON UPDATE"), std::string::npos) << before;
  ASSERT_NE(columnsWithoutComments(before).find("PRIMARY KEY"), std::string::npos) << before;
  const std::string options = tableOptions();
  const std::string database = connectionStringValue(connect_, "Database").value_or("");
  ASSERT_EQ(run({"column-list", "--owner", database, "--tables", kTable}), 0) << err_.str();
  const std::vector<std::pair<std::string, std::string>> comments{
      {"id", "番号"}, {"changed", "更新's"}, {"label", "ラベル"}, {"price", "価格"}};
  const std::string sheet = editSheet(database + "." + kTable, [&](Worksheet& list) {
    for (int32_t row = 3; !list.text(row, 1).empty(); ++row)
      for (const auto& [column, comment] : comments)
        if (list.text(row, 1) == column) list.setValue(row, 2, comment);
  });
  ASSERT_FALSE(sheet.empty());

  // Rows 3 to 6 are the four columns in order.
  ASSERT_EQ(run({"-s", sheet, "-r", "A3:B6", "modify-column-comments"}), 0) << err_.str();
  const std::string after = showCreateTable();
  EXPECT_EQ(columnsWithoutComments(after), columnsWithoutComments(before)) << after;
  EXPECT_EQ(tableOptions(), options);
  for (const char* comment : {"COMMENT '番号'", "COMMENT '更新''s'", "COMMENT 'ラベル'", "COMMENT '価格'"})
    EXPECT_NE(after.find(comment), std::string::npos) << comment << " in " << after;
  // The rows kept their values; a new row still takes the next number.
  execute(std::string("INSERT INTO ") + kTable + " (label) VALUES ('z')");
  EXPECT_EQ(value(std::string("SELECT MAX(id) FROM ") + kTable), "3");
  EXPECT_EQ(value(std::string("SELECT GROUP_CONCAT(label ORDER BY id) FROM ") + kTable), "x,y,z");
}

}  // namespace
}  // namespace tabrix
