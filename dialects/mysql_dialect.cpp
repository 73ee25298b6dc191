/*
 * Describes MySQL to the rest of the program as one constant Dialect: names in backticks, every
 * kind of text literal written with backslash escapes, INSERTs of several rows at once, and
 * comments changed through ALTER TABLE. Its catalogue queries run over information_schema, and
 * their #1#, #2#, :X1 and :X2 marks stand where the schema, table and object-type words go.
 */
#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

// Users and schemas come from the same SCHEMATA query. In the column query DATA_LENGTH is the
// character length, or else precision and scale joined by a comma, so DECIMAL(10,2) gives "10,2".
// CONCAT returns NULL when the precision is NULL, so a date column has no length.
const Dialect kMySqlDialect{
    .type = dct_mysql,
    .name = "mysql",
    .displayName = "MySQL",
    .keywordFile = "mysql_keywords.txt",
    .choosesSchemaForSheetNames = true,
    .typeTextHoldsLength = true,
    .identifierQuoting = IdentifierQuoting::Backticks,
    .textLiteral = mysqlEscapedText,
    .plainTextLiteral = mysqlEscapedText,
    .unprefixedLiteral = mysqlEscapedText,
    .multiRowInsert = true,
    .commentStatements = CommentStatements::AlterTable,
    // The object query matches the word with a leading wildcard, so "TABLE" finds BASE TABLE.
    .objectTypeWords = {.table = "TABLE", .view = "VIEW"},
    .catalogue =
        {
            .users = R"sql(SELECT SCHEMA_NAME FROM information_schema.SCHEMATA )sql",
            .schemas = R"sql(SELECT SCHEMA_NAME FROM information_schema.SCHEMATA )sql",
            .tables = R"sql(SELECT TABLE_NAME,TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = '#1#')sql",
            .objects = R"sql(SELECT TABLE_NAME,TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA LIKE '%:X1' AND TABLE_TYPE LIKE '%:X2' ORDER BY TABLE_NAME)sql",
            .columns = R"sql(SELECT A.ORDINAL_POSITION AS COLUMN_ID,A.COLUMN_NAME AS COLUMN_NAME,A.COLUMN_TYPE AS DATA_TYPE,(CASE WHEN A.CHARACTER_MAXIMUM_LENGTH IS NULL THEN CONCAT(CONCAT(CAST(A.NUMERIC_PRECISION AS CHAR) ,','), CAST(A.NUMERIC_SCALE AS CHAR)) ELSE CAST(A.CHARACTER_MAXIMUM_LENGTH AS CHAR)  END) AS DATA_LENGTH,A.IS_NULLABLE AS NULLABLE, A.COLUMN_DEFAULT AS DATA_DEFAULT,A.COLUMN_COMMENT AS COMMENTS, A.COLUMN_KEY AS CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.COLUMNS A WHERE A.TABLE_SCHEMA = '#1#'  AND A.TABLE_NAME = '#2#' ORDER BY A.ORDINAL_POSITION)sql",
        },
    .valueRules = &kMySqlValueRules,
    .columnTypeRules = &kMySqlColumnTypeRules,
};

}  // namespace tabrix
