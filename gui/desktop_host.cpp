/*
 * Holds one add-in session for the desktop window's lifetime. The constructor points the context
 * at the host's own members, then creates Connect, registers the commands, and calls OnConnection
 * and OnStartupComplete in that order. The destructor calls OnBeginShutdown and OnDisconnection.
 * Opening and saving take a lock file beside the workbook's file. lock_ holds the lock of the file
 * currently open and is replaced only after an open or save succeeds.
 */
#include "gui/desktop_host.h"

#include <stdexcept>

#include "frontend/command_registry.h"
#include "frontend/resource_folder.h"
#include "frontend/user_data_folder.h"
#include "platform/ini_settings_store.h"
#include "platform/odbc/odbc_connection.h"

namespace tabrix {

// A null settings store becomes the user's ini store. Members are built in declaration order, so
// everything the context points to exists before Connect is made.
DesktopHost::DesktopHost(std::unique_ptr<SettingsStore> settings, const std::string& dataFolder)
    : settings_(settings ? std::move(settings) : std::make_unique<IniSettingsStore>()),
      application_("12.0"),
      resourceFolder_(findResourceFolder()),
      connections_(std::make_unique<OdbcConnectionFactory>(resourceFolder_)) {
  context_.application = &application_;
  context_.ui = &ui_;
  context_.settings = settings_.get();
  context_.connections = connections_.get();
  context_.workbookFiles = &workbookFiles_;
  context_.resourceFolder = resourceFolder_;
  context_.session.userDataFolder = resolveUserDataFolder(dataFolder);
  connect_ = std::make_unique<Connect>(context_);
  registerAllCommands(*connect_);
  connect_->OnConnection(application_, 1);
  connect_->OnStartupComplete();
}

DesktopHost::~DesktopHost() {
  try {
    connect_->OnBeginShutdown();
    connect_->OnDisconnection(0);
  } catch (...) {
    // Shutting down: nothing is left to tell.
  }
}

std::optional<FileLock> DesktopHost::lockFile(const std::string& path) {
  std::optional<FileLock> lock;
  try {
    // With Wait::Never, an empty result means the lock is already held elsewhere.
    lock = FileLock::take(workbookLockPath(path), FileLock::Wait::Never);
  } catch (const std::runtime_error&) {
    // No lock file can be made beside it (a read-only folder): nothing can be saved there
    // either, so nothing can be lost by opening it without the lock.
    return std::nullopt;
  }
  if (!lock)
    throw std::runtime_error("ブック「" + path + "」は別の tabrix の実行が使用中です。終わってから開いてください。");
  return lock;
}

void DesktopHost::activate(Workbook& workbook) {
  // A workbook just created or read counts as unchanged.
  workbook.setSaved(true);
  application_.setActiveWorkbook(workbook);
  connect_->WorkbookActivate(workbook);
  connect_->WindowActivate(workbook);
}

Workbook& DesktopHost::newWorkbook() {
  Workbook& workbook = application_.addWorkbook();
  activate(workbook);
  return workbook;
}

Workbook& DesktopHost::openWorkbook(const std::string& path) {
  // The lock is taken before the file is read. If reading throws, this lock is dropped and lock_
  // keeps the previous file's lock.
  std::optional<FileLock> lock = lockFile(path);
  Workbook& workbook = openWorkbookFile(application_, path);
  lock_ = std::move(lock);
  activate(workbook);
  return workbook;
}

void DesktopHost::saveWorkbook(Workbook& workbook, const std::string& path) {
  std::optional<FileLock> lock;
  // Saving to the same path keeps the existing lock. A new path is locked before writing, and its
  // lock replaces lock_ only after the save succeeds.
  if (path != workbook.path()) lock = lockFile(path);
  saveWorkbookFile(workbook, path, ui_);
  workbook.setPath(path);
  workbook.setSaved(true);
  if (lock) lock_ = std::move(lock);
}

void DesktopHost::closeWorkbook() {
  Workbook* workbook = application_.activeWorkbook();
  if (!workbook) return;
  bool cancel = false;
  // The add-in hears of the close first. The file's lock is released only after the workbook has
  // closed.
  connect_->WorkbookBeforeClose(*workbook, cancel);
  workbook->close();
  lock_.reset();
}

}  // namespace tabrix
