/*
 * Checks the catalogue query texts held for each database type: which types have each query,
 * several exact texts, the Oracle column query assembled from pieces, and the words used for
 * object types. fillCatalogueQuery replaces the placeholders (#1#, #2#, :X1 and the like) with
 * names written as literals of the target database. It throws HostError when a SQL Server view
 * family or a Sybase owner is not a plain identifier.
 */
#include "dialects/catalogue_queries.h"

#include <gtest/gtest.h>

#include "platform/host_error.h"

namespace tabrix {
namespace {

// These are the seven types that have texts. The cases below use kAllTypes + 7 to mean every type,
// so that count has to follow the array.
constexpr udDbConnType kAllTypes[] = {dct_oracle, dct_db2,   dct_mysql, dct_sybase,
                                      dct_postgre, dct_sqlsrv, dct_sqlite};

// Each type missing from a case's list must give an empty text. dct_none and dct_odbc must give an
// empty text for every query.
TEST(CatalogueQueries, WhichTypesHaveWhichQuery) {
  struct Case {
    CatalogueQuery query;
    const char* name;
    std::vector<udDbConnType> withText;
  } cases[] = {
      {CatalogueQuery::AllUsers, "users", {dct_oracle, dct_db2, dct_mysql, dct_postgre, dct_sybase}},
      {CatalogueQuery::AllSchemas, "schemas", {dct_db2, dct_mysql, dct_postgre, dct_sqlsrv}},
      {CatalogueQuery::AllTables, "tables", {kAllTypes, kAllTypes + 7}},
      {CatalogueQuery::AllObjects, "objects", {kAllTypes, kAllTypes + 7}},
      {CatalogueQuery::AllColumns, "columns", {kAllTypes, kAllTypes + 7}},
      {CatalogueQuery::AllSynonyms, "synonyms", {dct_oracle}},
  };
  for (const auto& c : cases) {
    for (udDbConnType type : kAllTypes) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(type));
      bool expected = std::find(c.withText.begin(), c.withText.end(), type) != c.withText.end();
      EXPECT_EQ(!catalogueQueryText(c.query, type).empty(), expected);
    }
    EXPECT_EQ(catalogueQueryText(c.query, dct_none), "");
    EXPECT_EQ(catalogueQueryText(c.query, dct_odbc), "");
  }
}

// The texts are compared in full, trailing blanks included, so trimming a stored text would fail
// here.
TEST(CatalogueQueries, TextsKeepTheirTrailingBlanks) {
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllUsers, dct_mysql), "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA ");
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllUsers, dct_postgre), "SELECT usename FROM pg_user ");
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllUsers, dct_sybase), "SELECT name FROM dbo.sysusers ");
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllColumns, dct_sqlite), "PRAGMA table_info(#2#)");
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllSynonyms, dct_oracle),
            "SELECT TABLE_NAME FROM SYS.ALL_SYNONYMS WHERE OWNER=':X1' AND SYNONYM_NAME=':X2'");
  const std::string db2Columns = catalogueQueryText(CatalogueQuery::AllColumns, dct_db2);
  EXPECT_EQ(db2Columns.back(), ' ');
  EXPECT_NE(db2Columns.find("LEFT OUTER JOIN  (  SELECT B.COLNAME,   B.TABNAME,"), std::string::npos);
}

TEST(CatalogueQueries, OracleColumnQueryIsAssembledFromItsPieces) {
  const std::string text = assembleOracleColumnQuery();
  // The length of 1002 pins the whole assembled text. The start, the end and two joins are also
  // checked by content.
  EXPECT_EQ(text.size(), 1002u);
  EXPECT_TRUE(text.starts_with(" SELECT A.COLUMN_ID,  A.COLUMN_NAME,  A.DATA_TYPE,"));
  EXPECT_TRUE(text.ends_with(" AND UPPER(A.TABLE_NAME) = UPPER('#2#') ORDER BY A.COLUMN_ID"));
  EXPECT_NE(text.find(" FROM SYS.ALL_TAB_COLUMNS A LEFT OUTER JOIN"), std::string::npos);
  EXPECT_NE(text.find("  FROM SYS.ALL_CONS_COLUMNS C,   SYS.ALL_CONSTRAINTS D  WHERE"), std::string::npos);
  // For Oracle, catalogueQueryText gives back exactly the assembled text.
  EXPECT_EQ(catalogueQueryText(CatalogueQuery::AllColumns, dct_oracle), text);
}

