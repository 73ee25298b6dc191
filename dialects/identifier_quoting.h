#pragma once

// How schema, table and column names are written into statements and onto table sheets. Every
// quoting of a name goes through here, so the rule is decided in one place.
//
// In a statement a name goes in as written when it is plain (ASCII letters, digits and underscore,
// not starting with a digit) and not a reserved word, so a hand-typed scott.emp still meets the
// database's letter-case folding. Any other name is put between the database's quote characters
// (dialect.identifierQuoting) with the closing character doubled inside, so whatever a cell holds
// stays one name and never becomes part of the statement.

#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

struct Dialect;
struct SessionState;

// The session's reserved words, upper case (SessionState::reservedWords).
using ReservedWords = std::vector<std::string>;

// [name] with "]" doubled, so the bracket quoting holds any name.
std::string bracketed(std::string_view name);

// Whether a name must be quoted in a statement: empty, not plain, or a reserved word (any case).
bool needsQuoting(std::string_view name, const ReservedWords& reservedWords);

// A name in a statement, by the database's rule.
std::string quoteIdentifier(const Dialect& dialect, std::string_view name, const ReservedWords& reservedWords);

// "schema.table" as statements name a table, each name by quoteIdentifier; the table alone where
// the database has no owners or no schema is given.
std::string tableReference(const Dialect& dialect, std::string_view schema, std::string_view table,
                           const ReservedWords& reservedWords);
// "schema.table" with the names as written; the table alone where the database has no owners.
std::string plainTableReference(const Dialect& dialect, std::string_view schema, std::string_view table);
// A table sheet's A1: as plainTableReference, and the table alone when there is no schema.
std::string sheetTableReference(const Dialect& dialect, std::string_view schema, std::string_view table);

// A column name as a table sheet shows it: a reserved word of the session's database in double
// quotes, any other name as it is. Only for reading; statements quote by quoteIdentifier.
std::string quoteIfKeyword(SessionState& state, const std::string& name);

// The column a row-2 cell names: the identity mark "(I)" dropped, and a name the sheet shows in
// double quotes (reserved words, also in workbooks saved earlier) taken without them, "" read as ".
std::string columnNameOnSheet(std::string_view cellText);

}  // namespace tabrix
