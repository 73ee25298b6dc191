#pragma once

// The user data folder (saved logins, the SQL log, the SQL window's text): chosen once when the
// program starts and handed to the core in the session.

#include <functional>
#include <optional>
#include <string>

namespace tabrix {

// A variable of the environment; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// The XDG documents folder: XDG_DOCUMENTS_DIR, else the one user-dirs.dirs names, else
// ~/Documents; empty without a home folder.
std::string documentsFolder(const EnvironmentLookup& environment);

// --data-dir when given, else TABRIX_HOME, else "Tabrix" in the documents folder; without the
// trailing separators a user may type.
std::string resolveUserDataFolder(const std::string& dataDirOption,
                                  const EnvironmentLookup& environment = processEnvironment);

}  // namespace tabrix
