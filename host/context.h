#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/random_source.h"
#include "host/session_state.h"

namespace tabrix {

class Application;
class UserInterface;
class SettingsStore;
class ConnectionFactory;
class ResultOutput;
class WorkbookFiles;

// How the user asked a command to run. A command's own inputs (a condition, the tables to
// fetch) are not here: they reach its dialog through the user interface.
struct RunOptions {
  bool dryRun = false;                 // show the changing statements instead of sending them
  bool quiet = false;                  // no progress line
  std::optional<uint64_t> seed;        // seed of the random source
  std::string connectString;           // a connection string given for the run
  std::string dbTypeName;              // a database type named for the run: a dry run then needs no session
};

// What commands and dialogs reach: the host, the user, the settings store, the databases and
// the session state. One per loaded add-in; tests make their own.
struct Context {
  Application* application = nullptr;
  UserInterface* ui = nullptr;
  SettingsStore* settings = nullptr;
  ConnectionFactory* connections = nullptr;
  // Opens workbook files other than the one a command works on (a mapping workbook); none in a
  // front end that offers no files.
  WorkbookFiles* workbookFiles = nullptr;
  std::string resourceFolder;  // what ships beside the program
  // The user data folder is session.userDataFolder, chosen by the front end before it connects.
  SessionState session;
  RunOptions options;
  // The run's one random source: seeded from options.seed when one is given, else from the clock.
  RandomSource random;
  // Where free SQL's outcomes are told beyond the workbook (the command line's standard output);
  // none in a front end that shows only the workbook.
  ResultOutput* resultOutput = nullptr;
};

}  // namespace tabrix
