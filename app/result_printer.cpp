/*
 * Renders query results on an output stream as tsv, csv or an aligned table, and reports counts
 * and statement outcomes to the UserInterface as messages. Each result runs beginResult, then
 * addRow once per row, then endResult. beginResult records the field types and the alignment used
 * by the rows that follow. Tsv and csv lines are written at once, while the table format keeps
 * every row in table_ until endResult so that the column widths can be measured. Values become
 * text through resultValueText and are escaped for the format before writing.
 */
#include "app/result_printer.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>

#include "platform/memory/display_text.h"
#include "platform/terminal/terminal_ui.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "sheets/cell_text.h"

namespace tabrix {

namespace {

bool isBinaryType(int adoType) {
  return adoType == ado_type::kBinary || adoType == ado_type::kVarBinary || adoType == ado_type::kLongVarBinary;
}

// Columns of these types are right-aligned in the table format.
bool isNumberType(int adoType) {
  switch (adoType) {
    case ado_type::kSmallInt:
    case ado_type::kInteger:
    case ado_type::kSingle:
    case ado_type::kDouble:
    case ado_type::kCurrency:
    case ado_type::kTinyInt:
    case ado_type::kUnsignedTinyInt:
    case ado_type::kUnsignedSmallInt:
    case ado_type::kUnsignedInt:
    case ado_type::kBigInt:
    case ado_type::kUnsignedBigInt:
    case ado_type::kNumeric:
    case ado_type::kVarNumeric: return true;
    default: return false;
  }
}

// The statement's first word in capitals ("UPDATE"), for the message about it.
std::string statementKeyword(const std::string& statement) {
  // Leading blanks and opening parentheses are skipped, so " (select 1)" gives "SELECT". Text that
  // does not begin with a letter, such as "-- note", gives "SQL".
  const size_t start = statement.find_first_not_of(" \t\r\n(");
  if (start == std::string::npos) return "SQL";
  size_t end = start;
  while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end]))) ++end;
  return end == start ? "SQL" : toUpperAscii(statement.substr(start, end - start));
}

std::string padded(const std::string& text, int width, bool right) {
  // Width is measured with displayWidth. Text already as wide as the width, or wider, gets no
  // blanks.
  const std::string blanks(static_cast<size_t>(std::max(0, width - displayWidth(text))), ' ');
  return right ? blanks + text : text + blanks;
}

}  // namespace

std::optional<ResultFormat> resultFormatNamed(std::string_view name) {
  if (name == "tsv") return ResultFormat::Tsv;
  if (name == "csv") return ResultFormat::Csv;
  if (name == "table") return ResultFormat::Table;
  return std::nullopt;
}

std::string resultValueText(const DbValue& value, int adoType) {
  if (isNull(value)) return {};
  // A Bytes value prints as hex even when the column's type is not binary.
  if (isBinaryType(adoType) || std::holds_alternative<Bytes>(value)) return bytesToHexLiteral(value, -1);
  return toCellText(value, -1);
}

std::string tsvField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // Each backslash is doubled, so an escaped tab "\t" cannot be confused with a literal
      // backslash followed by t. For example, a<TAB>b becomes a\tb.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string csvField(std::string_view text) {
  // Only text containing a comma, quote, CR or LF is quoted. For example, say "hi" becomes "say
  // ""hi""", while abc stays abc.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

ResultPrinter::ResultPrinter(ResultFormat format, bool rowsToOutput, bool terminal, std::ostream& out,
                             UserInterface& ui, std::function<void()> beforePrinting)
    : format_(format),
      rowsToOutput_(rowsToOutput),
      terminal_(terminal),
      out_(out),
      ui_(ui),
      beforePrinting_(std::move(beforePrinting)) {}

std::string ResultPrinter::shown(std::string text) const {
  // On a terminal, or in table format, control characters are made visible. Piped tsv or csv keeps
  // the escaped bytes as they are.
  return terminal_ || format_ == ResultFormat::Table ? visibleControls(text) : text;
}

void ResultPrinter::writeLine(const std::vector<std::string>& fields) {
  // The hook is called before every line, not only the first.
  if (beforePrinting_) beforePrinting_();
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (format_ == ResultFormat::Csv) line += (i ? "," : "") + csvField(fields[i]);
    else line += (i ? "\t" : "") + tsvField(fields[i]);
  }
  // Csv lines end in CR LF; the other formats end in LF.
  out_ << shown(std::move(line)) << (format_ == ResultFormat::Csv ? "\r\n" : "\n");
}

