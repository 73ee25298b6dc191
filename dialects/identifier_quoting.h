#pragma once

// How schema, table and column names are written into statements and onto table sheets. Every
// quoting of a name goes through here, so the rule is decided in one place.

#include <string>
#include <string_view>

namespace tabrix {

struct Dialect;
struct SessionState;

// [name] with "]" doubled, so the bracket quoting holds any name.
std::string bracketed(std::string_view name);

// A name in a statement, by the database's quoting.
std::string quoteIdentifier(const Dialect& dialect, std::string_view name);

// "schema.table" as statements name a table, each name quoted; the table alone where the
// database has no owners.
std::string tableReference(const Dialect& dialect, std::string_view schema, std::string_view table);
// The same with each name put between the database's quote characters as written, nothing doubled:
// the form the replace commands' bracketed whole-table DELETE sends.
std::string tableReferenceInQuoteCharacters(const Dialect& dialect, std::string_view schema, std::string_view table);
// "schema.table" with the names as written; the table alone where the database has no owners.
std::string plainTableReference(const Dialect& dialect, std::string_view schema, std::string_view table);
// A table sheet's A1: as plainTableReference, and the table alone when there is no schema.
std::string sheetTableReference(const Dialect& dialect, std::string_view schema, std::string_view table);

// A column name as a table sheet shows it: a reserved word of the session's database in double
// quotes, any other name as it is.
std::string quoteIfKeyword(SessionState& state, const std::string& name);

}  // namespace tabrix
