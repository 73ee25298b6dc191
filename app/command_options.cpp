/*
 * Holds the table of each command's own options and two parsers for numbers the user types.
 * commandOptions exposes the table, without its first row, to whatever builds the command line and
 * its help. parseNumber accepts only a whole string of decimal digits. parseRowRange builds on it
 * to read one list position or a span of positions.
 */
#include "app/command_options.h"

#include <charconv>

namespace tabrix {

namespace {

// One row per option; commands add theirs here.
constexpr CommandOption kOptions[] = {
    {"", "", "", false},  // placeholder so the table is never empty
    {"get-data-by-condition", "where", "検索条件（WHERE または ORDER BY で始まる）/ the condition, beginning with WHERE or ORDER BY", false},
    {"get-definitions-by-sheet-name", "schema", "スキーマ選択の答え（DB2、PostgreSQL、MySQL）/ the schema to read the definitions from (DB2, PostgreSQL, MySQL)", false},
    {"sql", "", "実行するSQL文（無ければ --file か標準入力） / the SQL text (else --file or standard input)", false},
    {"sql", "file", "SQL文を読むファイル（- は標準入力） / read the SQL text from a file (- for standard input)", false},
    {"sql", "plan", "実行計画をシート「実行計画」に取得（Oracle） / the execution plan into a sheet (Oracle)", true},
    {"sql", "cost", "1回実行してコストをシート「実行コスト」に取得（Oracle） / run once and get its cost (Oracle)", true},
    {"sql", "format", "-w なしの時の結果の形式：tsv（既定）、csv、table / the output format without -w: tsv (default), csv, table", false},
    {"delete-by-condition", "where", "削除する行の条件（先頭の WHERE は有っても無くても可） / the condition, with or without WHERE", false},
    {"select-table", "owner", "スキーマ(owner) / the schema (owner)", false},
    {"select-table", "type", "種類：TABLE、VIEW、SYSTEM（SYBASE） / the object type", false},
    {"select-table", "filter", "テーブル名の絞り込み（大文字小文字を区別しない） / names containing this text", false},
    {"select-table", "tables", "取得するテーブル（A,B,…） / the tables to fetch", false},
    {"select-table", "list", "テーブル名を1行ずつ表示 / print the table names, one a line", true},
    {"select-table", "definitions", "表定義を新しいシートに取得 / definitions into new sheets", true},
    {"select-table", "data", "表定義とデータを取得 / definitions and rows", true},
    {"select-table", "column-lists", "カラム一覧シートを作成 / column list sheets", true},
    {"table-list", "owner", "スキーマ(owner) / the schema (owner)", false},
    {"column-list", "owner", "スキーマ(owner) / the schema (owner)", false},
    {"column-list", "type", "種類：TABLE、VIEW、SYSTEM（SYBASE） / the object type", false},
    {"column-list", "filter", "テーブル名の絞り込み / names containing this text", false},
    {"column-list", "tables", "カラム一覧を作るテーブル（A,B,…） / the tables", false},
    {"sql-history", "show", "一覧のN番目のログを表示 / print log file N of the list", false},
    {"sql-history", "delete", "一覧のN番目（N-Mで範囲）のログを削除 / delete log files N[-M]", false},
    {"get-logical-names", "mapping", "日英対照ファイル（.xlsx または .xls） / the mapping workbook (.xlsx or .xls)", false},
    {"get-logical-names", "mapping-sheet", "対照ファイルの定義シート（既定は先頭のシート） / its mapping sheet (the first one by default)", false},
    {"get-logical-names", "columns", "テーブル名、テーブル論理名、カラム名、カラム論理名の列番号（既定は前回の値、初回は 1,2,3,4） / the columns of table name, table logical name, column name, column logical name (default: last used, at first 1,2,3,4)", false},
    {"get-logical-names", "all-sheets", "全てのテーブルシートが対象（既定は選択されたシート、--sheets） / every table sheet (default: the selected sheets, --sheets)", true},
    {"relation-sheet", "list", "データ関係シートの関係線を「始点テーブル.列 → 終点テーブル.列」で1行ずつ表示（ブックは変更しない） / print the relations, one a line, changing nothing", true},
    {"generate-related-data", "copy-to-sheets", "作成したデータを各シートへコピーする / copy the rows made to the table sheets", true},
    {"generate-related-data", "no-auto-fill", "値が設定されていない列を自動的に生成しない / leave empty cells empty", true},
    {"make-data", "count", "作成件数（既定は選択範囲の行数-1） / the number of rows to make (default: rows selected less one)", false},
    {"make-data", "header-row", "ヘッダー行（列名の行） / the row of the column titles", false},
    {"make-data", "start-row", "データ開始行 / the first row written", false},
    {"make-data", "format", "セル書式：text（文字列、既定）または keep（今のまま） / the cell format: text (default) or keep", false},
    {"make-data", "guess", "タイプが無い列のタイプを列名から推測（日本語列名で推測） / guess the missing types from the column titles", true},
    {"make-data", "column", "1列の定義「列=タイプ;値=…;桁数=…;間隔=…」（繰り返し可） / one column: \"B=氏名\", \"C=数値連番;値=1;間隔=1\" (repeatable)", false, true},
    {"make-data", "grid", "列の定義のCSVファイル（列,タイプ,値,桁数,間隔） / the column definitions as CSV (column,type,value,digits,interval)", false},
    {"make-data", "types", "70のタイプとその入力を表示 / print the 70 create types and their inputs", true},
};

}  // namespace

// subspan(1) drops the table's first row, so callers see only the rows that belong to commands, in
// table order. That includes the "sql" row with an empty name, which stands for the statement text
// given positionally. The "column" row of make-data is the only one whose fifth field marks it
// repeated.
std::span<const CommandOption> commandOptions() { return std::span(kOptions).subspan(1); }

}  // namespace tabrix

namespace tabrix {

// std::from_chars reads base 10 into an int. It rejects empty text, a leading blank or '+', and
// values outside int's range, which it reports as result_out_of_range. A leading '-' is accepted,
// so "-3" gives -3 here.
std::optional<int> parseNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring end at the string's end rejects trailing characters: "12" gives 12, "12a" gives
  // nullopt.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at the first '-' and bounds both parts to 1..count. With count 10, "3-5" gives (3,5) and
// "7" gives (7,7). "0", "11" and "-" give nullopt, the last because the part before the dash is
// empty. Since the first dash splits, a leading minus never reaches parseNumber as a sign.
std::optional<std::pair<int, int>> parseRowRange(const std::string& text, int count) {
  size_t dash = text.find('-');
  auto first = parseNumber(text.substr(0, dash));
  // Without a dash the single number is both ends of the range.
  auto last = dash == std::string::npos ? first : parseNumber(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last < 1 || *first > count || *last > count) return std::nullopt;
  return std::make_pair(*first, *last);
}

}  // namespace tabrix
