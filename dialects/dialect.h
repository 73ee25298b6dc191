#pragma once

// Everything that differs between the database types, one record per type. Code that needs to
// know how a database names, quotes, lists or writes something reads its record's fields.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dialects/catalogue_queries.h"
#include "host/db_conn_type.h"

namespace tabrix {

// A text as an SQL literal of the database.
using LiteralRule = std::string (*)(std::string_view text);

// How a name that must be quoted is written in a statement; the closing character is doubled
// inside the name.
enum class IdentifierQuoting {
  DoubleQuotes,  // "name"
  Backticks,     // `name`
  Brackets,      // [name]
};

// How table and column comments are changed.
enum class CommentStatements {
  None,        // the database has no comment statement
  CommentOn,   // COMMENT ON TABLE / COLUMN ... IS
  AlterTable,  // ALTER TABLE ... COMMENT= / CHANGE ... COMMENT, which restates the column's type
};

// The catalogue's word for each object type the table browser offers; empty where the database
// has none.
struct ObjectTypeWords {
  std::string_view table;
  std::string_view view;
  std::string_view system;
};

// The catalogue query texts with their placeholders, kept exactly (trailing blanks included);
// empty where the database has no such query.
struct CatalogueTexts {
  std::string_view users;
  std::string_view schemas;
  std::string_view tables;
  std::string_view objects;
  std::string_view columns;  // empty for Oracle, whose column query is assembled
  std::string_view synonyms;
};

struct ValueRuleSet;       // the SELECT, INSERT and DELETE rules of value_rules.cpp
struct ColumnTypeRuleSet;  // the type notes and cell rules of column_type_rules.cpp

// A field left out of a record has the value most types share.
struct Dialect {
  udDbConnType type;
  std::string_view name;         // on the command line (--db-type)
  std::string_view displayName;  // in the login dialog's list
  std::string_view keywordFile;  // the reserved-word list in the resources folder

  // Tables are named "owner.table", on a table sheet's A1 and in statements. Sqlite has one
  // namespace: its tables are named alone and nothing asks for an owner.
  bool hasOwners = true;
  // The database is a file named in the connection string, which the driver would create empty
  // when a mistyped path names none: a login opens an existing file only (Sqlite).
  bool databaseIsFile = false;
  // The table browser fills its owner box from the schema query and labels it "schema" where a
  // table's owner is a schema that need not be a user (IBM DB2, PostgreSQL, SQL Server); the others
  // list their users (MySQL's user query lists its databases) under "owner".
  bool browsesOwnersAsSchemas = false;
  // Reading the table definitions of all sheets by sheet name takes the saved login user as the
  // tables' owner, except where the user never names the tables' schema (IBM DB2, PostgreSQL,
  // MySQL): there the user chooses the schema. This is not the browser's fact above: SQL Server
  // lists schemas in the browser but takes the login user here.
  bool choosesSchemaForSheetNames = false;
  // SYBASE reads column definitions from the system tables of this owner, whatever the owner box says.
  std::string_view columnQueryOwner = {};
  // The column query is Sqlite's PRAGMA table_info: fields by name, and none at all for a
  // table that does not exist.
  bool columnsByPragma = false;
  // The column query has a ninth field telling an identity column (SQL Server).
  bool columnQueryReportsIdentity = false;
  // The column query reports the length inside the type text, as "int(11) unsigned" (MySQL).
  bool typeTextHoldsLength = false;
  // The column query is assembled from pieces at start-up and kept in the session (Oracle).
  bool assemblesColumnQuery = false;

  // Names that are reserved words or not plain (ASCII letters, digits and underscore, not starting
  // with a digit) are quoted with these characters; plain names go in as written, so the
  // database's letter-case folding applies to them.
  IdentifierQuoting identifierQuoting = IdentifierQuoting::DoubleQuotes;
  LiteralRule textLiteral;        // a cell's text in INSERT and DELETE
  LiteralRule plainTextLiteral;   // one literal token: COMMENT ... IS, names in catalogue queries
  LiteralRule unprefixedLiteral;  // dates, times and raw texts: no national prefix
  // A cell holding 0x and hexadecimal digits is written bare, not as text (SQL Server).
  bool writesHexBare = false;
  // INSERT takes the cell's value rather than its shown text (Oracle).
  bool insertReadsCellValue = false;
  // Several rows may go in one INSERT ... VALUES (...),(...) statement.
  bool multiRowInsert = false;
  // The comment commands refuse a database without comment statements before they ask anything
  // (Sqlite has no comments; the statements of IBM DB2, SYBASE and SQL Server are not built).
  CommentStatements commentStatements = CommentStatements::None;

  ObjectTypeWords objectTypeWords;
  CatalogueTexts catalogue;
  const ValueRuleSet* valueRules;
  const ColumnTypeRuleSet* columnTypeRules;

  std::string_view ownerLabel() const { return browsesOwnersAsSchemas ? "schema" : "owner"; }
};

extern const Dialect kOracleDialect;
extern const Dialect kDb2Dialect;
extern const Dialect kMySqlDialect;
extern const Dialect kSybaseDialect;
extern const Dialect kPostgreDialect;
extern const Dialect kSqlServerDialect;
extern const Dialect kSqliteDialect;
// No database: a session not yet made, and the types of the enumeration that are never set.
extern const Dialect kNoDialect;

// The types a session can have, in the order of their codes.
extern const std::array<const Dialect*, 7> kSessionDialects;

const Dialect& dialectOf(udDbConnType type);

// Command-line names: oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite, and a few
// other spellings; any letter case.
std::optional<udDbConnType> dbTypeFromName(std::string_view name);
// The command-line name; "none" for no database.
std::string_view dbTypeName(udDbConnType type);

// A1 of a table sheet holds "schema.table" (the table alone where the database has no owners).
std::string getSchemaName(const std::string& a1Text, udDbConnType dbType);  // HostError 5 without "."

}  // namespace tabrix
