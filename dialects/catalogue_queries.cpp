#include "dialects/catalogue_queries.h"

#include <array>
#include <cctype>
#include <optional>

#include "dialects/sql_literals.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

// PostgreSQL table list: the owner test is in the WHERE clause, where it filters the tables
// (inside the join it only decided which comments were shown).
// PostgreSQL column query: the default comes from pg_get_expr (pg_attrdef.adsrc is gone since
// version 12) and the namespace is joined to the table, so a same-named table of another schema
// does not add its columns.
// GET_ALL_USERS_SQL, by database type.
constexpr std::array<std::string_view, kDialectCount> kUsers{{
    R"sql(SELECT USERNAME FROM SYS.ALL_USERS)sql",
    R"sql(SELECT SCHEMANAME FROM SYSCAT.SCHEMATA)sql",
    R"sql(SELECT SCHEMA_NAME FROM information_schema.SCHEMATA )sql",
    R"sql(SELECT name FROM dbo.sysusers )sql",
    R"sql(SELECT usename FROM pg_user )sql",
    {},
    {},
}};

// GET_ALL_SCHEMA_SQL, by database type.
constexpr std::array<std::string_view, kDialectCount> kSchemas{{
    {},
    R"sql(SELECT SCHEMANAME FROM SYSCAT.SCHEMATA)sql",
    R"sql(SELECT SCHEMA_NAME FROM information_schema.SCHEMATA )sql",
    {},
    R"sql(SELECT n.nspname FROM pg_namespace n,pg_user u where n.nspowner=u.usesysid and n.nspacl is not null)sql",
    R"sql(select SCHEMA_NAME as SCHEMA_NAME,' ' as SCHEMA_COMMENT from information_schema.schemata order by SCHEMA_NAME)sql",
    {},
}};

// GET_ALL_TABLES_SQL, by database type.
constexpr std::array<std::string_view, kDialectCount> kTables{{
    R"sql(SELECT T.TABLE_NAME AS TABLE_NAME,C.COMMENTS AS TABLE_COMMENT FROM ALL_TABLES T, ALL_TAB_COMMENTS C WHERE T.OWNER=C.OWNER AND T.OWNER='#1#' AND T.TABLE_NAME=C.TABLE_NAME)sql",
    R"sql(SELECT TABNAME AS TABLE_NAME,' ' AS TABLE_COMMENT FROM SYSCAT.TABLES WHERE TABSCHEMA='#1#' AND TYPE='T')sql",
    R"sql(SELECT TABLE_NAME,TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = '#1#')sql",
    R"sql(SELECT a.name as TABLE_NAME, ' ' AS TABLE_COMMENT FROM dbo.sysobjects a,dbo.sysusers b WHERE a.uid=b.uid AND b.name='#1#' AND a.type='T' ORDER BY a.name)sql",
    R"sql(select pc.relname as TABLE_NAME,pd.description as TABLE_COMMENT from pg_class pc left join pg_description pd on pc.oid=pd.objoid and pd.objsubid=0 where pc.relowner=(select usesysid from pg_user where usename='#1#') and pc.relkind='r')sql",
    R"sql(SELECT T.TABLE_NAME AS TABLE_NAME ,EP_TABLE.VALUE AS TABLE_COMMENT FROM information_schema.TABLES T INNER JOIN sys.schemas SS ON SS.NAME = T.TABLE_SCHEMA INNER JOIN sys.tables ST ON SS.SCHEMA_ID = ST.SCHEMA_ID AND T.TABLE_NAME = ST.NAME LEFT JOIN sys.extended_properties EP_TABLE ON ST.OBJECT_ID = EP_TABLE.MAJOR_ID AND EP_TABLE.MINOR_ID = 0 AND EP_TABLE.CLASS_DESC = 'OBJECT_OR_COLUMN' AND UPPER(EP_TABLE.NAME) = 'TABLE_COMMENT' WHERE SS.NAME = '#1#' ORDER BY T.TABLE_NAME)sql",
    R"sql(SELECT name,' ' FROM sqlite_master WHERE type IN ('table') AND name NOT LIKE 'sqlite_%' UNION ALL SELECT name,' ' FROM sqlite_temp_master WHERE type IN ('table') ORDER BY 1)sql",
}};

