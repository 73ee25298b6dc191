/*
 * Holds the record for no database, maps connection types to their records and command-line names
 * and back, and takes the schema from a table sheet's A1 text.
 */
#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"

namespace tabrix {

// Every type without a session dialect reads this record; with no catalogue texts, each of its
// catalogue queries is empty.
const Dialect kNoDialect{
    .type = dct_none,
    .name = "none",
    .displayName = {},
    .textLiteral = doubledQuoteText,
    .plainTextLiteral = doubledQuoteText,
    .unprefixedLiteral = doubledQuoteText,
    .objectTypeWords = {},
    .catalogue = {},
    .valueRules = &kNoValueRules,
    .columnTypeRules = &kTextColumnTypeRules,
};

const Dialect& dialectOf(udDbConnType type) {
  switch (type) {
    case dct_oracle: return kOracleDialect;
    case dct_db2: return kDb2Dialect;
    case dct_mysql: return kMySqlDialect;
    case dct_sybase: return kSybaseDialect;
    case dct_postgre: return kPostgreDialect;
    case dct_sqlsrv: return kSqlServerDialect;
    case dct_sqlite: return kSqliteDialect;
    case dct_none:
    case dct_mongodb:
    case dct_excel:
    case dct_odbc: return kNoDialect;
  }
  // Reached only for a value outside the enumeration's listed cases.
  return kNoDialect;
}

const std::array<const Dialect*, 7> kSessionDialects{&kOracleDialect,   &kDb2Dialect,       &kMySqlDialect,
                                                     &kSybaseDialect,   &kPostgreDialect,   &kSqlServerDialect,
                                                     &kSqliteDialect};

std::optional<udDbConnType> dbTypeFromName(std::string_view name) {
  // Names are compared in lower case, so "DB2" and "db2" both find the DB2 record.
  std::string lower = toLowerAscii(name);
  for (const Dialect* dialect : kSessionDialects)
    if (dialect->name == lower) return dialect->type;
  // These other spellings are tried only after every session record's name has failed to match.
  if (lower == "postgres" || lower == "postgre") return dct_postgre;
  if (lower == "mariadb") return dct_mysql;
  if (lower == "mssql") return dct_sqlsrv;
  return std::nullopt;
}

std::string_view dbTypeName(udDbConnType type) { return dialectOf(type).name; }

std::string getSchemaName(const std::string& a1Text, udDbConnType dbType) {
  // Where the database has no owners, A1 holds the table alone, so the schema is empty.
  if (!dialectOf(dbType).hasOwners) return {};
  // The schema is the text before the first dot: "SCOTT.EMP" gives "SCOTT", and "a.b.c" gives "a".
  size_t dot = a1Text.find('.');
  if (dot == std::string::npos) throw host_errors::invalidProcedureCall();
  return a1Text.substr(0, dot);
}

}  // namespace tabrix
