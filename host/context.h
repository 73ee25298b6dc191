#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include <optional>
#include <string>

#include "host/session_state.h"

namespace tabrix {

class Application;
class UserInterface;
class SettingsStore;
class ConnectionFactory;

// How the user asked a command to run (the command line's global options).
struct RunOptions {
  bool fromCommandLine = false;        // dialogs are filled and run from these options
  bool dryRun = false;                 // print the changing statements instead of sending them
  bool quiet = false;                  // no progress line
  std::optional<uint64_t> seed;        // seed of the random source
  std::string connectString;           // --connect
  std::string dbTypeName;              // --db-type
  // A command's own options by long name without dashes ("where" → "ID > 5"; a flag given
  // holds "1"), and its positional arguments.
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;

  std::string value(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
  bool has(const std::string& name) const { return values.count(name) != 0; }
};

// What commands and dialogs reach: the host, the user, the settings store, the databases and
// the session state. One per loaded add-in; tests make their own.
struct Context {
  Application* application = nullptr;
  UserInterface* ui = nullptr;
  SettingsStore* settings = nullptr;
  ConnectionFactory* connections = nullptr;
  std::string resourceFolder;  // what ships beside the program
  SessionState session;
  RunOptions options;
};

}  // namespace tabrix
