/*
 * Quotes schema, table and column names for statements by each dialect's rule, builds table
 * references with and without quoting, and reads column names back from a sheet's row 2. Every
 * quoted name passes through quoteIdentifier: needsQuoting decides whether to quote, and between
 * wraps the name and doubles the closing character.
 */
#include "dialects/identifier_quoting.h"

#include "dialects/dialect.h"
#include "dialects/sql_literals.h"
#include "host/orv_common.h"
#include "host/table_sheet_layout.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// The closing character is doubled inside the name, so "a]b" in brackets becomes [a]]b], which
// still ends only at its last bracket.
std::string between(char open, char close, std::string_view name) {
  const std::string closing(1, close);
  return open + replaceAll(name, closing, closing + closing) + close;
}

}  // namespace

std::string bracketed(std::string_view name) { return between('[', ']', name); }

bool needsQuoting(std::string_view name, const ReservedWords& reservedWords) {
  // A name that is not plain is quoted without searching the reserved words.
  if (!isPlainIdentifier(name)) return true;
  // Compared in place: a write-back quotes every column of every row, against hundreds of words.
  for (const std::string& word : reservedWords)
    if (equalsIgnoreCaseAscii(word, name)) return true;
  return false;
}

std::string quoteIdentifier(const Dialect& dialect, std::string_view name, const ReservedWords& reservedWords) {
  if (!needsQuoting(name, reservedWords)) return std::string(name);
  switch (dialect.identifierQuoting) {
    case IdentifierQuoting::DoubleQuotes: return between('"', '"', name);
    case IdentifierQuoting::Backticks: return between('`', '`', name);
    case IdentifierQuoting::Brackets: return bracketed(name);
  }
  return between('"', '"', name);
}

std::string tableReference(const Dialect& dialect, std::string_view schema, std::string_view table,
                           const ReservedWords& reservedWords) {
  const std::string quotedTable = quoteIdentifier(dialect, table, reservedWords);
  // The table is named alone where the database has no owners or the schema is empty; otherwise
  // schema and table are quoted separately, as "my schema".EMP.
  if (!dialect.hasOwners || schema.empty()) return quotedTable;
  return quoteIdentifier(dialect, schema, reservedWords) + "." + quotedTable;
}

std::string plainTableReference(const Dialect& dialect, std::string_view schema, std::string_view table) {
  if (!dialect.hasOwners) return std::string(table);
  // The names go in unquoted, so an empty schema yields ".table"; sheetTableReference returns the
  // table alone in that case.
  return std::string(schema) + "." + std::string(table);
}

std::string sheetTableReference(const Dialect& dialect, std::string_view schema, std::string_view table) {
  if (schema.empty()) return std::string(table);
  return plainTableReference(dialect, schema, table);
}

std::string quoteIfKeyword(SessionState& state, const std::string& name) {
  return isReservedWord(state, name) ? "\"" + name + "\"" : name;
}

std::string columnNameOnSheet(std::string_view cellText) {
  std::string name = removeAll(cellText, table_sheet::kIdentityMark);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = replaceAll(std::string_view(name).substr(1, name.size() - 2), "\"\"", "\"");
  return name;
}

}  // namespace tabrix
