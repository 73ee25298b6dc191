#pragma once

#include <string>

#include "host/session_state.h"

namespace tabrix {

class Application;
class UserInterface;
class SettingsStore;
class ConnectionFactory;

// What commands and dialogs reach: the host, the user, the settings store, the databases and
// the session state. One per loaded add-in; tests make their own.
struct Context {
  Application* application = nullptr;
  UserInterface* ui = nullptr;
  SettingsStore* settings = nullptr;
  ConnectionFactory* connections = nullptr;
  std::string resourceFolder;  // what ships beside the program
  SessionState session;
};

}  // namespace tabrix