void ResultPrinter::beginResult(const Recordset& rst) {
  // Result sets follow one another with an empty line between them.
  if (results_++ > 0) out_ << (format_ == ResultFormat::Csv ? "\r\n" : "\n");
  // Per-result state is reset, so a result with different fields never reuses the previous
  // result's types or alignment.
  types_.clear();
  rightAligned_.clear();
  table_.clear();
  std::vector<std::string> header;
  for (int i = 0; i < rst.fieldCount(); ++i) {
    header.push_back(rst.field(i).name);
    types_.push_back(rst.field(i).type);
    rightAligned_.push_back(isNumberType(rst.field(i).type));
  }
  // In table format the header is kept as the first row of table_, so it counts when measuring
  // widths.
  if (format_ == ResultFormat::Table) table_.push_back(std::move(header));
  else writeLine(header);
}

void ResultPrinter::addRow(const Recordset& rst) {
  std::vector<std::string> fields;
  // types_ comes from beginResult, which must have run for a recordset with the same fields.
  for (int i = 0; i < rst.fieldCount(); ++i) fields.push_back(resultValueText(rst.value(i), types_[i]));
  if (format_ == ResultFormat::Table) table_.push_back(std::move(fields));
  else writeLine(fields);
}

void ResultPrinter::writeTable() {
  if (table_.empty()) return;
  if (beforePrinting_) beforePrinting_();
  // Cells are escaped and made visible before measuring, so the widths count the text as it is
  // printed.
  for (auto& row : table_)
    for (auto& field : row) field = visibleControls(tsvField(field));
  std::vector<int> widths(table_.front().size(), 0);
  for (const auto& row : table_)
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
  auto line = [&](const std::vector<std::string>& row, bool header) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) text += " | ";
      // Header cells are left-aligned; data in number columns is right-aligned.
      text += padded(row[i], widths[i], !header && rightAligned_[i]);
    }
    // Trailing blanks of the last column are trimmed from each line.
    text.erase(text.find_last_not_of(' ') + 1);
    out_ << text << "\n";
  };
  line(table_.front(), true);
  std::string rule;
  // "-+-" lines up with " | ": widths 2 and 5 give "---+------".
  for (size_t i = 0; i < widths.size(); ++i) rule += (i ? "-+-" : "") + std::string(static_cast<size_t>(widths[i]), '-');
  out_ << rule << "\n";
  for (size_t r = 1; r < table_.size(); ++r) line(table_[r], false);
  // Emptied so the next result starts with no rows.
  table_.clear();
}

void ResultPrinter::endResult(int64_t rows) {
  if (format_ == ResultFormat::Table) {
    writeTable();
    // The row-count line is printed in table format only.
    out_ << "(" << rows << " 行)\n";
  }
  out_.flush();
  // Every result ends with a message giving its row count, whatever the format.
  ui_.showMessage({"結果：" + std::to_string(rows) + " 行", MessageButtons::Ok, MessageIcon::None, ""});
}

void ResultPrinter::resultSheet(const std::string& sheetName, int64_t rows, bool replaced) {
  std::string text = "結果シート「" + sheetName + "」に " + std::to_string(rows) + " 行を出力しました。";
  if (replaced) text += "同じ名前の前のシートは置き換えました。";
  ui_.showMessage({text, MessageButtons::Ok, MessageIcon::None, ""});
}

void ResultPrinter::statementDone(const std::string& statement, long rowsAffected) {
  // Drivers give a count for every statement, 0 for a CREATE; only the data changes have one
  // worth telling.
  static constexpr std::string_view kCounted[] = {"INSERT", "UPDATE", "DELETE", "MERGE", "REPLACE", "UPSERT"};
  const std::string keyword = statementKeyword(statement);
  const bool counted = std::find(std::begin(kCounted), std::end(kCounted), keyword) != std::end(kCounted);
  std::string text = keyword + " 文を実行しました";
  // For example, "update t ..." with 3 rows gives "UPDATE 文を実行しました（3 行）。". A CREATE, or a negative
  // count, gives no number.
  text += counted && rowsAffected >= 0 ? "（" + std::to_string(rowsAffected) + " 行）。" : "。";
  ui_.showMessage({text, MessageButtons::Ok, MessageIcon::None, ""});
}

void ResultPrinter::rowsLoaded(const std::string& sheetName, int64_t rows) {
  ui_.showMessage({"シート「" + sheetName + "」に " + std::to_string(rows) + " 行を読み込みました。", MessageButtons::Ok,
                   MessageIcon::None, ""});
}

void ResultPrinter::commandDone(const std::string& text) {
  ui_.showMessage({text, MessageButtons::Ok, MessageIcon::None, ""});
}

}  // namespace tabrix
