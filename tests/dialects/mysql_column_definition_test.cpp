// A column restated for a comment change keeps everything the server says about it.

#include "dialects/mysql_column_definition.h"

#include <gtest/gtest.h>

#include <string>

namespace tabrix {
namespace {

// As MariaDB states a table: names and strings that hold the characters the splitting looks at.
const std::string kCreate =
    "CREATE TABLE `shop`.`it``ems (x)` (\n"
    "  `id` int(11) NOT NULL AUTO_INCREMENT COMMENT 'key, (first)',\n"
    "  `Name` varchar(20) CHARACTER SET latin1 COLLATE latin1_bin DEFAULT 'a,b''c\\' COMMENT x' COMMENT 'it''s',\n"
    "  `price` decimal(10,2) NOT NULL DEFAULT 0.00,\n"
    "  `changed` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
    "  `j` longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL CHECK (json_valid(`j`)),\n"
    "  `total` decimal(12,2) GENERATED ALWAYS AS (`price` * 2) VIRTUAL,\n"
    "  `odd``name` enum('COMMENT','b,c') DEFAULT NULL,\n"
    "  PRIMARY KEY (`id`),\n"
    "  KEY `Name` (`Name`)\n"
    ") ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COMMENT='table, with (parens)'";

// For each column, the definition is the text after the backquoted name, up to the comma that ends
// the entry. Commas, parentheses and the word COMMENT inside quoted strings, backquoted names and
// nested parentheses do not end it.
TEST(MysqlColumnDefinition, TheServersDefinitionKeepsAllButTheComment) {
  struct Case {
    const char *column, *definition, *withComment;
  } cases[] = {
      {"id", "int(11) NOT NULL AUTO_INCREMENT COMMENT 'key, (first)'",
       "int(11) NOT NULL AUTO_INCREMENT COMMENT 'new'"},
      {"name", "varchar(20) CHARACTER SET latin1 COLLATE latin1_bin DEFAULT 'a,b''c\\' COMMENT x' COMMENT 'it''s'",
       "varchar(20) CHARACTER SET latin1 COLLATE latin1_bin DEFAULT 'a,b''c\\' COMMENT x' COMMENT 'new'"},
      {"price", "decimal(10,2) NOT NULL DEFAULT 0.00", "decimal(10,2) NOT NULL DEFAULT 0.00 COMMENT 'new'"},
      {"changed", "timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp()",
       "timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp() COMMENT 'new'"},
      {"j", "longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL CHECK (json_valid(`j`))",
       "longtext CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL COMMENT 'new' CHECK (json_valid(`j`))"},
      {"total", "decimal(12,2) GENERATED ALWAYS AS (`price` * 2) VIRTUAL",
       "decimal(12,2) GENERATED ALWAYS AS (`price` * 2) VIRTUAL COMMENT 'new'"},
      {"odd`name", "enum('COMMENT','b,c') DEFAULT NULL", "enum('COMMENT','b,c') DEFAULT NULL COMMENT 'new'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // The lookup ignores case, so "name" finds `Name`. It also undoes doubled backticks, so
    // "odd`name" finds `odd``name`.
    const auto definition = mysqlColumnDefinition(kCreate, c.column);
    ASSERT_TRUE(definition.has_value());
    EXPECT_EQ(*definition, c.definition);
    // An existing COMMENT clause is replaced in place; otherwise a new one is added. If a CHECK
    // follows, the new comment goes before it, as for j; otherwise it goes at the end.
    EXPECT_EQ(mysqlDefinitionWithComment(*definition, "'new'"), c.withComment);
  }
}

TEST(MysqlColumnDefinition, KeysAndMissingColumnsAreNoColumns) {
  // Key lines, key names, the table's own name and table options must not be taken for column
  // entries.
  for (const char* name : {"PRIMARY", "KEY", "missing", "it`ems (x)", "ENGINE"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(mysqlColumnDefinition(kCreate, name).has_value());
  }
  // Text that is not CREATE TABLE gives no definition. So does a view definition, even one whose
  // select mentions t, and a statement cut off before its closing parenthesis.
  EXPECT_FALSE(mysqlColumnDefinition("not a table", "id").has_value());
  EXPECT_FALSE(mysqlColumnDefinition("CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`%` SQL SECURITY DEFINER VIEW `v` AS "
                                     "select concat(`t`.`id`,`t`.`b`) AS `id` from `t`",
                                     "t")
                   .has_value());
  EXPECT_FALSE(mysqlColumnDefinition("CREATE TABLE `t` (`id` int", "id").has_value());
}

TEST(MysqlColumnDefinition, NamesAreQuotedWithBackticks) {
  // Only the first dot splits the reference, so the rest, dots included, is one table name. Each
  // part is backquoted, with inner backticks doubled.
  EXPECT_EQ(mysqlTableReference("shop.order"), "`shop`.`order`");
  EXPECT_EQ(mysqlTableReference("db.emp old.x"), "`db`.`emp old.x`");
  EXPECT_EQ(mysqlTableReference("t`1"), "`t``1`");
  EXPECT_EQ(mysqlBacktickQuoted("a`b"), "`a``b`");
}

}  // namespace
}  // namespace tabrix
