/*
 * Describes IBM DB2 as one Dialect record: its names, reserved-word file, literal rules and
 * catalogue queries. Fields it leaves out keep the Dialect defaults, so tables have owners, names
 * are quoted with double quotes and no comment statements are built.
 */
#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

// The catalogue queries compare TABSCHEMA with #1# and TABNAME with #2#, while the object query
// takes the schema in :X1 and the type word, T or V, in :X2. Users and schemas share one query, no
// synonym query is given, and a column's CONSTRAINT_TYPE is 'P' only through the join on
// primary-key constraints.
const Dialect kDb2Dialect{
    .type = dct_db2,
    .name = "db2",
    .displayName = "IBM DB2",
    .keywordFile = "db2_keywords.txt",
    .browsesOwnersAsSchemas = true,
    .choosesSchemaForSheetNames = true,
    .textLiteral = oracleQuotedText,
    .plainTextLiteral = doubledQuoteText,
    .unprefixedLiteral = doubledQuoteText,
    .objectTypeWords = {.table = "T", .view = "V"},
    .catalogue =
        {
            .users = R"sql(SELECT SCHEMANAME FROM SYSCAT.SCHEMATA)sql",
            .schemas = R"sql(SELECT SCHEMANAME FROM SYSCAT.SCHEMATA)sql",
            .tables = R"sql(SELECT TABNAME AS TABLE_NAME,' ' AS TABLE_COMMENT FROM SYSCAT.TABLES WHERE TABSCHEMA='#1#' AND TYPE='T')sql",
            .objects = R"sql(SELECT TABNAME FROM SYSCAT.TABLES WHERE TABSCHEMA=':X1' AND TYPE=':X2' ORDER BY TABNAME)sql",
            .columns = R"sql(SELECT A.COLNO AS COLUMN_ID, A.COLNAME AS COLUMN_NAME, A.TYPENAME AS DATA_TYPE, CAST(A.LENGTH AS CHAR(4)) || (CASE A.SCALE WHEN 0 THEN '' ELSE ',' || CAST(A.SCALE AS CHAR(2)) END) AS DATA_LENGTH, A.NULLS AS NULLABLE, A.DEFAULT AS DATA_DEFAULT, ' ' AS COMMENTS, D.TYPE AS CONSTRAINT_TYPE FROM SYSCAT.COLUMNS A LEFT OUTER JOIN  (  SELECT B.COLNAME,   B.TABNAME,   B.TABSCHEMA,   C.TYPE  FROM SYSCAT.KEYCOLUSE B,SYSCAT.TABCONST C  WHERE B.CONSTNAME=C.CONSTNAME  AND B.TABNAME=C.TABNAME  AND B.TABSCHEMA = '#1#'  AND B.TABNAME='#2#'  AND C.TYPE='P'  AND C.TABSCHEMA = '#1#'  AND C.TABNAME = '#2#' ) D ON (  D.COLNAME=A.COLNAME  AND D.TABNAME=A.TABNAME  AND D.TABSCHEMA=A.TABSCHEMA ) WHERE A.TABSCHEMA = '#1#' AND A.TABNAME = '#2#' ORDER BY A.COLNO )sql",
        },
    .valueRules = &kDb2ValueRules,
    .columnTypeRules = &kDb2ColumnTypeRules,
};

}  // namespace tabrix