TEST(CatalogueQueries, SqlServerColumnQueryKeepsItsViewFamilyPlaceholder) {
  const std::string text = catalogueQueryText(CatalogueQuery::AllColumns, dct_sqlsrv);
  EXPECT_EQ(text.size(), 2757u);
  // #4# stays in the stored text. It is filled later with the view family, for example "tables" or
  // "views".
  EXPECT_NE(text.find("INNER JOIN sys.#4# ST"), std::string::npos);
  EXPECT_TRUE(text.ends_with("WHERE C.TABLE_SCHEMA=N'#1#' AND C.TABLE_NAME=N'#2#' ORDER BY C.TABLE_SCHEMA ,C.TABLE_NAME ,C.ORDINAL_POSITION"));
}

TEST(CatalogueQueries, PostgresColumnQueryRunsOnCurrentServers) {
  const std::string text = catalogueQueryText(CatalogueQuery::AllColumns, dct_postgre);
  // The query must not use the adsrc column. The default expression comes from pg_get_expr over
  // pg_attrdef instead.
  EXPECT_EQ(text.find("adsrc"), std::string::npos);
  EXPECT_NE(text.find("(SELECT pg_get_expr(d.adbin, d.adrelid)  FROM pg_attrdef AS d"), std::string::npos);
  EXPECT_NE(text.find("c.relnamespace = n.oid"), std::string::npos);
}

