/*
 * Builds the SQL statements of table sheets and column list sheets: the SELECT that loads a table,
 * INSERT and DELETE for one sheet row, and table or column comment changes. Each method asks
 * DbType() for the database type on every call. It takes the type's quoting, literals and
 * statement forms from the dialect record and the value rules. Column walks read the sheet's
 * header rows from column 1 and stop at the first column whose name cell is empty. InsertRowValues
 * reads those headers once, so that many rows can be written with the same column rules.
 */
#include "dialects/data_manager.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "host/db_session.h"
#include "host/orv_common.h"
#include "dialects/dialect.h"
#include "dialects/identifier_quoting.h"
#include "dialects/mysql_column_definition.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "host/table_sheet_layout.h"

namespace tabrix {

namespace {

using table_sheet::kLengthRow;
using table_sheet::kNameRow;
using table_sheet::kNullableRow;
using table_sheet::kTypeRow;

// The column list sheet: name in A, comment in B, type in C, nullability in E, default in F.
constexpr int32_t kListName = 1;
// These columns of the column list sheet are numbered from 1, like every other sheet column here.
constexpr int32_t kListComment = 2;
constexpr int32_t kListType = 3;
constexpr int32_t kListNullable = 5;
constexpr int32_t kListDefault = 6;

// A MySQL column type taken from a cell goes into ALTER TABLE unquoted: only words, digits,
// blanks, parentheses, commas and quoted enum/set members may appear in it.
bool isColumnTypeText(std::string_view type) {
  // Blank text fails. Inside a quoted member a backslash skips the next character and a doubled
  // quote stays inside. Example: enum('a','b''c') passes, while int; fails, and so does a member
  // without its closing quote.
  if (trimBlanks(type).empty()) return false;
  for (size_t i = 0; i < type.size(); ++i) {
    char ch = type[i];
    if (ch == '\'') {
      for (++i; i < type.size(); ++i) {
        if (type[i] == '\\') {
          ++i;
        } else if (type[i] == '\'') {
          if (i + 1 < type.size() && type[i + 1] == '\'') ++i;
          else break;
        }
      }
      // After a closing quote i rests on it, and the loop's increment moves past it.
      if (i >= type.size()) return false;  // unterminated member
      continue;
    }
    auto u = static_cast<unsigned char>(ch);
    if (!(std::isalnum(u) || ch == '_' || ch == ' ' || ch == '(' || ch == ')' || ch == ',')) return false;
  }
  return true;
}

// A default that is an expression: a function call such as current_timestamp() or now(6), or
// one of the words MySQL reports without parentheses.
bool isFunctionDefault(std::string_view text) {
  // Examples: now(6) and current_timestamp() pass, since only digits or nothing stand between the
  // parentheses; ifnull(a,1) fails.
  static constexpr std::string_view kWords[] = {"CURRENT_TIMESTAMP", "CURRENT_DATE", "CURRENT_TIME", "LOCALTIME",
                                                "LOCALTIMESTAMP"};
  const std::string upper = toUpperAscii(text);
  for (std::string_view word : kWords)
    if (upper == word) return true;
  size_t open = text.find('(');
  if (open == std::string_view::npos || !isPlainIdentifier(text.substr(0, open)) || text.back() != ')') return false;
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  return inside.find_first_not_of("0123456789") == std::string_view::npos;
}

// The DEFAULT clause for a MySQL column from the default text the column query reported: MariaDB
// gives an expression ('text', 0, current_timestamp()), MySQL the bare value.
std::string mysqlDefaultClause(std::string_view text) {
  // Examples: NULL or blank gives no clause, and text isNumberText accepts is put in bare. 'it''s'
  // is unwrapped and its doubled quote made one before it is escaped for MySQL; a bare abc is
  // escaped the same way.
  text = trimBlanks(text);
  if (text.empty() || toUpperAscii(text) == "NULL") return {};
  if (isNumberText(text) || isFunctionDefault(text)) return " DEFAULT " + std::string(text);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
    return " DEFAULT " + mysqlEscapedText(replaceAll(text.substr(1, text.size() - 2), "''", "'"));
  return " DEFAULT " + mysqlEscapedText(text);
}

// The comment cell with the identity mark taken out, so the mark is not sent as part of the
// comment.
std::string commentText(const Worksheet& sheet, int32_t row) {
  return removeAll(cellValueText(sheet, row, kListComment), table_sheet::kIdentityMark);
}

}  // namespace

// Rebuilds text from the cell's value rather than its shown text. A number is written in its
// shortest exact form (3.0 gives 3, 0.25 gives 0.25), a flag as TRUE or FALSE, and anything else
// as empty.
std::string cellValueText(const Worksheet& sheet, int32_t row, int32_t column) {
  CellValue value = sheet.value(row, column);
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* number = std::get_if<double>(&value)) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
  }
  if (auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  return {};
}

