#include "dialects/dialect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialects/identifier_quoting.h"

namespace tabrix {
namespace {

constexpr udDbConnType kSessionTypes[] = {dct_oracle,  dct_db2,    dct_mysql, dct_sybase,
                                          dct_postgre, dct_sqlsrv, dct_sqlite};

TEST(Dialect, EveryTypeFindsItsOwnCompleteRecord) {
  std::set<std::string_view> names;
  std::set<std::string_view> displayNames;
  for (udDbConnType type : kSessionTypes) {
    const Dialect& dialect = dialectOf(type);
    SCOPED_TRACE(std::string(dialect.name));
    EXPECT_EQ(dialect.type, type);
    EXPECT_EQ(dbTypeFromName(dialect.name), type);
    EXPECT_EQ(dbTypeName(type), dialect.name);
    // The login dialog's list index is the type code.
    EXPECT_EQ(kSessionDialects.at(static_cast<size_t>(type)), &dialect);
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
    EXPECT_EQ(&dialectOf(type), &kNoDialect);
    EXPECT_EQ(dbTypeName(type), "none");
  }
  EXPECT_EQ(dbTypeFromName("none"), std::nullopt);
  EXPECT_EQ(dbTypeFromName("MariaDB"), dct_mysql);
  EXPECT_EQ(dbTypeFromName("Postgres"), dct_postgre);
  EXPECT_EQ(dbTypeFromName("mssql"), dct_sqlsrv);
}

// The four ways a table is named, for a name that needs its quote character doubled.
TEST(Dialect, TableReferencesFollowTheDatabasesNaming) {
  struct Case {
    udDbConnType type;
    const char* schema;
    const char* quoted;
    const char* inQuoteCharacters;
    const char* plain;
    const char* onSheet;
  };
  const Case cases[] = {
      {dct_oracle, "S", "S.T]x", "S.T]x", "S.T]x", "S.T]x"},
      {dct_sqlsrv, "S", "[S].[T]]x]", "[S].[T]x]", "S.T]x", "S.T]x"},
      {dct_sqlite, "S", "T]x", "T]x", "T]x", "T]x"},
      {dct_postgre, "", ".T]x", ".T]x", ".T]x", "T]x"},
  };
  for (const Case& c : cases) {
    const Dialect& dialect = dialectOf(c.type);
    SCOPED_TRACE(std::string(dialect.name) + " schema '" + c.schema + "'");
    EXPECT_EQ(tableReference(dialect, c.schema, "T]x"), c.quoted);
    EXPECT_EQ(tableReferenceInQuoteCharacters(dialect, c.schema, "T]x"), c.inQuoteCharacters);
    EXPECT_EQ(plainTableReference(dialect, c.schema, "T]x"), c.plain);
    EXPECT_EQ(sheetTableReference(dialect, c.schema, "T]x"), c.onSheet);
  }
}

}  // namespace
}  // namespace tabrix
