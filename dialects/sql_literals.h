#pragma once

// How a text becomes an SQL literal in each database's own quoting rules, so that whatever
// characters a cell, comment or name holds reach the database exactly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/db_conn_type.h"

namespace tabrix {

// 'a' || CHR(39) || 'b': apostrophes, CR and LF as CHR pieces (Oracle, IBM DB2).
std::string oracleQuotedText(std::string_view text);

// 'a''b': apostrophes doubled, everything else as is (Oracle, IBM DB2, Sqlite literals).
std::string doubledQuoteText(std::string_view text);

// 'a\\b\'c\r\n': MySQL with its default backslash escapes.
std::string mysqlEscapedText(std::string_view text);

// E'a\\b''c\r\n': PostgreSQL escape string, read the same whatever standard_conforming_strings says.
std::string postgresEscapedText(std::string_view text);

// N'a''b' + Char(13) + Char(10) + N'c': SQL Server. Line breaks go in as Char() pieces because
// a backslash before a raw line break would be taken as a line continuation. The N prefix,
// when asked for, is on every piece so no piece falls back to the database's code page.
std::string sqlServerQuotedText(std::string_view text, bool national);

// 'a''b' + char(13) + char(10) + 'c': SYBASE (no backslash escapes, backslash-newline continues a line).
std::string sybaseQuotedText(std::string_view text);

// 'a''b' || char(13) || char(10) || 'c': Sqlite (no backslash escapes at all).
std::string sqliteQuotedText(std::string_view text);

// One string-literal token (no concatenation) holding the text exactly, for the places that
// take a literal and not an expression (COMMENT ... IS, PRAGMA arguments, catalogue names).
// SQL Server and SYBASE give their quoted text (an expression when a line break is present).
std::string plainLiteral(udDbConnType type, std::string_view text);

// A text the databases read as a number: blanks around, an optional sign, digits with at most
// one decimal point, an optional exponent.
bool isNumberText(std::string_view text);
// A number written with thousands separators ("1,234,567.89", "-1,234"): the number without them.
// None for any other text, "1,2,3" and "12,34" included, so only a true grouping loses its commas.
std::optional<std::string> withoutThousandsSeparators(std::string_view text);
// 0x followed by hexadecimal digits.
bool isHexLiteralText(std::string_view text);
// Letters, digits and underscores, not beginning with a digit (ASCII only).
bool isPlainIdentifier(std::string_view name);

// Every occurrence of what replaced by with.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);
std::string removeAll(std::string_view text, std::string_view what);
// Blanks (U+0020) cut from both ends.
std::string_view trimBlanks(std::string_view text);

}  // namespace tabrix
