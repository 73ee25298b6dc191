#pragma once

// The login dialog from the command line. The command line calls:
//   tabrix login [--db-type NAME] [--method KEY] [--server S] [--port P] [--database D]
//                [--user U] [--provider NAME] [--connect STRING]    → runLoginCommand
//   tabrix login --history | --use N | --delete N[-M]              → runLoginCommand
//   tabrix change-db [the same options]                            → runLoginCommand
//   requireSession (Connect::showLoginDialog)                      → loginFromSavedInputs
// A password never comes from an option (it would show in the process list): it is taken from
// TABRIX_PASSWORD, else from the saved login, else asked through the prompt (no echo).

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace tabrix {

struct Context;

// Asks for a password on the terminal without echo; nullopt when nobody can answer (the login
// then stops with QuestionUnanswered before anything is sent). It may also throw to stop the run.
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& prompt)>;

inline constexpr const char* kPasswordVariable = "TABRIX_PASSWORD";

struct LoginOptions {
  std::optional<std::string> dbType;    // oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite
  std::optional<std::string> method;    // "5-12", or the method number within the type
  std::optional<std::string> server;
  std::optional<std::string> port;
  std::optional<std::string> database;  // the data-source input
  std::optional<std::string> user;
  std::optional<std::string> provider;  // the provider/driver input
  // The connection string itself; the placeholders of the methods ({myPassword}, …) may stand in it.
  std::optional<std::string> connect;
  bool history = false;                   // list the saved logins, passwords masked
  std::optional<int> use;                 // log in with saved login N (from 1)
  std::optional<std::string> deleteRows;  // "N" or "N-M"

  bool hasLoginInputs() const { return dbType || method || server || port || database || user || provider || connect; }
};

// Runs the login command; exit status 0 done, 1 failed (the message already shown), 2 wrong
// usage (the reason written to `err`). Lists go to `out`.
int runLoginCommand(Context& context, const LoginOptions& options, const PasswordPrompt& prompt, std::ostream& out,
                    std::ostream& err);

// The login of a command that finds no session: the last saved inputs, the password asked when
// none is saved. True when a session exists afterwards.
bool loginFromSavedInputs(Context& context, const PasswordPrompt& prompt);

}  // namespace tabrix
