// Schemas and their tables on PostgreSQL from the command line: `public` (owned by
// pg_database_owner since version 15) and a schema of the user's own are both offered, a table list
// holds the chosen schema's tables only, and a comment changed on it lands on that schema's table.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/server_command_line.h"

namespace tabrix {
namespace {

constexpr const char* kSchema = "cc6_sales";

class SchemaTablesOnPostgreSql : public ServerCommandLine {
 protected:
  void SetUp() override {
    start(testing::TestDb::PostgreSQL, "postgresql");
    if (IsSkipped()) return;
    cleanUp();
    execute(std::string("CREATE SCHEMA ") + kSchema);
    execute("CREATE TABLE public.cc6_dept (id int PRIMARY KEY, name varchar(20))");
    execute("COMMENT ON TABLE public.cc6_dept IS '部門（public）'");
    execute(std::string("CREATE TABLE ") + kSchema + ".cc6_dept (code char(3) PRIMARY KEY)");
    execute(std::string("CREATE TABLE ") + kSchema + ".cc6_orders (id int PRIMARY KEY)");
    execute(std::string("COMMENT ON TABLE ") + kSchema + ".cc6_dept IS '部門（sales）'");
  }

  void TearDown() override {
    if (admin_) cleanUp();
  }

  void cleanUp() {
    execute(std::string("DROP SCHEMA IF EXISTS ") + kSchema + " CASCADE");
    execute("DROP TABLE IF EXISTS public.cc6_dept");
  }

  std::string comment(const std::string& table) {
    return value("SELECT obj_description('" + table + "'::regclass, 'pg_class')");
  }

  // Column A of the table list sheet of a schema, from row 3 on.
  std::vector<std::string> listed(const std::string& schema) {
    std::vector<std::string> names;
    editSheet(schema, [&](Worksheet& list) {
      for (int32_t row = 3; !list.text(row, 1).empty(); ++row) names.push_back(list.text(row, 1));
    });
    return names;
  }
};

TEST_F(SchemaTablesOnPostgreSql, EachSchemaListsItsOwnTablesAndTheirCommentsStayApart) {
  ASSERT_EQ(run({"table-list", "--owner", kSchema}), 0) << err_.str();
  EXPECT_EQ(listed(kSchema), (std::vector<std::string>{"cc6_dept", "cc6_orders"}));
  ASSERT_EQ(run({"table-list", "--owner", "public"}), 0) << err_.str();
  const std::vector<std::string> inPublic = listed("public");
  EXPECT_NE(std::find(inPublic.begin(), inPublic.end(), "cc6_dept"), inPublic.end());
  EXPECT_EQ(std::find(inPublic.begin(), inPublic.end(), "cc6_orders"), inPublic.end());
  // The system's schemas are not offered.
  EXPECT_EQ(run({"table-list", "--owner", "pg_catalog"}), 1);
  EXPECT_NE(err_.str().find("owner「pg_catalog」はありません。"), std::string::npos) << err_.str();

  const std::string sheet = editSheet(kSchema, [](Worksheet& list) {
    EXPECT_EQ(list.text(3, 1), "cc6_dept");
    EXPECT_EQ(list.text(3, 2), "部門（sales）");
    list.setValue(3, 2, std::string("営業部門"));
  });
  ASSERT_FALSE(sheet.empty());
  ASSERT_EQ(run({"-s", sheet, "-r", "A3:B3", "modify-table-comments"}), 0) << err_.str();
  EXPECT_EQ(comment(std::string(kSchema) + ".cc6_dept"), "営業部門");
  EXPECT_EQ(comment("public.cc6_dept"), "部門（public）");
}

// The browser's list comes from the catalogue, which keeps tables in no particular order (new
// ones fill the places dropped ones left): it is sorted by name, so `--tables a,b,c` loads the
// sheets in that order and a list printed twice reads the same.
TEST_F(SchemaTablesOnPostgreSql, TheBrowserListsTablesByNameWhateverOrderTheyWereMadeIn) {
  execute(std::string("CREATE TABLE ") + kSchema + ".cc6_zeta (id int)");
  execute(std::string("CREATE TABLE ") + kSchema + ".cc6_alpha (id int)");
  ASSERT_EQ(run({"select-table", "--owner", kSchema}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "cc6_alpha\ncc6_dept\ncc6_orders\ncc6_zeta\n");

  ASSERT_EQ(run({"select-table", "--owner", kSchema, "--tables", "cc6_zeta,cc6_alpha", "--definitions"}), 0)
      << err_.str();
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  std::vector<std::string> sheets;
  for (int32_t i = 1; i <= opened.workbook->sheetCount(); ++i) sheets.push_back(opened.workbook->sheet(i).name());
  EXPECT_EQ(sheets, (std::vector<std::string>{"cc6_alpha", "cc6_zeta"}));
}

}  // namespace
}  // namespace tabrix