// GET_ALL_OBJECTS_SQL, by database type.
constexpr std::array<std::string_view, kDialectCount> kObjects{{
    R"sql(SELECT A.OBJECT_NAME FROM SYS.ALL_OBJECTS A WHERE A.OWNER=':X1' AND A.OBJECT_TYPE=':X2' AND A.GENERATED<>'Y' ORDER BY A.OBJECT_NAME)sql",
    R"sql(SELECT TABNAME FROM SYSCAT.TABLES WHERE TABSCHEMA=':X1' AND TYPE=':X2' ORDER BY TABNAME)sql",
    R"sql(SELECT TABLE_NAME,TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA LIKE '%:X1' AND TABLE_TYPE LIKE '%:X2' ORDER BY TABLE_NAME)sql",
    R"sql(SELECT a.name FROM dbo.sysobjects a,dbo.sysusers b WHERE a.uid=b.uid AND b.name=':X1' AND a.type=':X2' ORDER BY a.name)sql",
    R"sql(select pc.relname as TABLE_NAME,pd.description as TABLE_COMMENT from pg_class pc left join pg_description pd on pc.oid=pd.objoid and pd.objsubid=0 where pc.relkind=':X2' And pc.relnamespace=(select oid from pg_namespace where nspname=':X1'))sql",
    R"sql(SELECT distinct TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA=':X1' AND TABLE_TYPE=':X2')sql",
    R"sql(SELECT name FROM sqlite_master WHERE type IN (':X2') AND name NOT LIKE 'sqlite_%' UNION ALL SELECT name FROM sqlite_temp_master WHERE type IN (':X2') ORDER BY 1)sql",
}};

