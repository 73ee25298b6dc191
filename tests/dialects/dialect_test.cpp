/*
 * Checks the per-database dialect records and the quoting built on them. Each session type must
 * own one complete record that maps to and from its name. Types with no SQL database share a
 * neutral record. Further cases fix when and how an identifier is quoted, how a schema and a table
 * are joined for a statement and for the sheet, and how a row-2 column name is read back. Each
 * case table is looped under SCOPED_TRACE, so a failure names the database or text involved.
 */
#include "dialects/dialect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialects/identifier_quoting.h"

namespace tabrix {
namespace {

// The seven types that open a database session. The types left out here are the ones the
// neutral-record test checks.
constexpr udDbConnType kSessionTypes[] = {dct_oracle,  dct_db2,    dct_mysql, dct_sybase,
                                          dct_postgre, dct_sqlsrv, dct_sqlite};

TEST(Dialect, EveryTypeFindsItsOwnCompleteRecord) {
  // These sets are filled across the loop, so a name or display name shared by two types leaves a
  // set smaller than the seven types.
  std::set<std::string_view> names;
  std::set<std::string_view> displayNames;
  for (udDbConnType type : kSessionTypes) {
    const Dialect& dialect = dialectOf(type);
    SCOPED_TRACE(std::string(dialect.name));
    EXPECT_EQ(dialect.type, type);
    // Name and type must round-trip: the record's name looks up its own type, and the type gives
    // back that same name.
    EXPECT_EQ(dbTypeFromName(dialect.name), type);
    EXPECT_EQ(dbTypeName(type), dialect.name);
    // The login dialog's list index is the type code.
    EXPECT_EQ(kSessionDialects.at(static_cast<size_t>(type)), &dialect);
    // A record counts as complete only when it has all three literal writers, both rule sets, a
    // catalogue object list and a keyword file.
    EXPECT_TRUE(dialect.textLiteral && dialect.plainTextLiteral && dialect.unprefixedLiteral);
    EXPECT_TRUE(dialect.valueRules && dialect.columnTypeRules);
    EXPECT_FALSE(dialect.catalogue.objects.empty());
    EXPECT_FALSE(dialect.keywordFile.empty());
    names.insert(dialect.name);
    displayNames.insert(dialect.displayName);
  }
  EXPECT_EQ(names.size(), std::size(kSessionTypes));
  EXPECT_EQ(displayNames.size(), std::size(kSessionTypes));
}

TEST(Dialect, TypesWithoutADatabaseShareTheNeutralRecord) {
  for (udDbConnType type : {dct_none, dct_mongodb, dct_excel, dct_odbc}) {
    // Compared by address, so each of these types must return the single kNoDialect object, not an
    // equal copy.
    EXPECT_EQ(&dialectOf(type), &kNoDialect);
    EXPECT_EQ(dbTypeName(type), "none");
  }
  // "none" maps back to no type at all, while other spellings such as MariaDB, Postgres and mssql
  // resolve to the database whose dialect they use.
  EXPECT_EQ(dbTypeFromName("none"), std::nullopt);
  EXPECT_EQ(dbTypeFromName("MariaDB"), dct_mysql);
  EXPECT_EQ(dbTypeFromName("Postgres"), dct_postgre);
  EXPECT_EQ(dbTypeFromName("mssql"), dct_sqlsrv);
}

// Each database quotes by its own characters, and only names that need it: a plain name keeps
// the database's case folding, anything else stays one name whatever it holds.
TEST(Dialect, IdentifiersAreQuotedByEachDatabasesRule) {
  // Only these two words are reserved here; "order" and "Select" are still quoted, so the reserved
  // check ignores case.
  const ReservedWords reserved{"ORDER", "SELECT"};
  struct Name {
    const char* name;
    bool quoted;
  };
  // A name stays bare only when it is ASCII letters, digits and underscores, does not start with a
  // digit and is not reserved. Blanks, non-ASCII letters, any quote or bracket character, SQL
  // fragments and the empty name are all quoted.
  const Name names[] = {
      {"emp_no", false},          {"Emp2", false},       {"_x", false},
      {"order", true},            {"Select", true},      {"emp old", true},
      {"2nd", true},              {"社員", true},         {"a\"b", true},
      {"a`b", true},              {"a]b", true},         {"k<>k OR 1=1 OR k", true},
      {"x;DROP TABLE t", true},   {"", true},
  };
  struct Type {
    udDbConnType type;
    char open;
    char close;
  };
  const Type types[] = {{dct_oracle, '"', '"'}, {dct_db2, '"', '"'},  {dct_postgre, '"', '"'},
                        {dct_sqlite, '"', '"'}, {dct_mysql, '`', '`'}, {dct_sqlsrv, '[', ']'},
                        {dct_sybase, '[', ']'}};
  for (const Type& t : types) {
    for (const Name& n : names) {
      SCOPED_TRACE(std::string(dbTypeName(t.type)) + " [" + n.name + "]");
      // The expected text doubles only the closing character and then wraps the name. On SQL
      // Server "a]b" gives "[a]]b]", while "a`b" there stays "[a`b]".
      std::string want = n.name;
      if (n.quoted) {
        std::string doubled;
        for (char ch : want) {
          doubled += ch;
          if (ch == t.close) doubled += ch;
        }
        want = t.open + doubled + t.close;
      }
      EXPECT_EQ(quoteIdentifier(dialectOf(t.type), n.name, reserved), want);
    }
  }
  // Spelled out for the closing characters, so the doubling above is not only checked against itself.
  EXPECT_EQ(quoteIdentifier(kMySqlDialect, "a`b", reserved), "`a``b`");
  EXPECT_EQ(quoteIdentifier(kSqlServerDialect, "a]b", reserved), "[a]]b]");
  EXPECT_EQ(quoteIdentifier(kPostgreDialect, "a\"b", reserved), "\"a\"\"b\"");
  EXPECT_EQ(quoteIdentifier(kMySqlDialect, "a\"b", reserved), "`a\"b`");
}

TEST(Dialect, TableReferencesQuoteEachPartOnItsOwn) {
  const ReservedWords reserved{"ORDER"};
  struct Case {
    udDbConnType type;
    const char* schema;
    const char* table;
    const char* statement;
    const char* onSheet;
  };
  // Each case pairs the statement form, where each part is quoted only if it needs it, with the
  // sheet form, which is never quoted. An empty schema leaves the table alone, and SQLite leaves
  // out the schema main in both forms.
  const Case cases[] = {
      {dct_oracle, "scott", "emp", "scott.emp", "scott.emp"},
      {dct_postgre, "s", "emp old", "s.\"emp old\"", "s.emp old"},
      {dct_postgre, "", "emp", "emp", "emp"},
      {dct_mysql, "tb", "order", "tb.`order`", "tb.order"},
      {dct_mysql, "my-db", "k", "`my-db`.k", "my-db.k"},
      {dct_sqlsrv, "dbo", "T]x", "dbo.[T]]x]", "dbo.T]x"},
      {dct_sybase, "dbo", "a b", "dbo.[a b]", "dbo.a b"},
      {dct_sqlite, "main", "emp old", "\"emp old\"", "emp old"},
  };
  for (const Case& c : cases) {
    const Dialect& dialect = dialectOf(c.type);
    SCOPED_TRACE(std::string(dialect.name) + " " + c.schema + "." + c.table);
    EXPECT_EQ(tableReference(dialect, c.schema, c.table, reserved), c.statement);
    EXPECT_EQ(sheetTableReference(dialect, c.schema, c.table), c.onSheet);
  }
}

// Row 2 shows reserved words in double quotes; earlier workbooks hold them so too.
TEST(Dialect, RowTwoNamesAreReadWithoutTheSheetsQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"order", "order"},         {"\"order\"", "order"},     {"ID(I)", "ID"},
      {"\"a\"\"b\"", "a\"b"},      {"\"", "\""},                {"a\"b", "a\"b"},
      {"emp old", "emp old"},
  };
  // Surrounding double quotes are removed and inner doubled quotes are undone, and "(I)" after a
  // name is dropped. A lone quote, or a quote inside the name, stays as written.
  for (const auto& [cell, name] : cases) EXPECT_EQ(columnNameOnSheet(cell), name) << cell;
}

}  // namespace
}  // namespace tabrix
