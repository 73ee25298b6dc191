#include "app/command_options.h"

namespace tabrix {

namespace {

// One row per option; commands add theirs here.
constexpr CommandOption kOptions[] = {
    {"", "", "", false},  // placeholder so the table is never empty
    {"get-data-by-condition", "where", "検索条件（WHERE または ORDER BY で始まる）/ the condition, beginning with WHERE or ORDER BY", false},
    {"get-definitions-by-sheet-name", "schema", "スキーマ選択の答え（DB2、PostgreSQL、MySQL）/ the schema to read the definitions from (DB2, PostgreSQL, MySQL)", false},
    {"sql", "", "実行するSQL文（無ければ --file か標準入力） / the SQL text (else --file or standard input)", false},
    {"sql", "file", "SQL文を読むファイル（- は標準入力） / read the SQL text from a file (- for standard input)", false},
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
    {"relation-sheet", "list", "データ関係シートの関係線を「始点テーブル.列 → 終点テーブル.列」で1行ずつ表示（ブックは変更しない） / print the relations, one a line, changing nothing", true},
    {"generate-related-data", "copy-to-sheets", "作成したデータを各シートへコピーする / copy the rows made to the table sheets", true},
    {"generate-related-data", "no-auto-fill", "値が設定されていない列を自動的に生成しない / leave empty cells empty", true},
};

}  // namespace

std::span<const CommandOption> commandOptions() { return std::span(kOptions).subspan(1); }

}  // namespace tabrix