// GET_ALL_COLUMNS_SQL, by database type.
constexpr std::array<std::string_view, kDialectCount> kColumns{{
    {},  // Oracle: the assembled column query
    R"sql(SELECT A.COLNO AS COLUMN_ID, A.COLNAME AS COLUMN_NAME, A.TYPENAME AS DATA_TYPE, CAST(A.LENGTH AS CHAR(4)) || (CASE A.SCALE WHEN 0 THEN '' ELSE ',' || CAST(A.SCALE AS CHAR(2)) END) AS DATA_LENGTH, A.NULLS AS NULLABLE, A.DEFAULT AS DATA_DEFAULT, ' ' AS COMMENTS, D.TYPE AS CONSTRAINT_TYPE FROM SYSCAT.COLUMNS A LEFT OUTER JOIN  (  SELECT B.COLNAME,   B.TABNAME,   B.TABSCHEMA,   C.TYPE  FROM SYSCAT.KEYCOLUSE B,SYSCAT.TABCONST C  WHERE B.CONSTNAME=C.CONSTNAME  AND B.TABNAME=C.TABNAME  AND B.TABSCHEMA = '#1#'  AND B.TABNAME='#2#'  AND C.TYPE='P'  AND C.TABSCHEMA = '#1#'  AND C.TABNAME = '#2#' ) D ON (  D.COLNAME=A.COLNAME  AND D.TABNAME=A.TABNAME  AND D.TABSCHEMA=A.TABSCHEMA ) WHERE A.TABSCHEMA = '#1#' AND A.TABNAME = '#2#' ORDER BY A.COLNO )sql",
    R"sql(SELECT A.ORDINAL_POSITION AS COLUMN_ID,A.COLUMN_NAME AS COLUMN_NAME,A.COLUMN_TYPE AS DATA_TYPE,(CASE WHEN A.CHARACTER_MAXIMUM_LENGTH IS NULL THEN CONCAT(CONCAT(CAST(A.NUMERIC_PRECISION AS CHAR) ,','), CAST(A.NUMERIC_SCALE AS CHAR)) ELSE CAST(A.CHARACTER_MAXIMUM_LENGTH AS CHAR)  END) AS DATA_LENGTH,A.IS_NULLABLE AS NULLABLE, A.COLUMN_DEFAULT AS DATA_DEFAULT,A.COLUMN_COMMENT AS COMMENTS, A.COLUMN_KEY AS CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.COLUMNS A WHERE A.TABLE_SCHEMA = '#1#'  AND A.TABLE_NAME = '#2#' ORDER BY A.ORDINAL_POSITION)sql",
    R"sql(select a.colid as column_id,a.name as column_name, b.name as data_type,convert(varchar,a.length) || (case when a.scale is null or a.scale=0 then '' else ',' || convert(varchar,a.scale) end) as data_length,case a.status when null then 'NO' else 'YES' end as nullable,'' as data_default,'' as comments,(case when a.name in (select index_col(c.name,i.indid,j.colid) from #1#.sysindexes i,#1#.syscolumns j where i.status & 2048=2048 and i.id=c.id and j.id=c.id ) then 'P' else '' end) as constraint_type from #1#.syscolumns a,#1#.systypes b,#1#.sysobjects c where a.usertype=b.usertype and c.id=a.id and c.uid=user_id('#1#') and c.name='#2#' order by a.colid)sql",
    R"sql(SELECT a.attnum AS COLUMN_ID,  a.attname AS COLUMN_NAME,  typ.typname AS DATA_TYPE,  ( CASE WHEN typ.typname LIKE '%varchar%' THEN CAST(a.atttypmod - 4 AS text )  WHEN typ.typname LIKE '%bpchar%' THEN CAST(a.atttypmod - 4 AS text )  WHEN typ.typname LIKE '%numeric%' THEN CAST((a.atttypmod - 4) / 65536 AS text ) || ',' || CAST((a.atttypmod - 4) % 65536 AS text) WHEN typ.typname LIKE '%decimal%' THEN CAST((a.atttypmod - 4) / 65536 AS text ) || ',' || CAST((a.atttypmod - 4) % 65536 AS text) WHEN typ.typname LIKE '%date%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%timestamp%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%bool%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%int%' THEN CAST(a.attlen AS text )  WHEN typ.typname LIKE '%text' THEN CAST(a.attlen AS text )  ELSE CAST(a.attlen AS text )  end ) AS DATA_LENGTH,  ( CASE  WHEN a.attnotnull = true THEN 'NO'  ELSE 'YES'  end ) AS IS_NULLABLE,  (SELECT pg_get_expr(d.adbin, d.adrelid)  FROM pg_attrdef AS d  WHERE d.adrelid = c.oid  AND d.adnum = a.attnum) AS DATA_DEFAULT,  Col_description(a.attrelid, a.attnum :: INTEGER) AS COL_COMMENTS,  (SELECT DISTINCT CASE  WHEN a.attnum = any ( i1.indkey )  AND i1.indisprimary = true THEN 'P'  ELSE NULL  end  FROM pg_index AS i1  WHERE c.oid = i1.indrelid  AND a.attnum = any ( i1.indkey )) AS CONSTRAINT_TYPE  from pg_type typ,pg_class as c,pg_attribute as a,pg_namespace as n Where typ.oid=a.atttypid and c.oid = a.attrelid and (c.relkind = 'r' or c.relkind='v') and c.relname='#2#' and n.nspname = '#1#' and c.relnamespace = n.oid and a.attnum > 0)sql",
    R"sql(SELECT SC.column_id as column_id ,C.COLUMN_NAME as column_name ,C.DATA_TYPE AS data_TYPE ,(CASE WHEN C.CHARACTER_MAXIMUM_LENGTH > 0 THEN CONVERT(VARCHAR(100),C.CHARACTER_MAXIMUM_LENGTH) WHEN C.NUMERIC_PRECISION > 0 AND C.NUMERIC_SCALE = 0 THEN CONVERT(VARCHAR(100),C.NUMERIC_PRECISION) WHEN C.NUMERIC_PRECISION > 0 AND C.NUMERIC_SCALE > 0 THEN CONVERT(VARCHAR(100),C.NUMERIC_PRECISION) + ',' + CONVERT(VARCHAR(100),C.NUMERIC_SCALE) END) AS DATA_LENGTH ,C.IS_NULLABLE AS IS_NULLABLE ,C.COLUMN_DEFAULT AS DATA_DEFAULT ,EP_COLUMN.VALUE AS COMMENTS ,(CASE WHEN EXISTS ( SELECT CON.CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS AS CON JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE AS K ON CON.TABLE_NAME = K.TABLE_NAME AND CON.CONSTRAINT_CATALOG = K.CONSTRAINT_CATALOG AND CON.CONSTRAINT_SCHEMA = K.CONSTRAINT_SCHEMA AND CON.CONSTRAINT_NAME = K.CONSTRAINT_NAME WHERE CON.CONSTRAINT_TYPE = 'PRIMARY KEY' AND K.COLUMN_NAME = C.COLUMN_NAME AND K.TABLE_NAME = C.TABLE_NAME ) THEN 'P' WHEN EXISTS ( SELECT CON.CONSTRAINT_TYPE  FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS AS CON JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE AS K ON CON.TABLE_NAME = K.TABLE_NAME AND CON.CONSTRAINT_CATALOG = K.CONSTRAINT_CATALOG AND CON.CONSTRAINT_SCHEMA = K.CONSTRAINT_SCHEMA AND CON.CONSTRAINT_NAME = K.CONSTRAINT_NAME WHERE CON.CONSTRAINT_TYPE = 'UNIQUE' AND K.COLUMN_NAME = C.COLUMN_NAME AND K.TABLE_NAME = C.TABLE_NAME ) THEN 'U' WHEN EXISTS ( SELECT CON.CONSTRAINT_TYPE FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS AS CON JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE AS K ON CON.TABLE_NAME = K.TABLE_NAME  AND CON.CONSTRAINT_CATALOG = K.CONSTRAINT_CATALOG AND CON.CONSTRAINT_SCHEMA = K.CONSTRAINT_SCHEMA AND CON.CONSTRAINT_NAME = K.CONSTRAINT_NAME WHERE CON.CONSTRAINT_TYPE = 'FOREIGN KEY' AND K.COLUMN_NAME = C.COLUMN_NAME AND K.TABLE_NAME = C.TABLE_NAME ) THEN 'F' ELSE '' END) AS CONSTRAINT_TYPE, IS_IDENTITY FROM information_schema.TABLES T INNER JOIN information_schema.COLUMNS C ON T.TABLE_SCHEMA = C.TABLE_SCHEMA AND T.TABLE_NAME = C.TABLE_NAME INNER JOIN sys.schemas SS ON SS.NAME  = T.TABLE_SCHEMA INNER JOIN sys.#4# ST ON SS.SCHEMA_ID = ST.SCHEMA_ID AND T.TABLE_NAME = ST.NAME INNER JOIN sys.columns SC ON ST.OBJECT_ID = SC.OBJECT_ID AND C.COLUMN_NAME = SC.NAME LEFT JOIN sys.extended_properties EP_TABLE ON ST.OBJECT_ID = EP_TABLE.MAJOR_ID AND EP_TABLE.MINOR_ID = 0 AND EP_TABLE.CLASS_DESC = 'OBJECT_OR_COLUMN' AND UPPER(EP_TABLE.NAME) = 'TABLE_COMMENT' LEFT JOIN sys.extended_properties EP_COLUMN ON ST.OBJECT_ID = EP_COLUMN.MAJOR_ID AND SC.COLUMN_ID = EP_COLUMN.MINOR_ID AND EP_COLUMN.CLASS_DESC = 'OBJECT_OR_COLUMN' AND UPPER(EP_COLUMN.NAME)  = 'COLUMN_COMMENT' WHERE C.TABLE_SCHEMA=N'#1#' AND C.TABLE_NAME=N'#2#' ORDER BY C.TABLE_SCHEMA ,C.TABLE_NAME ,C.ORDINAL_POSITION)sql",
    R"sql(PRAGMA table_info(#2#))sql",
}};