// objectTypeWord maps the generic words TABLE, VIEW and SYSTEM to each database's own spelling.
// Only Sybase has a word for SYSTEM; every other type gives empty.
TEST(CatalogueQueries, ObjectTypeWords) {
  struct Case {
    udDbConnType type;
    const char *table, *view, *system;
  } cases[] = {
      {dct_oracle, "TABLE", "VIEW", ""},      {dct_db2, "T", "V", ""},         {dct_mysql, "TABLE", "VIEW", ""},
      {dct_sybase, "U", "V", "S"},            {dct_postgre, "r", "v", ""},     {dct_sqlsrv, "BASE TABLE", "VIEW", ""},
      {dct_sqlite, "table", "view", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(objectTypeWord(c.type, "TABLE"), c.table);
    EXPECT_EQ(objectTypeWord(c.type, "VIEW"), c.view);
    EXPECT_EQ(objectTypeWord(c.type, "SYSTEM"), c.system);
  }
  // sqlServerViewFamily gives the sys view names that fill #4#.
  EXPECT_EQ(sqlServerViewFamily("TABLE"), "tables");
  EXPECT_EQ(sqlServerViewFamily("VIEW"), "views");
}

// With plain names, filling gives the same result as replacing the text. DB2 takes the owner and
// the type word 'V' through .owner and .x2.
TEST(CatalogueQueries, PlainNamesFillLikeTextReplacement) {
  CatalogueNames names{.schema = "SCOTT", .table = "EMP"};
  std::string text = catalogueQueryText(CatalogueQuery::AllTables, dct_oracle);
  EXPECT_EQ(fillCatalogueQuery(dct_oracle, text, names),
            "SELECT T.TABLE_NAME AS TABLE_NAME,C.COMMENTS AS TABLE_COMMENT FROM ALL_TABLES T, ALL_TAB_COMMENTS C "
            "WHERE T.OWNER=C.OWNER AND T.OWNER='SCOTT' AND T.TABLE_NAME=C.TABLE_NAME");
  names = {.owner = "SCOTT", .x2 = objectTypeWord(dct_db2, "VIEW")};
  EXPECT_EQ(fillCatalogueQuery(dct_db2, catalogueQueryText(CatalogueQuery::AllObjects, dct_db2), names),
            "SELECT TABNAME FROM SYSCAT.TABLES WHERE TABSCHEMA='SCOTT' AND TYPE='V' ORDER BY TABNAME");
}

// A name with an apostrophe, a backslash or a line break stays one literal in every type.
TEST(CatalogueQueries, AwkwardNamesBecomeLiteralsOfTheDatabase) {
  struct Case {
    udDbConnType type;
    CatalogueQuery query;
    CatalogueNames names;
    std::string wantFragment;
  } cases[] = {
      {dct_oracle, CatalogueQuery::AllColumns, {.schema = "O'X", .table = "T"}, "UPPER('O''X')"},
      {dct_db2, CatalogueQuery::AllTables, {.schema = "O'X"}, "TABSCHEMA='O''X' AND"},
      {dct_mysql, CatalogueQuery::AllTables, {.schema = "a'b\\c"}, "TABLE_SCHEMA = 'a\\'b\\\\c'"},
      {dct_mysql, CatalogueQuery::AllObjects, {.owner = "my_db\\", .x2 = "TABLE"},
       "TABLE_SCHEMA LIKE '%my\\\\_db\\\\\\\\' AND TABLE_TYPE LIKE '%TABLE'"},
      {dct_postgre, CatalogueQuery::AllColumns, {.schema = "s'\\", .table = "t"}, "n.nspname = E's''\\\\'"},
      {dct_sqlsrv, CatalogueQuery::AllColumns, {.schema = "a\\\nb", .table = "T", .viewFamily = "tables"},
       "WHERE C.TABLE_SCHEMA=N'a\\' + Char(10) + N'b' AND C.TABLE_NAME=N'T'"},
      {dct_sqlsrv, CatalogueQuery::AllTables, {.schema = "社員'X"}, "WHERE SS.NAME = N'社員''X'"},
      {dct_sqlsrv, CatalogueQuery::AllObjects, {.owner = "dbo", .x2 = "BASE TABLE"},
       "WHERE TABLE_SCHEMA=N'dbo' AND TABLE_TYPE=N'BASE TABLE'"},
      {dct_sybase, CatalogueQuery::AllTables, {.schema = "O'X"}, "b.name='O''X'"},
      {dct_sqlite, CatalogueQuery::AllColumns, {.table = "it's"}, "PRAGMA table_info('it''s')"},
      {dct_sqlite, CatalogueQuery::AllObjects, {.x2 = "table"}, "type IN ('table') AND name NOT LIKE 'sqlite_%'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wantFragment);
    std::string sql = fillCatalogueQuery(c.type, catalogueQueryText(c.query, c.type), c.names);
    EXPECT_NE(sql.find(c.wantFragment), std::string::npos) << sql;
    // After filling, no placeholder may remain in the text.
    EXPECT_EQ(sql.find("#1#"), std::string::npos);
    EXPECT_EQ(sql.find(":X1"), std::string::npos);
  }
}

TEST(CatalogueQueries, SqlServerViewFamilyAndSybaseOwnerMustBePlainIdentifiers) {
  const std::string sqlsrv = catalogueQueryText(CatalogueQuery::AllColumns, dct_sqlsrv);
  EXPECT_NE(fillCatalogueQuery(dct_sqlsrv, sqlsrv, {.schema = "dbo", .table = "T", .viewFamily = "views"})
                .find("INNER JOIN sys.views ST"),
            std::string::npos);
  // A view family with anything beyond a plain identifier is refused with HostError instead of
  // being placed after "sys.".
  EXPECT_THROW(fillCatalogueQuery(dct_sqlsrv, sqlsrv, {.viewFamily = "tables; DROP TABLE x"}), HostError);

  const std::string sybase = catalogueQueryText(CatalogueQuery::AllColumns, dct_sybase);
  std::string sql = fillCatalogueQuery(dct_sybase, sybase, {.schema = "dbo", .table = "EMP"});
  EXPECT_NE(sql.find("from dbo.sysindexes i,dbo.syscolumns j"), std::string::npos);
  EXPECT_NE(sql.find("c.uid=user_id('dbo') and c.name='EMP'"), std::string::npos);
  try {
    // An owner holding dots and a comma would change the FROM list, so it must be refused.
    fillCatalogueQuery(dct_sybase, sybase, {.schema = "dbo..sysobjects x,", .table = "EMP"});
    FAIL() << "an owner that is not a plain identifier was accepted";
  } catch (const HostError& e) {
    // Only this error number is accepted from the refusal.
    EXPECT_EQ(e.number(), 5);
  }
}

}  // namespace
}  // namespace tabrix
