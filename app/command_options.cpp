#include "app/command_options.h"

namespace tabrix {

namespace {

// One row per option; commands add theirs here.
constexpr CommandOption kOptions[] = {
    {"", "", "", false},  // placeholder so the table is never empty
    {"get-data-by-condition", "where", "検索条件（WHERE または ORDER BY で始まる）/ the condition, beginning with WHERE or ORDER BY", false},
    {"get-definitions-by-sheet-name", "schema", "スキーマ選択の答え（DB2、PostgreSQL、MySQL）/ the schema to read the definitions from (DB2, PostgreSQL, MySQL)", false},
};

}  // namespace

std::span<const CommandOption> commandOptions() { return std::span(kOptions).subspan(1); }

}  // namespace tabrix