// The lambda keeps a reference to session and asks for the type on every call, so the session must
// outlive the manager; with no current session the type is dct_none.
DataManager::DataManager(const SessionState& session)
    : DataManager(session, [&session] {
        return session.currentSession ? session.currentSession->DbType() : dct_none;
      }) {}

DataManager::DataManager(const SessionState& session, DbTypeSource dbType)
    : session_(session), dbType_(std::move(dbType)) {}

// With this constructor, DbType() gives this value whatever the session holds.
DataManager::DataManager(const SessionState& session, udDbConnType dbType)
    : session_(session), dbType_([dbType] { return dbType; }) {}

std::string DataManager::catalogueText(CatalogueQuery query) const { return catalogueQueryText(query, DbType()); }

std::string DataManager::GET_ALL_USERS_SQL() const { return catalogueText(CatalogueQuery::AllUsers); }
std::string DataManager::GET_ALL_SCHEMA_SQL() const { return catalogueText(CatalogueQuery::AllSchemas); }
std::string DataManager::GET_ALL_TABLES_SQL() const { return catalogueText(CatalogueQuery::AllTables); }
std::string DataManager::GET_ALL_OBJECTS_SQL() const { return catalogueText(CatalogueQuery::AllObjects); }
std::string DataManager::GET_ALL_SYNONYM_SQL() const { return catalogueText(CatalogueQuery::AllSynonyms); }

std::string DataManager::GET_ALL_COLUMNS_SQL() const {
  // The assembled text is made at start-up into the session; before that it is assembled here.
  if (dialectOf(DbType()).assemblesColumnQuery && !session_.oracleColumnQuery.empty())
    return session_.oracleColumnQuery;
  return catalogueText(CatalogueQuery::AllColumns);
}

std::string DataManager::fillQuery(std::string_view text, const CatalogueNames& names) const {
  return fillCatalogueQuery(DbType(), text, names);
}

// Quoting uses the session's reserved words as well as the dialect.
std::string DataManager::tableReference(const std::string& schemaName, const std::string& tableName) const {
  return tabrix::tableReference(dialectOf(DbType()), schemaName, tableName, session_.reservedWords);
}

std::string DataManager::identifier(std::string_view name) const {
  return quoteIdentifier(dialectOf(DbType()), name, session_.reservedWords);
}

// Example: two named columns give SELECT <expr 1>, <expr 2> FROM <table>. Each expression comes
// from selectExpression, with the column's type and length cells and the session's cell text
// limit.
std::string DataManager::getDataSql(const Worksheet& wkSheet, const std::string& schemaName,
                                    const std::string& tableName) const {
  const udDbConnType type = DbType();
  std::string sql = "SELECT ";
  for (int32_t c = 1;; ++c) {
    std::string name = columnNameOnSheet(wkSheet.text(kNameRow, c));
    if (name.empty()) break;
    sql += selectExpression(type, identifier(name), wkSheet.text(kTypeRow, c), wkSheet.text(kLengthRow, c),
                            session_.maxCellTextLength);
    sql += ", ";
  }
  if (sql.ends_with(", ")) {
    sql.resize(sql.size() - 2);
  } else {
    // No column was added, because the first name cell is empty.
    throw host_errors::invalidArgument("2行目にカラム名がありません。", "DataManager.getDataSql");
  }
  return sql + " FROM " + tableReference(schemaName, tableName);
}

std::string DataManager::getInsertColumnList(const Worksheet& wkSheet, const std::string& schemaName,
                                             const std::string& tableName) const {
  const udDbConnType type = DbType();
  std::string columns;
  for (int32_t c = 1;; ++c) {
    std::string nameCell = wkSheet.text(kNameRow, c);
    if (nameCell.empty()) break;
    // A column that takes no part in INSERT is skipped; if none takes part, the list is empty and
    // the statement ends in ().
    if (!takesPartInInsert(type, nameCell, wkSheet.text(kTypeRow, c))) continue;
    if (!columns.empty()) columns += ",";
    columns += identifier(columnNameOnSheet(nameCell));
  }
  return "INSERT INTO " + tableReference(schemaName, tableName) + " (" + columns + ")";
}

