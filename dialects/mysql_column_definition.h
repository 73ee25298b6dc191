#pragma once

// MySQL changes a column's comment only by restating the whole column (ALTER TABLE ... CHANGE),
// and whatever the restatement leaves out is dropped: AUTO_INCREMENT, ON UPDATE, character set,
// collation, generated expressions. So the restatement is taken from the server's own
// SHOW CREATE TABLE text at the time of the change, and only its COMMENT clause is replaced.

#include <optional>
#include <string>
#include <string_view>

namespace tabrix {

// A name in backticks, a backtick inside doubled. MySQL folds table names the same way quoted or
// not, so quoting every name changes nothing but what the name may hold.
std::string mysqlBacktickQuoted(std::string_view name);

// `schema`.`table` of a column list's reference "schema.table" (split at the first dot); a
// reference without a dot names a table of the current database.
std::string mysqlTableReference(std::string_view reference);

// The definition of `column` (everything after its name) in the text SHOW CREATE TABLE gives,
// or nothing when the table has no such column. Names compare without regard to ASCII case, as
// MySQL compares column names.
std::optional<std::string> mysqlColumnDefinition(std::string_view createTable, std::string_view column);

// The definition with its COMMENT clause replaced by "COMMENT <commentLiteral>"; without one, the
// clause is added before a column CHECK constraint, or at the end.
std::string mysqlDefinitionWithComment(std::string_view definition, std::string_view commentLiteral);

}  // namespace tabrix
