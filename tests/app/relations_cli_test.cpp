// From three related tables to related rows in the database with the command line alone: the
// tables' definitions loaded, the relation sheet built and its relations drawn, sample rows
// typed into it, the related rows generated, copied to the table sheets and written back to a
// SQLite database that enforces its foreign keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/demo_command_line.h"
#include "tests/app/server_command_line.h"
#include "host/session_rules.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "relations/data_ralation.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// Sample rows typed into the blocks of parent, child and grandchild as a user types them: one
// parent, three children, two grandchildren.
void typeSamples(const std::string& book) {
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book);
  ASSERT_TRUE(opened.ok());
  Worksheet& sheet = opened.workbook->sheet(kRelationSheetName);
  // The relation sheet holds one block per table, starting at rows 1, 12 and 23. Sample rows start
  // seven rows into each block: 8, 19 and 30.
  ASSERT_EQ(getTableBlockRows(sheet), (std::vector<int32_t>{1, 12, 23}));
  // Cells are set from column A onward. Empty strings are skipped, so those cells stay empty for
  // generation to fill.
  auto type = [&](int32_t row, std::vector<std::string> values) {
    for (size_t c = 0; c < values.size(); ++c)
      if (!values[c].empty()) sheet.setValue(row, static_cast<int32_t>(c + 1), values[c]);
  };
  // The parent's key is 10, and its name contains a single quote, which must survive the write to
  // SQL.
  type(8, {"10", "親'一"});
  // The children's P_ID cells are left empty, to be filled from the parent. Child 3 also has no
  // name.
  type(19, {"1", "", "子一"});
  type(20, {"2", "", "子二"});
  type(21, {"3", "", ""});
  // The grandchildren's C_ID cells are empty. G_NO is 1 and 2, and only the first has a note.
  type(30, {"", "1", "孫"});
  type(31, {"", "2", ""});
  ASSERT_TRUE(xlsx::saveWorkbook(*opened.workbook, book).saved);
}

class RelationsOnTheCommandLine : public CommandLineTest {
 protected:
  RelationsOnTheCommandLine() : CommandLineTest("relationscli") {}

  void SetUp() override {
    auto db = open();
    db->execute("CREATE TABLE a_parent (P_ID INTEGER PRIMARY KEY, P_NAME VARCHAR(20) NOT NULL)");
    db->execute("CREATE TABLE b_child (C_ID INTEGER PRIMARY KEY, P_ID INTEGER NOT NULL REFERENCES a_parent (P_ID), "
                "C_NAME VARCHAR(20))");
    db->execute("CREATE TABLE c_grand (C_ID INTEGER NOT NULL REFERENCES b_child (C_ID), G_NO INTEGER NOT NULL, "
                "G_NOTE VARCHAR(10), PRIMARY KEY (C_ID, G_NO))");
  }

  std::unique_ptr<Connection> open() {
    OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
    auto connection = factory.create();
    connection->open(connectString(), 10);
    return connection;
  }
  // FKSupport=1 makes the SQLite ODBC driver enforce the REFERENCES clauses, so a write that
  // breaks a key fails.
  std::string connectString() const { return "Driver=SQLite3;Database=" + database_ + ";FKSupport=1"; }

  // The rows a query gives, each row's values joined by "|".
  std::vector<std::string> rows(const std::string& sql) {
    auto db = open();
    std::vector<std::string> found;
    for (auto rs = db->execute(sql); rs && !rs->eof(); rs->moveNext()) {
      std::string row;
      for (int i = 0; i < rs->fieldCount(); ++i) {
        const DbValue& v = rs->value(i);
        // Only int64 and string values are written out. Any other value, including a real NULL or
        // a double, shows as "NULL".
        std::string text = "NULL";
        if (const auto* n = std::get_if<int64_t>(&v)) text = std::to_string(*n);
        else if (const auto* s = std::get_if<std::string>(&v)) text = *s;
        row += (i ? "|" : "") + text;
      }
      found.push_back(row);
    }
    return found;
  }

  std::string database_ = dir_.file("related.sqlite3");
  std::string book_ = dir_.file("related.xlsx");
};

TEST_F(RelationsOnTheCommandLine, ThreeRelatedTablesGetRowsThatSatisfyEveryForeignKey) {
  ASSERT_EQ(run({"login", "--db-type", "sqlite", "--connect", connectString()}), kExitDone) << err_.str();
  ASSERT_EQ(run({"-w", book_, "select-table", "--tables", "a_parent,b_child,c_grand", "--definitions"}), kExitDone)
      << err_.str();
  ASSERT_EQ(run({"-w", book_, "--yes", "relation-sheet"}), kExitDone) << err_.str();
  // generate-relations infers the links from the definitions. The --list run then prints one arrow
  // for each inferred link.
  ASSERT_EQ(run({"-w", book_, "--yes", "--seed", "5", "generate-relations"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"-w", book_, "relation-sheet", "--list"}), kExitDone) << err_.str();
  EXPECT_EQ(out_.str(), "a_parent.P_ID → b_child.P_ID\nb_child.C_ID → c_grand.C_ID\n");

  typeSamples(book_);

  ASSERT_EQ(run({"-w", book_, "--yes", "--seed", "5", "generate-related-data"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"-w", book_, "copy-relation-data"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"-w", book_, "--yes", "add-data-all-sheets"}), kExitDone) << err_.str();

  // foreign_key_check returns one row per violation, so an empty result means every child and
  // grandchild row points at an existing row.
  EXPECT_EQ(rows("PRAGMA foreign_key_check"), std::vector<std::string>{});
  EXPECT_EQ(rows("SELECT * FROM a_parent"), (std::vector<std::string>{"10|親'一"}));
  // Child 3 had no name typed, so it got generated text: "00000000000000000001" is 20 characters,
  // the full VARCHAR(20).
  EXPECT_EQ(rows("SELECT C_ID, P_ID, C_NAME FROM b_child ORDER BY C_ID"),
            (std::vector<std::string>{"1|10|子一", "2|10|子二", "3|10|00000000000000000001"}));
  // Each grandchild sample is repeated for each child: 2 × 3 rows, each with a key of its own.
  EXPECT_EQ(rows("SELECT COUNT(*), COUNT(DISTINCT C_ID), COUNT(DISTINCT G_NO) FROM c_grand"),
            (std::vector<std::string>{"6|3|6"}));
  // The one noted grandchild sample is repeated for each of the three children.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM c_grand WHERE G_NOTE = '孫'"), (std::vector<std::string>{"3"}));
}