constexpr std::string_view kOracleSynonym = R"sql(SELECT TABLE_NAME FROM SYS.ALL_SYNONYMS WHERE OWNER=':X1' AND SYNONYM_NAME=':X2')sql";

// The Oracle column query, piece by piece.
constexpr std::array<std::string_view, 32> kOracleColumnPieces{{
    R"sql( SELECT A.COLUMN_ID,)sql",
    R"sql(  A.COLUMN_NAME,)sql",
    R"sql(  A.DATA_TYPE,)sql",
    R"sql(  DECODE(A.DATA_TYPE, 'NUMBER', A.DATA_PRECISION || DECODE(A.DATA_SCALE, 0,)sql",
    R"sql(    NULL, NULL, NULL, ',' || A.DATA_SCALE), 'NVARCHAR2', A.DATA_LENGTH)sql",
    R"sql(    / 2, 'DATE', NULL, 'ROWID', NULL, 'LONG', NULL, A.DATA_LENGTH))sql",
    R"sql(  DATA_LENGTH,)sql",
    R"sql(  A.NULLABLE,)sql",
    R"sql(  A.DATA_DEFAULT,)sql",
    R"sql(  B.COMMENTS,)sql",
    R"sql(  E.CONSTRAINT_TYPE)sql",
    R"sql( FROM SYS.ALL_)sql",
    R"sql(TAB_COLUMNS A LEFT OUTER JOIN (SELECT C.OWNER,   C.TABLE_NAME,)sql",
    R"sql(   C.COLUMN_NAME,)sql",
    R"sql(   D.CONSTRAINT_TYPE)sql",
    R"sql(  FROM SYS.ALL)sql",
    R"sql(_CONS_COLUMNS C,   SYS.ALL)sql",
    R"sql(_CONSTRAINTS D  WHERE C.TABLE_NAME = D.TABLE_NAME)sql",
    R"sql(  AND C.CONSTRAINT_NAME = D.CONSTRAINT_NAME)sql",
    R"sql(  AND D.CONSTRAINT_TYPE = 'P')sql",
    R"sql(  AND D.OWNER = UPPER('#1#'))sql",
    R"sql(  AND C.OWNER = UPPER('#1#'))sql",
    R"sql(  AND C.TABLE_NAME = UPPER('#2#')) E)sql",
    R"sql( ON (E.OWNER = A.OWNER)sql",
    R"sql(  AND E.TABLE_NAME = A.TABLE_NAME)sql",
    R"sql(  AND E.COLUMN_NAME = A.COLUMN_NAME), SYS.ALL)sql",
    R"sql(_COL_COMMENTS B Where A.TABLE_NAME = B.TABLE_NAME)sql",
    R"sql( AND A.COLUMN_NAME = B.COLUMN_NAME)sql",
    R"sql( AND A.OWNER = B.OWNER)sql",
    R"sql( AND UPPER(A.OWNER) = UPPER('#1#'))sql",
    R"sql( AND UPPER(A.TABLE_NAME) = UPPER('#2#'))sql",
    R"sql( ORDER BY A.COLUMN_ID)sql",
}};

