#include "dialects/catalogue_queries.h"

#include <array>
#include <cctype>
#include <optional>

#include "dialects/dialect.h"
#include "dialects/sql_literals.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// The Oracle column query, piece by piece.
constexpr std::array<std::string_view, 32> kOracleColumnPieces{{
    R"sql( SELECT A.COLUMN_ID,)sql",
    R"sql(  A.COLUMN_NAME,)sql",
    R"sql(  A.DATA_TYPE,)sql",
    R"sql(  DECODE(A.DATA_TYPE, 'NUMBER', A.DATA_PRECISION || DECODE(A.DATA_SCALE, 0,)sql",
    R"sql(    NULL, NULL, NULL, ',' || A.DATA_SCALE), 'NVARCHAR2', A.DATA_LENGTH)sql",
    R"sql(    / 2, 'DATE', NULL, 'ROWID', NULL, 'LONG', NULL, A.DATA_LENGTH))sql",
    R"sql(  DATA_LENGTH,)sql",
    R"sql(  A.NULLABLE,)sql",
    R"sql(  A.DATA_DEFAULT,)sql",
    R"sql(  B.COMMENTS,)sql",
    R"sql(  E.CONSTRAINT_TYPE)sql",
    R"sql( FROM SYS.ALL_)sql",
    R"sql(TAB_COLUMNS A LEFT OUTER JOIN (SELECT C.OWNER,   C.TABLE_NAME,)sql",
    R"sql(   C.COLUMN_NAME,)sql",
    R"sql(   D.CONSTRAINT_TYPE)sql",
    R"sql(  FROM SYS.ALL)sql",
    R"sql(_CONS_COLUMNS C,   SYS.ALL)sql",
    R"sql(_CONSTRAINTS D  WHERE C.TABLE_NAME = D.TABLE_NAME)sql",
    R"sql(  AND C.CONSTRAINT_NAME = D.CONSTRAINT_NAME)sql",
    R"sql(  AND D.CONSTRAINT_TYPE = 'P')sql",
    R"sql(  AND D.OWNER = UPPER('#1#'))sql",
    R"sql(  AND C.OWNER = UPPER('#1#'))sql",
    R"sql(  AND C.TABLE_NAME = UPPER('#2#')) E)sql",
    R"sql( ON (E.OWNER = A.OWNER)sql",
    R"sql(  AND E.TABLE_NAME = A.TABLE_NAME)sql",
    R"sql(  AND E.COLUMN_NAME = A.COLUMN_NAME), SYS.ALL)sql",
    R"sql(_COL_COMMENTS B Where A.TABLE_NAME = B.TABLE_NAME)sql",
    R"sql( AND A.COLUMN_NAME = B.COLUMN_NAME)sql",
    R"sql( AND A.OWNER = B.OWNER)sql",
    R"sql( AND UPPER(A.OWNER) = UPPER('#1#'))sql",
    R"sql( AND UPPER(A.TABLE_NAME) = UPPER('#2#'))sql",
    R"sql( ORDER BY A.COLUMN_ID)sql",
}};

// Every placeholder is three characters and none starts another, so the order of the tests in
// placeholderAt does not change which one is found.
constexpr std::array<std::string_view, 5> kPlaceholders{"#1#", "#2#", "#4#", ":X1", ":X2"};

// Only called with a value placeholderAt returned, so the last case is ":X2".
const std::string& placeholderValue(std::string_view placeholder, const CatalogueNames& names) {
  if (placeholder == "#1#") return names.schema;
  if (placeholder == "#2#") return names.table;
  if (placeholder == "#4#") return names.viewFamily;
  if (placeholder == ":X1") return names.owner;
  return names.x2;
}

// Compares a placeholder's length of text at pos; near the end the substring is shorter and cannot
// match. pos must not pass the end of text, which both callers keep.
std::optional<std::string_view> placeholderAt(std::string_view text, size_t pos) {
  for (std::string_view p : kPlaceholders)
    if (text.substr(pos, p.size()) == p) return p;
  return std::nullopt;
}

// A value put into a LIKE pattern matches itself only (backslash is the escape character of
// LIKE in MySQL and PostgreSQL).
std::string likeEscaped(std::string_view value) {
  // Example: a_b%c becomes a\_b\%c, so the pattern matches only that text.
  std::string out;
  for (char ch : value) {
    if (ch == '\\' || ch == '%' || ch == '_') out += '\\';
    out += ch;
  }
  return out;
}

