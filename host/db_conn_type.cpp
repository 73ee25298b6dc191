/*
 * Turns database type names into udDbConnType values and back, matching case-insensitively in
 * ASCII and accepting a few extra spellings.
 */
#include "host/db_conn_type.h"

#include <array>
#include <utility>

#include "platform/text_encoding.h"

namespace tabrix {

namespace {
// Canonical names, and the only ones dbTypeName gives back.
constexpr std::array<std::pair<std::string_view, udDbConnType>, 7> kNames{{
    {"oracle", dct_oracle},
    {"db2", dct_db2},
    {"mysql", dct_mysql},
    {"sybase", dct_sybase},
    {"postgresql", dct_postgre},
    {"sqlserver", dct_sqlsrv},
    {"sqlite", dct_sqlite},
}};
}

std::optional<udDbConnType> dbTypeFromName(std::string_view name) {
  std::string lower = toLowerAscii(name);
  for (const auto& [n, t] : kNames)
    if (n == lower) return t;
  // Aliases are accepted only when reading a name.
  if (lower == "postgres" || lower == "postgre") return dct_postgre;
  if (lower == "mariadb") return dct_mysql;
  if (lower == "mssql") return dct_sqlsrv;
  return std::nullopt;
}

std::string_view dbTypeName(udDbConnType type) {
  for (const auto& [n, t] : kNames)
    if (t == type) return n;
  // "none" for any type not in the table.
  return "none";
}

}  // namespace tabrix