std::string DataManager::getInsertDataSql(const Worksheet& wkSheet, int32_t currentRowIdx,
                                          const std::string& schemaName, const std::string& tableName) const {
  // The column list and the values come from two separate walks of the same header rows, with the
  // same takesPartInInsert test, so they stay in step.
  return getInsertColumnList(wkSheet, schemaName, tableName) + getInsertValuesSql(wkSheet, currentRowIdx);
}

std::string DataManager::getInsertValuesSql(const Worksheet& wkSheet, int32_t currentRowIdx) const {
  std::string values = " VALUES ";
  // A new InsertRowValues rereads the headers on each call; for many rows, keep one and call
  // appendTuple for each row.
  InsertRowValues(*this, wkSheet).appendTuple(currentRowIdx, values);
  return values + ";";
}

// Keeps a reference to the sheet, which must outlive the object. The columns and their rules are
// fixed here, so header edits made later are not seen.
InsertRowValues::InsertRowValues(const DataManager& manager, const Worksheet& sheet)
    : sheet_(sheet), readsCellValue_(dialectOf(manager.DbType()).insertReadsCellValue) {
  const udDbConnType type = manager.DbType();
  for (int32_t c = 1;; ++c) {
    const std::string nameCell = sheet.text(kNameRow, c);
    if (nameCell.empty()) break;
    const std::string typeText = sheet.text(kTypeRow, c);
    if (takesPartInInsert(type, nameCell, typeText)) columns_.push_back({c, InsertColumn(type, typeText)});
  }
}

void InsertRowValues::appendTuple(int32_t row, std::string& out) const {
  out += '(';
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out += ',';
    // Oracle reads the cell's value; with the text format of a table sheet it is the text shown.
    const int32_t c = columns_[i].index;
    // Each value is appended by its own column's rule, with commas between them, as in (v1,v2).
    columns_[i].rule.appendValue(readsCellValue_ ? cellValueText(sheet_, row, c) : sheet_.text(row, c), out);
  }
  out += ')';
}

bool DataManager::isPkExist(const Worksheet& wkSheet) const {
  // Scans every used column up to the used range's end, not only up to the first empty name cell,
  // and matches the mark as written.
  const int32_t lastColumn = wkSheet.usedRange().lastColumn();
  for (int32_t c = 1; c <= lastColumn; ++c)
    if (wkSheet.text(kNullableRow, c).find(table_sheet::kPrimaryKeyMark) != std::string::npos) return true;
  return false;
}

std::string DataManager::getDeleteDataSql(const Worksheet& wkSheet, int32_t currentRowIdx,
                                          const std::string& schemaName, const std::string& tableName,
                                          bool isPkExist) const {
  const udDbConnType type = DbType();
  std::string conditions;
  for (int32_t c = 1;; ++c) {
    std::string nameCell = wkSheet.text(kNameRow, c);
    if (nameCell.empty()) break;
    // Here the mark is looked for in the upper-cased text.
    const bool keyColumn =
        toUpperAscii(wkSheet.text(kNullableRow, c)).find(table_sheet::kPrimaryKeyMark) != std::string::npos;
    // With a key, only key columns make conditions; without one, every column tries to.
    if (isPkExist && !keyColumn) continue;
    // deleteCondition may give no condition for a column, which is then left out; each condition
    // it gives ends in " AND ".
    if (auto condition = deleteCondition(type, identifier(columnNameOnSheet(nameCell)), wkSheet.text(kTypeRow, c),
                                         cellValueText(wkSheet, currentRowIdx, c)))
      conditions += *condition;
  }
  // This is refused before the cut below, which needs at least four characters.
  if (conditions.empty())
    throw host_errors::invalidArgument("削除条件にできる列がありません。", "DataManager.getDeleteDataSql");
  // The last " AND " loses its last four characters; its leading blank stays before the ";".
  conditions.resize(conditions.size() - 4);
  return "DELETE FROM " + tableReference(schemaName, tableName) + " WHERE " + conditions + ";";
}

