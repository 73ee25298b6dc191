/*
 * Describes Oracle as one constant Dialect. Text goes in as pieces joined by CHR() where an
 * expression may stand, and in doubled apostrophes where a single literal token is needed.
 * Comments go through COMMENT ON, and the catalogue queries run over the ALL_ views with owner and
 * object-type marks.
 */
#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

namespace {

// Finds the table a synonym stands for, looked up by owner (:X1) and synonym name (:X2).
constexpr std::string_view kOracleSynonym =
    R"sql(SELECT TABLE_NAME FROM SYS.ALL_SYNONYMS WHERE OWNER=':X1' AND SYNONYM_NAME=':X2')sql";

}  // namespace

// The object list leaves out objects the database generated itself (GENERATED = 'Y'). The table
// list takes each comment from the ALL_TAB_COMMENTS row of the same owner and table.
const Dialect kOracleDialect{
    .type = dct_oracle,
    .name = "oracle",
    .displayName = "Oracle",
    .keywordFile = "oracle_keywords.txt",
    .assemblesColumnQuery = true,
    .textLiteral = oracleQuotedText,
    .plainTextLiteral = doubledQuoteText,
    .unprefixedLiteral = doubledQuoteText,
    .insertReadsCellValue = true,
    .commentStatements = CommentStatements::CommentOn,
    .objectTypeWords = {.table = "TABLE", .view = "VIEW"},
    .catalogue =
        {
            .users = R"sql(SELECT USERNAME FROM SYS.ALL_USERS)sql",
            .tables = R"sql(SELECT T.TABLE_NAME AS TABLE_NAME,C.COMMENTS AS TABLE_COMMENT FROM ALL_TABLES T, ALL_TAB_COMMENTS C WHERE T.OWNER=C.OWNER AND T.OWNER='#1#' AND T.TABLE_NAME=C.TABLE_NAME)sql",
            .objects = R"sql(SELECT A.OBJECT_NAME FROM SYS.ALL_OBJECTS A WHERE A.OWNER=':X1' AND A.OBJECT_TYPE=':X2' AND A.GENERATED<>'Y' ORDER BY A.OBJECT_NAME)sql",
            .columns = {},  // assembled: assembleOracleColumnQuery
            .synonyms = kOracleSynonym,
        },
    .valueRules = &kOracleValueRules,
    .columnTypeRules = &kOracleColumnTypeRules,
};

}  // namespace tabrix
