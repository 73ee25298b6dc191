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
    {"delete-by-condition", "where", "削除する行の条件（WHERE の後ろ） / the condition after WHERE", false},
};

}  // namespace

std::span<const CommandOption> commandOptions() { return std::span(kOptions).subspan(1); }

}  // namespace tabrix