constexpr std::array<std::string_view, 5> kPlaceholders{"#1#", "#2#", "#4#", ":X1", ":X2"};

const std::string& placeholderValue(std::string_view placeholder, const CatalogueNames& names) {
  if (placeholder == "#1#") return names.schema;
  if (placeholder == "#2#") return names.table;
  if (placeholder == "#4#") return names.viewFamily;
  if (placeholder == ":X1") return names.owner;
  return names.x2;
}

std::optional<std::string_view> placeholderAt(std::string_view text, size_t pos) {
  for (std::string_view p : kPlaceholders)
    if (text.substr(pos, p.size()) == p) return p;
  return std::nullopt;
}

// A value put into a LIKE pattern matches itself only (backslash is the escape character of
// LIKE in MySQL and PostgreSQL).
std::string likeEscaped(std::string_view value) {
  std::string out;
  for (char ch : value) {
    if (ch == '\\' || ch == '%' || ch == '_') out += '\\';
    out += ch;
  }
  return out;
}

bool endsWithWord(const std::string& text, std::string_view word) {
  size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos || end + 1 < word.size()) return false;
  size_t start = end + 1 - word.size();
  if (!equalsIgnoreCaseAscii(std::string_view(text).substr(start, word.size()), word)) return false;
  return start == 0 || !std::isalnum(static_cast<unsigned char>(text[start - 1]));
}


}  // namespace

