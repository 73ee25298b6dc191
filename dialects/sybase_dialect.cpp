/*
 * Describes SYBASE as one constant Dialect: names in brackets, and every literal in quoted pieces
 * with char() calls for line breaks. Its catalogue queries run over sysobjects, sysusers and
 * syscolumns, and there #1# stands for the owner, both as a compared value and as the prefix of
 * the system tables.
 */
#include "dialects/dialect.h"

#include "dialects/column_type_rules.h"
#include "dialects/sql_literals.h"
#include "dialects/value_rules.h"

namespace tabrix {

// The column query builds data_length from length and scale, adding ",scale" only for a nonzero
// scale: length 9 with scale 2 gives "9,2". It marks a column 'P' when it is a key column of an
// index with status bit 2048 set. It returns empty strings for default and comment.
const Dialect kSybaseDialect{
    .type = dct_sybase,
    .name = "sybase",
    .displayName = "SYBASE",
    .keywordFile = "sybase_keywords.txt",
    .columnQueryOwner = "dbo",
    .identifierQuoting = IdentifierQuoting::Brackets,
    .textLiteral = sybaseQuotedText,
    .plainTextLiteral = sybaseQuotedText,
    .unprefixedLiteral = sybaseQuotedText,
    .objectTypeWords = {.table = "U", .view = "V", .system = "S"},
    .catalogue =
        {
            .users = R"sql(SELECT name FROM dbo.sysusers )sql",
            .tables = R"sql(SELECT a.name as TABLE_NAME, ' ' AS TABLE_COMMENT FROM dbo.sysobjects a,dbo.sysusers b WHERE a.uid=b.uid AND b.name='#1#' AND a.type='T' ORDER BY a.name)sql",
            .objects = R"sql(SELECT a.name FROM dbo.sysobjects a,dbo.sysusers b WHERE a.uid=b.uid AND b.name=':X1' AND a.type=':X2' ORDER BY a.name)sql",
            .columns = R"sql(select a.colid as column_id,a.name as column_name, b.name as data_type,convert(varchar,a.length) || (case when a.scale is null or a.scale=0 then '' else ',' || convert(varchar,a.scale) end) as data_length,case a.status when null then 'NO' else 'YES' end as nullable,'' as data_default,'' as comments,(case when a.name in (select index_col(c.name,i.indid,j.colid) from #1#.sysindexes i,#1#.syscolumns j where i.status & 2048=2048 and i.id=c.id and j.id=c.id ) then 'P' else '' end) as constraint_type from #1#.syscolumns a,#1#.systypes b,#1#.sysobjects c where a.usertype=b.usertype and c.id=a.id and c.uid=user_id('#1#') and c.name='#2#' order by a.colid)sql",
        },
    .valueRules = &kSybaseValueRules,
    .columnTypeRules = &kSybaseColumnTypeRules,
};

}  // namespace tabrix
