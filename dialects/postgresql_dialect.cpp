#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

// The schema list holds every schema the login user may use (owned by a role, by
// pg_database_owner as `public` is, or granted), without the system's own. The table list holds
// the tables of the chosen schema, whoever owns them. The column query takes the default from
// pg_get_expr (pg_attrdef.adsrc is gone since version 12) and joins the namespace to the table, so
// a same-named table of another schema does not add its columns.
const Dialect kPostgreDialect{
    .type = dct_postgre,
    .name = "postgresql",
    .displayName = "PostgreSQL",
    .keywordFile = "postgre_keywords.txt",
    .browsesOwnersAsSchemas = true,
    .choosesSchemaForSheetNames = true,
    .textLiteral = postgresEscapedText,
    .plainTextLiteral = postgresEscapedText,
    .unprefixedLiteral = postgresEscapedText,
    .multiRowInsert = true,
    .commentStatements = CommentStatements::CommentOn,
    .objectTypeWords = {.table = "r", .view = "v"},
    .catalogue =
        {
            .users = R"sql(SELECT usename FROM pg_user )sql",
            .schemas = R"sql(SELECT n.nspname FROM pg_namespace n WHERE has_schema_privilege(n.oid, 'USAGE') AND n.nspname NOT LIKE 'pg\_%' AND n.nspname <> 'information_schema' ORDER BY n.nspname)sql",
            .tables = R"sql(select pc.relname as TABLE_NAME,pd.description as TABLE_COMMENT from pg_class pc left join pg_description pd on pc.oid=pd.objoid and pd.objsubid=0 and pd.classoid='pg_class'::regclass where pc.relnamespace=(select oid from pg_namespace where nspname='#1#') and pc.relkind in ('r','p') order by pc.relname)sql",
            .objects = R"sql(select pc.relname as TABLE_NAME,pd.description as TABLE_COMMENT from pg_class pc left join pg_description pd on pc.oid=pd.objoid and pd.objsubid=0 where pc.relkind=':X2' And pc.relnamespace=(select oid from pg_namespace where nspname=':X1') order by pc.relname)sql",
            .columns = R"sql(SELECT a.attnum AS COLUMN_ID,  a.attname AS COLUMN_NAME,  typ.typname AS DATA_TYPE,  ( CASE WHEN typ.typname LIKE '%varchar%' THEN CAST(a.atttypmod - 4 AS text )  WHEN typ.typname LIKE '%bpchar%' THEN CAST(a.atttypmod - 4 AS text )  WHEN typ.typname LIKE '%numeric%' THEN CAST((a.atttypmod - 4) / 65536 AS text ) || ',' || CAST((a.atttypmod - 4) % 65536 AS text) WHEN typ.typname LIKE '%decimal%' THEN CAST((a.atttypmod - 4) / 65536 AS text ) || ',' || CAST((a.atttypmod - 4) % 65536 AS text) WHEN typ.typname LIKE '%date%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%timestamp%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%bool%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%int%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%text' THEN CAST(a.attlen AS text )  ELSE CAST(a.attlen AS text )  end ) AS DATA_LENGTH,  ( CASE  WHEN a.attnotnull = true THEN 'NO'  ELSE 'YES'  end ) AS IS_NULLABLE,  (SELECT pg_get_expr(d.adbin, d.adrelid)  FROM pg_attrdef AS d  WHERE d.adrelid = c.oid  AND d.adnum = a.attnum) AS DATA_DEFAULT,  Col_description(a.attrelid, a.attnum :: INTEGER) AS COL_COMMENTS,  (SELECT DISTINCT CASE  WHEN a.attnum = any ( i1.indkey )  AND i1.indisprimary = true THEN 'P'  ELSE NULL  end  FROM pg_index AS i1  WHERE c.oid = i1.indrelid  AND a.attnum = any ( i1.indkey )) AS CONSTRAINT_TYPE  from pg_type typ,pg_class as c,pg_attribute as a,pg_namespace as n Where typ.oid=a.atttypid and c.oid = a.attrelid and (c.relkind = 'r' or c.relkind='v') and c.relname='#2#' and n.nspname = '#1#' and c.relnamespace = n.oid and a.attnum > 0)sql",
        },
    .valueRules = &kPostgreValueRules,
    .columnTypeRules = &kPostgreColumnTypeRules,
};

}  // namespace tabrix
