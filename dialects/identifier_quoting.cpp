#include "dialects/identifier_quoting.h"

#include "dialects/dialect.h"
#include "dialects/sql_literals.h"
#include "host/orv_common.h"

namespace tabrix {

namespace {

enum class Closing { Doubled, AsWritten };

std::string quoted(IdentifierQuoting quoting, std::string_view name, Closing closing) {
  switch (quoting) {
    case IdentifierQuoting::AsWritten: return std::string(name);
    case IdentifierQuoting::Brackets:
      return closing == Closing::Doubled ? bracketed(name) : "[" + std::string(name) + "]";
  }
  return std::string(name);
}

std::string ownerDotTable(const Dialect& dialect, std::string_view schema, std::string_view table, Closing closing) {
  if (!dialect.hasOwners) return std::string(table);
  return quoted(dialect.identifierQuoting, schema, closing) + "." + quoted(dialect.identifierQuoting, table, closing);
}

}  // namespace

std::string bracketed(std::string_view name) { return "[" + replaceAll(name, "]", "]]") + "]"; }

std::string quoteIdentifier(const Dialect& dialect, std::string_view name) {
  return quoted(dialect.identifierQuoting, name, Closing::Doubled);
}

std::string tableReference(const Dialect& dialect, std::string_view schema, std::string_view table) {
  return ownerDotTable(dialect, schema, table, Closing::Doubled);
}

std::string tableReferenceInQuoteCharacters(const Dialect& dialect, std::string_view schema, std::string_view table) {
  return ownerDotTable(dialect, schema, table, Closing::AsWritten);
}

std::string plainTableReference(const Dialect& dialect, std::string_view schema, std::string_view table) {
  if (!dialect.hasOwners) return std::string(table);
  return std::string(schema) + "." + std::string(table);
}

std::string sheetTableReference(const Dialect& dialect, std::string_view schema, std::string_view table) {
  if (schema.empty()) return std::string(table);
  return plainTableReference(dialect, schema, table);
}

std::string quoteIfKeyword(SessionState& state, const std::string& name) {
  return isReservedWord(state, name) ? "\"" + name + "\"" : name;
}

}  // namespace tabrix
