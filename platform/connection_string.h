#pragma once

// Connection strings of the "key=value;key=value" form that ODBC drivers and OLE DB providers
// take. A value may be wrapped in braces ("{SQL Server}", "}}" inside stands for "}") or in
// quotes. Keys compare without regard to letter case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

struct ConnectionAttribute {
  std::string key;    // trimmed, as written
  std::string value;  // unwrapped: braces or quotes removed, "}}" read as "}"
  size_t begin = 0;       // offset of the key in the text
  size_t valueBegin = 0;  // offset of the value as written (braces included)
  size_t end = 0;         // offset just past the value as written
};

std::vector<ConnectionAttribute> parseConnectionString(std::string_view text);

// The value of the first attribute named `key`, or nullopt.
std::optional<std::string> connectionStringValue(std::string_view text, std::string_view key);

// The text with the value of every password attribute ("Pwd", "Password", any case) replaced
// by "****", so the string can be shown or logged. Everything else stays as written.
std::string maskConnectionPasswords(std::string_view text);

// The password values the string holds (to keep them out of messages).
std::vector<std::string> connectionPasswords(std::string_view text);

// Sets `key` to `value` (wrapped in braces when it needs them), in place when the key is there,
// appended otherwise.
std::string setConnectionStringValue(std::string_view text, std::string_view key, std::string_view value);

// Renames every attribute `from` to `to`, keeping its value as written.
std::string renameConnectionStringKey(std::string_view text, std::string_view from, std::string_view to);

// Removes every attribute named `key`.
std::string removeConnectionStringKey(std::string_view text, std::string_view key);

}  // namespace tabrix
