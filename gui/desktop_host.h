#pragma once

// The add-in loaded into the desktop window: the in-memory host, the user's settings, the
// databases, and Connect with every command registered, as the command line has them for one
// run; here they live as long as the window.

#include <memory>
#include <optional>
#include <string>

#include "frontend/workbook_file.h"
#include "gui/qt_user_interface.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/file_lock.h"
#include "platform/memory/memory_application.h"
#include "platform/settings_store.h"

namespace tabrix {

class ConnectionFactory;

class DesktopHost {
 public:
  // `settings` null: the user's ini file. `dataFolder` empty: the user data folder as the
  // command line finds it.
  explicit DesktopHost(std::unique_ptr<SettingsStore> settings = nullptr, const std::string& dataFolder = {});
  ~DesktopHost();

  Context& context() { return context_; }
  Connect& connect() { return *connect_; }
  MemoryApplication& application() { return application_; }
  QtUserInterface& ui() { return ui_; }
  SettingsStore& settings() { return *settings_; }

  // The workbook shown: a new one, or one read from a file (the file stays locked while it is
  // open, so a command-line run does not save over it). Throws std::runtime_error with the
  // Japanese message when the file cannot be read or is in use.
  Workbook& newWorkbook();
  Workbook& openWorkbook(const std::string& path);
  // Saves the workbook to its own file, or to `path` (which it then belongs to).
  void saveWorkbook(Workbook& workbook, const std::string& path);
  // Closes the workbook shown, as the host does (the add-in hears of it first).
  void closeWorkbook();
  Workbook* workbook() { return application_.activeWorkbook(); }

 private:
  void activate(Workbook& workbook);
  std::optional<FileLock> lockFile(const std::string& path);

  QtUserInterface ui_;
  std::unique_ptr<SettingsStore> settings_;
  MemoryApplication application_;
  std::string resourceFolder_;
  std::unique_ptr<ConnectionFactory> connections_;
  FileWorkbooks workbookFiles_;
  Context context_;
  std::unique_ptr<Connect> connect_;
  std::optional<FileLock> lock_;
};

}  // namespace tabrix
