#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

// The table list returns a blank in the comment column. The plain literal is doubled apostrophes,
// one token, where the other literals may be char() expressions.
const Dialect kSqliteDialect{
    .type = dct_sqlite,
    .name = "sqlite",
    .displayName = "Sqlite",
    .keywordFile = "sqlite_keywords.txt",
    .hasOwners = false,
    .databaseIsFile = true,
    .columnsByPragma = true,
    .textLiteral = sqliteQuotedText,
    .plainTextLiteral = doubledQuoteText,
    .unprefixedLiteral = sqliteQuotedText,
    .multiRowInsert = true,
    .objectTypeWords = {.table = "table", .view = "view"},
    .catalogue =
        {
            .tables = R"sql(SELECT name,' ' FROM sqlite_master WHERE type IN ('table') AND name NOT LIKE 'sqlite_%' UNION ALL SELECT name,' ' FROM sqlite_temp_master WHERE type IN ('table') ORDER BY 1)sql",
            .objects = R"sql(SELECT name FROM sqlite_master WHERE type IN (':X2') AND name NOT LIKE 'sqlite_%' UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN (':X2') ORDER BY 1)sql",
            .columns = R"sql(PRAGMA table_info(#2#))sql",
        },
    .valueRules = &kSqliteValueRules,
    .columnTypeRules = &kTextColumnTypeRules,
};

}  // namespace tabrix
