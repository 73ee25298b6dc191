/*
 * Builds SQL text literals in each database's quoting, and tests cell text for the shapes the
 * value rules treat as numbers, hex literals or plain names. joinedPieces and backslashEscaped do
 * the shared quoting work, while the public per-database functions only choose pieces, prefixes
 * and the apostrophe escape. plainLiteral picks one of them by connection type through the dialect
 * table.
 */
#include "dialects/sql_literals.h"

#include <cctype>

#include "dialects/dialect.h"

namespace tabrix {

// Copies the text between hits, then the replacement, in turn. The search resumes past each hit,
// so a replacement containing what is not searched again: "a" to "aa" on "aa" gives "aaaa".
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    // An empty what would match at every position without advancing, so it matches nothing and the
    // text comes back unchanged.
    size_t hit = what.empty() ? std::string_view::npos : text.find(what, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    pos = hit + what.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string removeAll(std::string_view text, std::string_view what) { return replaceAll(text, what, ""); }

std::string_view trimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  // Text that is empty or all blanks gives an empty view. Only U+0020 is cut, so tabs and line
  // breaks stay.
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

namespace {

// Each apostrophe doubled; CR LF, CR and LF replaced by the given pieces.
std::string joinedPieces(std::string_view text, std::string_view open, std::string_view close,
                         std::string_view crlf, std::string_view cr, std::string_view lf) {
  // Every apostrophe is doubled, so for SQL Server without N "a'b\r\nc" becomes 'a''b' + Char(13)
  // + Char(10) + 'c'.
  std::string out(open);
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\'') {
      out += "''";
    } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += crlf;
      // Skips the LF of the pair, so one CR LF gives the crlf piece and not cr followed by lf.
      ++i;
    } else if (ch == '\r') {
      out += cr;
    } else if (ch == '\n') {
      out += lf;
    } else {
      out += ch;
    }
  }
  out += close;
  return out;
}

// Backslash doubled, line breaks as \r and \n; the apostrophe written as given.
std::string backslashEscaped(std::string_view text, std::string_view apostrophe) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      // The apostrophe is the one character whose escape differs: MySQL takes \' and a PostgreSQL
      // E'' string takes ''.
      case '\'': out += apostrophe; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace

// Closes the literal at each apostrophe, CR or LF and splices a CHR() call in its place: "it's\n"
// becomes 'it' || CHR(39) || 's' || CHR(10) || ''. Empty text gives ''.
std::string oracleQuotedText(std::string_view text) {
  std::string out = "'";
  for (char ch : text) {
    switch (ch) {
      case '\'': out += "' || CHR(39) || '"; break;
      case '\r': out += "' || CHR(13) || '"; break;
      case '\n': out += "' || CHR(10) || '"; break;
      default: out += ch;
    }
  }
  out += "'";
  return out;
}

std::string doubledQuoteText(std::string_view text) { return "'" + replaceAll(text, "'", "''") + "'"; }

std::string mysqlEscapedText(std::string_view text) { return "'" + backslashEscaped(text, "\\'") + "'"; }

std::string postgresEscapedText(std::string_view text) { return "E'" + backslashEscaped(text, "''") + "'"; }

std::string sqlServerQuotedText(std::string_view text, bool national) {
  if (national)
    return joinedPieces(text, "N'", "'", "' + Char(13) + Char(10) + N'", "' + Char(13) + N'", "' + Char(10) + N'");
  return joinedPieces(text, "'", "'", "' + Char(13) + Char(10) + '", "' + Char(13) + '", "' + Char(10) + '");
}

std::string sybaseQuotedText(std::string_view text) {
  return joinedPieces(text, "'", "'", "' + char(13) + char(10) + '", "' + char(13) + '", "' + char(10) + '");
}

std::string sqliteQuotedText(std::string_view text) {
  return joinedPieces(text, "'", "'", "' || char(13) || char(10) || '", "' || char(13) || '", "' || char(10) || '");
}

// Goes through the dialect table, so each database's Dialect entry sets the literal kind: doubled
// apostrophes for Sqlite, quoted pieces for SYBASE.
std::string plainLiteral(udDbConnType type, std::string_view text) {
  return dialectOf(type).plainTextLiteral(text);
}

// Digits are counted over the whole part and the fraction together, so "5.", ".5" and "-0.5e-3"
// pass while ".", "+" and "1e" fail. Anything left after the number, an inner blank included,
// makes it false.
bool isNumberText(std::string_view text) {
  text = trimBlanks(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

// Both the x and the digits may be either case, so "0XaF" passes. Blanks are not trimmed.
bool isHexLiteralText(std::string_view text) {
  if (text.size() < 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  for (size_t i = 2; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Traced on "-1,234,567.89": the sign is kept, the lead digits are "1", the groups "234" and
// "567", the fraction ".89", giving "-1234567.89".
std::optional<std::string> withoutThousandsSeparators(std::string_view text) {
  text = trimBlanks(text);
  auto isDigit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
  std::string number;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t lead = 0;
  while (isDigit(i) && lead < 4) number += text[i++], ++lead;
  // The lead group has one to three digits. The loop stops at a fourth, so "1234,567" is refused
  // here.
  if (lead == 0 || lead > 3) return std::nullopt;
  size_t groups = 0;
  while (i < text.size() && text[i] == ',') {
    // Each group is exactly three digits: "12,34" fails for want of a third digit, and "1,2345"
    // for having a fourth.
    if (!(isDigit(i + 1) && isDigit(i + 2) && isDigit(i + 3)) || isDigit(i + 4)) return std::nullopt;
    number.append(text.substr(i + 1, 3));
    i += 4;
    ++groups;
  }
  // Without a comma the text is no grouping, so a plain "1234" gives none.
  if (groups == 0) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (isDigit(i)) number += text[i++];
  }
  if (i != text.size()) return std::nullopt;
  return number;
}

// Bytes from 0x80 up are refused before isalnum is asked, so no UTF-8 letter counts whatever the
// locale says.
bool isPlainIdentifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char ch : name) {
    auto u = static_cast<unsigned char>(ch);
    if (u >= 0x80 || !(std::isalnum(u) || ch == '_')) return false;
  }
  return true;
}

}  // namespace tabrix
