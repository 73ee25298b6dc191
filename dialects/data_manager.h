#pragma once

// DataManager builds every SQL text a table sheet needs: the catalogue queries of the session's
// database type, and the SELECT, INSERT, DELETE and comment statements read from a sheet's
// definition block and data cells.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/db_conn_type.h"
#include "dialects/catalogue_queries.h"
#include "dialects/value_rules.h"
#include "host/session_state.h"

namespace tabrix {

class Worksheet;

class DataManager {
 public:
  using DbTypeSource = std::function<udDbConnType()>;

  // The type of the session's current database (dct_none without one), read on every call, so a
  // new login is seen at once.
  explicit DataManager(const SessionState& session);
  // dbType is asked on every call.
  DataManager(const SessionState& session, DbTypeSource dbType);
  // A fixed database type: previews without a connection, and tests.
  DataManager(const SessionState& session, udDbConnType dbType);

  udDbConnType DbType() const { return dbType_ ? dbType_() : dct_none; }

  // Catalogue queries with their placeholders; fill them with fillQuery. Empty where the
  // database type has no such query.
  std::string GET_ALL_USERS_SQL() const;
  std::string GET_ALL_SCHEMA_SQL() const;
  std::string GET_ALL_TABLES_SQL() const;
  std::string GET_ALL_OBJECTS_SQL() const;
  std::string GET_ALL_COLUMNS_SQL() const;  // Oracle: the session's assembled column query
  std::string GET_ALL_SYNONYM_SQL() const;
  // The placeholders replaced, each name written as a literal of the session's database.
  std::string fillQuery(std::string_view text, const CatalogueNames& names) const;

  // SELECT of every column of the definition block, without condition or terminator.
  std::string getDataSql(const Worksheet& wkSheet, const std::string& schemaName, const std::string& tableName) const;
  // INSERT of one data row, ending in ");".
  std::string getInsertDataSql(const Worksheet& wkSheet, int32_t currentRowIdx, const std::string& schemaName,
                               const std::string& tableName) const;
  // " VALUES (…);" of one data row: getInsertDataSql is getInsertColumnList followed by it, so a
  // write-back of many rows builds the column list once.
  std::string getInsertValuesSql(const Worksheet& wkSheet, int32_t currentRowIdx) const;
  // "INSERT INTO table (columns)".
  std::string getInsertColumnList(const Worksheet& wkSheet, const std::string& schemaName,
                                  const std::string& tableName) const;
  // A column, schema or table name as statements write it: quoted by the database's rule when it
  // is a reserved word or not a plain name.
  std::string identifier(std::string_view name) const;
  // Whether row 6 marks a primary-key column.
  bool isPkExist(const Worksheet& wkSheet) const;
  // DELETE of one data row, by the key columns when isPkExist, else by every column. Throws
  // HostError when no column can be compared: a DELETE without condition would empty the table.
  std::string getDeleteDataSql(const Worksheet& wkSheet, int32_t currentRowIdx, const std::string& schemaName,
                               const std::string& tableName, bool isPkExist) const;
  // DELETE of every row of the table, as the replace commands send it before the sheet's rows.
  std::string getDeleteAllDataSql(const std::string& schemaName, const std::string& tableName) const;
  // Comment statements for Oracle, PostgreSQL and MySQL; empty for the other types.
  std::string getChangeTableCommentSql(const Worksheet& wkSheet, int32_t currentRowIdx, const std::string& schemaName,
                                       const std::string& tableName) const;
  // MySQL: `createTable` is the table's SHOW CREATE TABLE text, from which the column is restated
  // with only its comment changed (HostError when the column is not in it); without it the column
  // is restated from the sheet, which is right only for a preview.
  std::string getChangeColumnCommentSql(const Worksheet& wkSheet, int32_t currentRowIdx, const std::string& tableName,
                                        const std::string& columnName, std::string_view createTable = {}) const;

 private:
  std::string tableReference(const std::string& schemaName, const std::string& tableName) const;
  std::string catalogueText(CatalogueQuery query) const;

  const SessionState& session_;
  DbTypeSource dbType_;
};

// A cell value as text: numbers without a needless fraction or exponent, TRUE/FALSE, empty.
std::string cellValueText(const Worksheet& sheet, int32_t row, int32_t column);

// The values of the data rows of one sheet as INSERT writes them. The columns that take part and
// their type texts are read from the definition rows once, not again for each row.
class InsertRowValues {
 public:
  InsertRowValues(const DataManager& manager, const Worksheet& sheet);
  // "(value,…)" of one data row; getInsertValuesSql is " VALUES " with it and ";".
  void appendTuple(int32_t row, std::string& out) const;

 private:
  struct Column {
    int32_t index;
    InsertColumn rule;
  };
  const Worksheet& sheet_;
  bool readsCellValue_;
  std::vector<Column> columns_;
};

}  // namespace tabrix