std::string catalogueQueryText(CatalogueQuery query, udDbConnType type) {
  auto index = dialectIndex(type);
  if (!index) return {};
  switch (query) {
    case CatalogueQuery::AllUsers: return std::string(kUsers[*index]);
    case CatalogueQuery::AllSchemas: return std::string(kSchemas[*index]);
    case CatalogueQuery::AllTables: return std::string(kTables[*index]);
    case CatalogueQuery::AllObjects: return std::string(kObjects[*index]);
    case CatalogueQuery::AllColumns:
      return type == dct_oracle ? assembleOracleColumnQuery() : std::string(kColumns[*index]);
    case CatalogueQuery::AllSynonyms: return type == dct_oracle ? std::string(kOracleSynonym) : std::string();
  }
  return {};
}

std::string assembleOracleColumnQuery() {
  std::string text;
  for (std::string_view piece : kOracleColumnPieces) text += piece;
  return text;
}

std::string objectTypeWord(udDbConnType type, std::string_view chosenObjectType) {
  struct Words {
    std::string_view table, view, system;
  };
  static constexpr std::array<Words, kDialectCount> kWords{{
      {"TABLE", "VIEW", {}},       // Oracle
      {"T", "V", {}},              // IBM DB2
      {"TABLE", "VIEW", {}},       // MySQL: matched with a leading wildcard, so it finds BASE TABLE
      {"U", "V", "S"},             // SYBASE
      {"r", "v", {}},              // PostgreSQL
      {"BASE TABLE", "VIEW", {}},  // SQL Server
      {"table", "view", {}},       // Sqlite
  }};
  auto index = dialectIndex(type);
  if (!index) return {};
  const Words& words = kWords[*index];
  if (chosenObjectType == "TABLE") return std::string(words.table);
  if (chosenObjectType == "VIEW") return std::string(words.view);
  if (chosenObjectType == "SYSTEM") return std::string(words.system);
  return {};
}

std::string sqlServerViewFamily(std::string_view chosenObjectType) {
  return chosenObjectType == "TABLE" ? "tables" : "views";
}

std::string fillCatalogueQuery(udDbConnType type, std::string_view text, const CatalogueNames& names) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\'') {
      size_t end = i + 1;
      std::string raw;  // the literal's content as the database reads it, placeholders filled
      bool filled = false;
      bool like = endsWithWord(out, "LIKE");
      while (end < text.size()) {
        if (text[end] == '\'') {
          if (end + 1 < text.size() && text[end + 1] == '\'') {
            raw += '\'';
            end += 2;
            continue;
          }
          break;
        }
        if (auto p = placeholderAt(text, end)) {
          const std::string& value = placeholderValue(*p, names);
          raw += like ? likeEscaped(value) : value;
          filled = true;
          end += p->size();
          continue;
        }
        raw += text[end++];
      }
      if (!filled) {
        out.append(text.substr(i, end + 1 - i));
      } else {
        // SQL Server names are compared as national texts (every piece N'...'), so a name outside
        // the database's code page still matches; the template's own N prefix gives way to them.
        bool national = !out.empty() && (out.back() == 'N' || out.back() == 'n') &&
                        (out.size() == 1 || !std::isalnum(static_cast<unsigned char>(out[out.size() - 2])));
        if (national && type == dct_sqlsrv) out.pop_back();
        out += plainLiteral(type, raw);
      }
      i = end + 1;
      continue;
    }
    if (auto p = placeholderAt(text, i)) {
      const std::string& value = placeholderValue(*p, names);
      if (type == dct_sqlite) {
        out += doubledQuoteText(value);  // PRAGMA table_info takes a string literal
      } else if (isPlainIdentifier(value)) {
        out += value;
      } else {
        throw host_errors::invalidArgument("識別子として使えない名前です: " + value, "DataManager");
      }
      i += p->size();
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace tabrix