// Checks the output built so far: with trailing blanks dropped it must end in word (any case), and
// the character before it must not be a letter or digit. "x LIKE " gives true, "UNLIKE " gives
// false.
bool endsWithWord(const std::string& text, std::string_view word) {
  size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos || end + 1 < word.size()) return false;
  size_t start = end + 1 - word.size();
  if (!equalsIgnoreCaseAscii(std::string_view(text).substr(start, word.size()), word)) return false;
  return start == 0 || !std::isalnum(static_cast<unsigned char>(text[start - 1]));
}


}  // namespace

std::string catalogueQueryText(CatalogueQuery query, udDbConnType type) {
  const Dialect& dialect = dialectOf(type);
  const CatalogueTexts& texts = dialect.catalogue;
  switch (query) {
    case CatalogueQuery::AllUsers: return std::string(texts.users);
    case CatalogueQuery::AllSchemas: return std::string(texts.schemas);
    case CatalogueQuery::AllTables: return std::string(texts.tables);
    case CatalogueQuery::AllObjects: return std::string(texts.objects);
    case CatalogueQuery::AllColumns:
      // For such a dialect the pieces are joined again on every call; DataManager uses the copy
      // kept in the session when there is one.
      return dialect.assemblesColumnQuery ? assembleOracleColumnQuery() : std::string(texts.columns);
    case CatalogueQuery::AllSynonyms: return std::string(texts.synonyms);
  }
  // Reached only for a value outside the enum.
  return {};
}

std::string assembleOracleColumnQuery() {
  std::string text;
  // The pieces are joined with nothing between them, so each keeps its own leading blanks and a
  // word split across two pieces joins up again.
  for (std::string_view piece : kOracleColumnPieces) text += piece;
  return text;
}

std::string objectTypeWord(udDbConnType type, std::string_view chosenObjectType) {
  const ObjectTypeWords& words = dialectOf(type).objectTypeWords;
  // The comparison is exact and case-sensitive, so "table" gives the empty text.
  if (chosenObjectType == "TABLE") return std::string(words.table);
  if (chosenObjectType == "VIEW") return std::string(words.view);
  if (chosenObjectType == "SYSTEM") return std::string(words.system);
  return {};
}

std::string sqlServerViewFamily(std::string_view chosenObjectType) {
  return chosenObjectType == "TABLE" ? "tables" : "views";
}

std::string fillCatalogueQuery(udDbConnType type, std::string_view text, const CatalogueNames& names) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // A quote opens a literal: the scan below runs to its closing quote, turning each doubled
    // quote into one quote of raw and each placeholder into its value.
    if (text[i] == '\'') {
      size_t end = i + 1;
      std::string raw;  // the literal's content as the database reads it, placeholders filled
      bool filled = false;
      // Decided from the output before the literal, so only a literal right after LIKE is escaped.
      // Example: LIKE '#1#%' with schema a_b gives raw a\_b%, and the template's own % stays a
      // wildcard.
      bool like = endsWithWord(out, "LIKE");
      while (end < text.size()) {
        if (text[end] == '\'') {
          if (end + 1 < text.size() && text[end + 1] == '\'') {
            raw += '\'';
            end += 2;
            continue;
          }
          break;
        }
        if (auto p = placeholderAt(text, end)) {
          const std::string& value = placeholderValue(*p, names);
          raw += like ? likeEscaped(value) : value;
          filled = true;
          end += p->size();
          continue;
        }
        raw += text[end++];
      }
      // A literal with no placeholder is copied as written, quotes included; an unterminated one
      // copies the rest of the text.
      if (!filled) {
        out.append(text.substr(i, end + 1 - i));
      } else {
        // SQL Server names are compared as national texts (every piece N'...'), so a name outside
        // the database's code page still matches; the template's own N prefix gives way to them.
        bool national = !out.empty() && (out.back() == 'N' || out.back() == 'n') &&
                        (out.size() == 1 || !std::isalnum(static_cast<unsigned char>(out[out.size() - 2])));
        if (national && type == dct_sqlsrv) out.pop_back();
        // The literal is built anew from raw by plainLiteral for the database type, not from the
        // template's spelling of it.
        out += plainLiteral(type, raw);
      }
      i = end + 1;
      continue;
    }
    if (auto p = placeholderAt(text, i)) {
      const std::string& value = placeholderValue(*p, names);
      // Example: :X1 with owner SCOTT is put in bare; a value isPlainIdentifier rejects throws
      // HostError, and no text is returned.
      if (dialectOf(type).columnsByPragma) {
        out += doubledQuoteText(value);  // PRAGMA table_info takes a string literal
      } else if (isPlainIdentifier(value)) {
        out += value;
      } else {
        throw host_errors::invalidArgument("識別子として使えない名前です: " + value, "DataManager");
      }
      i += p->size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace tabrix