// This has no WHERE and no closing semicolon, unlike getDeleteDataSql.
std::string DataManager::getDeleteAllDataSql(const std::string& schemaName, const std::string& tableName) const {
  return "DELETE FROM " + tableReference(schemaName, tableName);
}

std::string DataManager::getChangeTableCommentSql(const Worksheet& wkSheet, int32_t currentRowIdx,
                                                  const std::string& schemaName,
                                                  const std::string& tableName) const {
  const udDbConnType type = DbType();
  const std::string comment = commentText(wkSheet, currentRowIdx);
  // CommentOn gives COMMENT ON TABLE t IS <literal>, AlterTable gives ALTER TABLE t
  // COMMENT=<literal>, and None gives empty text.
  switch (dialectOf(type).commentStatements) {
    case CommentStatements::CommentOn:
      return "COMMENT ON TABLE " + tableReference(schemaName, tableName) + " IS " + plainLiteral(type, comment);
    case CommentStatements::AlterTable:
      return "ALTER TABLE " + tableReference(schemaName, tableName) + " COMMENT=" + plainLiteral(type, comment);
    case CommentStatements::None: return {};
  }
  // Reached only for a value outside the enum.
  return {};
}

std::string DataManager::getChangeColumnCommentSql(const Worksheet& wkSheet, int32_t currentRowIdx,
                                                   const std::string& tableName,
                                                   const std::string& /*columnName: column A is read*/,
                                                   std::string_view createTable) const {
  const udDbConnType type = DbType();
  // Checked before the table name is split or the list sheet is read, so a dialect with no comment
  // statement returns at once.
  if (dialectOf(type).commentStatements == CommentStatements::None) return {};
  // The list sheet's A1 names the table as "schema.table"; each part is quoted on its own.
  const std::string table = tableReference(getSchemaName(tableName, type), getTableName(tableName));
  // The column name comes from column A of the row; the columnName argument is not read.
  const std::string column = identifier(columnNameOnSheet(cellValueText(wkSheet, currentRowIdx, kListName)));
  const std::string comment = commentText(wkSheet, currentRowIdx);
  switch (dialectOf(type).commentStatements) {
    case CommentStatements::CommentOn:
      return "COMMENT ON COLUMN " + table + "." + column + " IS " + plainLiteral(type, comment);
    case CommentStatements::None: return {};
    case CommentStatements::AlterTable: break;
  }
  // When the caller passes the server's CREATE TABLE text, the column's definition is taken from
  // it; a column the text does not hold throws HostError.
  if (!createTable.empty()) {
    // The server's own definition of the column, with only its comment replaced.
    const std::optional<std::string> definition = mysqlColumnDefinition(createTable, column);
    if (!definition)
      throw host_errors::invalidArgument("カラム「" + column + "」はテーブル「" + tableName + "」にありません。",
                                         "DataManager.getChangeColumnCommentSql");
    const std::string quoted = mysqlBacktickQuoted(column);
    return "ALTER TABLE " + mysqlTableReference(tableName) + " CHANGE " + quoted + " " + quoted + " " +
           mysqlDefinitionWithComment(*definition, plainLiteral(type, comment));
  }
  // Without the server's text (a preview with no connection) the column is restated from the
  // sheet: same name, the type MySQL reported, its nullability and default.
  const std::string columnType(trimBlanks(cellValueText(wkSheet, currentRowIdx, kListType)));
  // The type cell goes into the statement bare, so it must pass isColumnTypeText first.
  if (!isColumnTypeText(columnType))
    throw host_errors::invalidArgument("列の型として使えない文字があります: " + columnType,
                                       "DataManager.getChangeColumnCommentSql");
  std::string nullable = toUpperAscii(trimBlanks(cellValueText(wkSheet, currentRowIdx, kListNullable)));
  std::string sql = "ALTER TABLE " + table + " CHANGE " + column + " " + column + " " + columnType;
  // Only a value starting with NO adds NOT NULL; YES, blank or anything else adds nothing.
  if (nullable.starts_with("NO")) sql += " NOT NULL";
  sql += mysqlDefaultClause(cellValueText(wkSheet, currentRowIdx, kListDefault));
  return sql + " COMMENT " + plainLiteral(type, comment);
}

}  // namespace tabrix
