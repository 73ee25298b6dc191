#pragma once

// The system-catalogue queries of each database type, their placeholders and the words that
// fill them. The texts are kept exactly, trailing blanks included; fillCatalogueQuery puts the
// names in as literals of the database, so a name can never change what a query does.

#include <string>
#include <string_view>

#include "host/db_conn_type.h"

namespace tabrix {

enum class CatalogueQuery {
  AllUsers,    // GET_ALL_USERS_SQL
  AllSchemas,  // GET_ALL_SCHEMA_SQL
  AllTables,   // GET_ALL_TABLES_SQL
  AllObjects,  // GET_ALL_OBJECTS_SQL
  AllColumns,  // GET_ALL_COLUMNS_SQL (Oracle: the assembled column query)
  AllSynonyms, // GET_ALL_SYNONYM_SQL
};

// The text of a query for a database type; empty where the type has none.
std::string catalogueQueryText(CatalogueQuery query, udDbConnType type);

// The Oracle column query, assembled from its pieces (done once at start-up).
std::string assembleOracleColumnQuery();

// The word that stands for the chosen object type ("TABLE", "VIEW" or, SYBASE only, "SYSTEM").
// Empty for a choice the database has no word for.
std::string objectTypeWord(udDbConnType type, std::string_view chosenObjectType);
// SQL Server's system view family for the column query: "tables" for "TABLE", else "views".
std::string sqlServerViewFamily(std::string_view chosenObjectType);

// What the placeholders stand for.
struct CatalogueNames {
  std::string schema;      // #1#
  std::string table;       // #2#
  std::string viewFamily;  // #4#
  std::string owner;       // :X1
  std::string x2;          // :X2: the object-type word, or the synonym name
};

// The query with every placeholder filled. A placeholder inside a quoted literal gets the name as
// a literal of the database (inside a LIKE pattern with its wildcards escaped as well); the
// Sqlite PRAGMA argument gets a string literal; any other unquoted placeholder takes only a
// plain identifier and throws HostError (invalid argument) for anything else.
std::string fillCatalogueQuery(udDbConnType type, std::string_view text, const CatalogueNames& names);

}  // namespace tabrix