TEST_F(RelationsOnTheCommandLine, CommandsWithoutTheRelationSheetFailAndChangeNothing) {
  ASSERT_EQ(run({"login", "--db-type", "sqlite", "--connect", connectString()}), kExitDone) << err_.str();
  ASSERT_EQ(run({"-w", book_, "select-table", "--tables", "a_parent", "--definitions"}), kExitDone) << err_.str();
  auto sheetNames = [&] {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    std::vector<std::string> names;
    // Reopens the book on every call. If it cannot be opened, the list is empty.
    for (int32_t i = 1; opened.ok() && i <= opened.workbook->sheetCount(); ++i) names.push_back(opened.workbook->sheet(i).name());
    return names;
  };
  const std::vector<std::string> before = sheetNames();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"relation-sheet", "--list"}, kExitFailed, "データ関係シートを先に作ってください。"},
      {{"--yes", "generate-related-data"}, kExitFailed, "データ関係シートを先に作ってください。"},
      {{"copy-relation-data"}, kExitFailed, "データ関係シートを先に作ってください。"},
      {{"draw-relation-lines"}, kExitFailed, "データ関係定義シートを先に作ってください。"},
      {{"--no", "relation-sheet"}, kExitStopped, "何も変更していません"},
      {{"relation-sheet"}, kExitUsage, "--yes"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"-w", book_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run(args), c.status) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // Each refused command must leave the book's sheet list exactly as it was before the loop.
    EXPECT_EQ(sheetNames(), before);
  }
}

class RelationsOnPostgreSQL : public ServerCommandLine {};

TEST_F(RelationsOnPostgreSQL, ThreeRelatedTablesGetRowsThatSatisfyEveryForeignKey) {
  start(testing::TestDb::PostgreSQL, "postgresql");
  // Dropping the schema first means a schema left by an earlier run cannot break table creation.
  execute("DROP SCHEMA IF EXISTS rel CASCADE");
  execute("CREATE SCHEMA rel");
  execute("CREATE TABLE rel.a_parent (p_id INTEGER PRIMARY KEY, p_name VARCHAR(20) NOT NULL)");
  execute("CREATE TABLE rel.b_child (c_id INTEGER PRIMARY KEY, p_id INTEGER NOT NULL REFERENCES rel.a_parent (p_id), "
          "c_name VARCHAR(20))");
  execute("CREATE TABLE rel.c_grand (c_id INTEGER NOT NULL REFERENCES rel.b_child (c_id), g_no NUMERIC(3) NOT NULL, "
          "g_note CHAR(4), PRIMARY KEY (c_id, g_no))");
  ASSERT_EQ(run({"select-table", "--owner", "rel", "--tables", "a_parent,b_child,c_grand", "--definitions"}), kExitDone)
      << err_.str();
  ASSERT_EQ(run({"relation-sheet"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"--seed", "5", "generate-relations"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"relation-sheet", "--list"}), kExitDone) << err_.str();
  EXPECT_EQ(out_.str(), "rel.a_parent.p_id → rel.b_child.p_id\nrel.b_child.c_id → rel.c_grand.c_id\n");
  typeSamples(book_);
  // --copy-to-sheets copies the related rows to the table sheets in the same run, in place of a
  // separate copy-relation-data step.
  ASSERT_EQ(run({"--seed", "5", "generate-related-data", "--copy-to-sheets"}), kExitDone) << err_.str();
  ASSERT_EQ(run({"add-data-all-sheets"}), kExitDone) << err_.str();

  EXPECT_EQ(value("SELECT COUNT(*) FROM rel.a_parent"), "1");
  EXPECT_EQ(value("SELECT string_agg(c_id || '/' || p_id || '/' || COALESCE(c_name, ''), ',' ORDER BY c_id) FROM rel.b_child"),
            "1/10/子一,2/10/子二,3/10/00000000000000000001");
  EXPECT_EQ(value("SELECT COUNT(*) || '/' || COUNT(DISTINCT c_id) || '/' || COUNT(DISTINCT g_no) FROM rel.c_grand"), "6/3/6");
  // Where the sample had no note, CHAR(4) got a value of its own length.
  EXPECT_EQ(value("SELECT COUNT(*) FROM rel.c_grand WHERE g_note = '孫'"), "3");
  // PostgreSQL's length on CHAR ignores trailing padding, so the padded '孫' has length 1. Only the
  // three generated notes have length 4.
  EXPECT_EQ(value("SELECT COUNT(*) FROM rel.c_grand WHERE length(g_note) = 4"), "3");
  // The schema is dropped at the end so the server is left as it was found.
  execute("DROP SCHEMA rel CASCADE");
}

}  // namespace
}  // namespace tabrix
