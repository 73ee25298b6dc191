/*
 * Connect takes the host's lifecycle notifications and application events, builds or rebinds the
 * menu-bar, cell-menu and toolbar controls, and runs named commands under one error trap. Start-up
 * runs from OnConnection, unless connectMode is 1, or from OnStartupComplete. It builds the
 * commands on hosts older than version 15, sets the sheet limits, then runs the registered
 * start-up steps in order. Handlers live in handlers_ under their handler name, and every lookup
 * goes through findCommand, so a command-line name reaches the same body. A click on a bound
 * control may ask first, then calls runCommand with clickedControl_ set for the run.
 */
#include "host/connect.h"


#include "host/db_session.h"
#include "host/command_table.h"
#include "host/error_trap.h"
#include "host/failure_watch.h"
#include "host/orv_common.h"
#include "host/session_rules.h"
#include "platform/host_error.h"
#include "platform/owned_window.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

// Lifecycle steps are attempted one by one; a failing host call is skipped.
template <typename F>
void attempt(F&& step) {
  // Every exception is swallowed, whatever its type, so only steps whose failure may be ignored go
  // through here.
  try {
    step();
  } catch (...) {
  }
}

// Settings section under which the toolbar's position is saved when a workbook closes.
constexpr std::string_view kSettingsApp = "Options";

}  // namespace

// Only the two session commands are registered here. Registering a name again replaces its
// handler, because the map entry is assigned.
Connect::Connect(Context& context) : context_(context) {
  registerCommand("btnCloseDb", [](Connect& c) { c.btnCloseDb(); });
  registerCommand("btnChangeDb", [](Connect& c) { c.btnChangeDb(); });
}

// False while no application is attached, so every version check fails before OnConnection and
// after OnDisconnection.
bool Connect::hostVersionAtLeast15() const {
  return appExcel_ && hostVersionNumber(appExcel_->version()) >= 15.0;
}

// ---- lifecycle ----

void Connect::OnConnection(Application& application, int connectMode) {
  // Stored before the start-up steps run, since runStartupSteps returns at once without it. With
  // connectMode 1, start-up waits for OnStartupComplete.
  appExcel_ = &application;
  context_.application = &application;
  if (connectMode != 1) attempt([&] { runStartupSteps(); });
  // This handle is kept for the whole connection and given to any window that wants it in
  // showOwnedWindow.
  attempt([&] { hostWindow_ = application.mainWindowHandle(); });
}

// Not wrapped in attempt, so a failure while building the menus reaches the host.
void Connect::OnStartupComplete() { runStartupSteps(); }

void Connect::runStartupSteps() {
  if (!appExcel_) return;
  // On version 15 and later, WindowActivate builds or rebinds the commands instead.
  if (!hostVersionAtLeast15()) buildOrRebindCommands();
  attempt([&] { setSheetLimits(context_.session, appExcel_->version()); });
  // Each step gets its own attempt, so a failing step does not stop the ones after it.
  for (const auto& step : startupSteps_) attempt(step);
}

void Connect::addStartupStep(std::function<void()> step) { startupSteps_.push_back(std::move(step)); }

void Connect::buildOrRebindCommands() {
  CommandBarControl* existing = nullptr;
  // A lookup that throws counts as no menu, so all three command sets are built.
  attempt([&] { existing = findMenuPopup(); });
  if (!existing) {
    // Building is not protected step by step: a failure ends the notification.
    buildMenuBarMenu();
    buildCellMenu();
    buildToolbar();
  } else {
    rebindMenuBarCommands();
    rebindToolbarCommands();
  }
}

CommandBarControl* Connect::findMenuPopup() {
  if (!appExcel_) return nullptr;
  CommandBar* menuBar = appExcel_->commandBars().find(std::string(kMenuBarName));
  return menuBar ? menuBar->controls().findByCaption(std::string(kMenuCaption)) : nullptr;
}

void Connect::OnBeginShutdown() {
  removeMenuControls();
  removeCellMenuControls();
}

void Connect::OnDisconnection(int removeMode) {
  // Any nonzero mode removes the controls as a shutdown would. appExcel_ is cleared only
  // afterwards, because removeCellMenuControls needs it to find the Cell bar.
  if (removeMode != 0) OnBeginShutdown();
  appExcel_ = nullptr;
}

// ---- application events ----

void Connect::WorkbookActivate(Workbook& workbook) {
  if (hostVersionAtLeast15()) return;
  attempt([&] {
    CommandBarControl* popup = findMenuPopup();
    // The first control's flag stands for the whole set: when it is off, every menu and toolbar
    // control is enabled again.
    if (popup && popup->controls().count() > 0 && !popup->controls().item(1).enabled) setCommandsEnabled(true, workbook);
  });
}

// Unlike WorkbookActivate, this has no version check, so it re-enables commands on every host.
void Connect::WorkbookNewSheet(Workbook& workbook, Worksheet& /*sheet*/) {
  attempt([&] {
    CommandBarControl* popup = findMenuPopup();
    if (popup && popup->controls().count() > 0 && !popup->controls().item(1).enabled) setCommandsEnabled(true, workbook);
  });
}

void Connect::WorkbookBeforeClose(Workbook& workbook, bool& cancel) {
  // When an earlier handler has already cancelled the close, nothing is saved or closed.
  if (cancel || !appExcel_) return;
  attempt([&] {
    CommandBar* bar = appExcel_->commandBars().find(std::string(kToolbarName));
    if (!bar || !context_.settings) return;
    context_.settings->set(std::string(kSettingsApp), "BarPosition", std::to_string(bar->position));
    context_.settings->set(std::string(kSettingsApp), "Top", std::to_string(bar->top));
    context_.settings->set(std::string(kSettingsApp), "Left", std::to_string(bar->left));
    context_.settings->set(std::string(kSettingsApp), "RowIndex", std::to_string(bar->rowIndex));
  });
  bool last = false;
  attempt([&] {
    Workbook* active = appExcel_->activeWorkbook();
    // Counts as the last close only when exactly one workbook is open and the active one has no
    // unsaved changes. Only then are the commands disabled, the session closed and the table
    // browser dropped.
    last = appExcel_->workbookCount() == 1 && active && active->saved();
  });
  if (!last) return;
  attempt([&] { setCommandsEnabled(false, workbook); });
  attempt([&] {
    if (context_.session.currentSession) context_.session.currentSession->closeDb();
  });
  attempt([&] { context_.session.tableBrowserWindow.reset(); });
}

void Connect::WindowActivate(Workbook& /*workbook*/) {
  if (!hostVersionAtLeast15()) return;
  buildOrRebindCommands();
}

// ---- enabling and removing ----

void Connect::setCommandsEnabled(bool enabled, Workbook& workbook) {
  // The bars are reached through the workbook's own application, not appExcel_.
  CommandBars& bars = workbook.application().commandBars();
  CommandBar* menuBar = bars.find(std::string(kMenuBarName));
  CommandBarControl* popup = menuBar ? menuBar->controls().findByCaption(std::string(kMenuCaption)) : nullptr;
  // Without the menu popup the toolbar is left as it is too.
  if (!popup) return;
  // Each control has its own attempt, so one failing control does not leave the rest unchanged.
  for (auto& control : popup->controls().items()) attempt([&] { control->enabled = enabled; });
  if (CommandBar* toolbar = bars.find(std::string(kToolbarName)))
    for (auto& control : toolbar->controls().items()) attempt([&] { control->enabled = enabled; });
}

void Connect::removeMenuControls() {
  attempt([&] {
    if (menuPopup_) menuPopup_->controls().clear();
  });
  attempt([&] {
    if (toolbar_) toolbar_->controls().clear();
  });
  // The pointers are cleared even when clearing the controls threw.
  menuPopup_ = nullptr;
  dbConnPopup_ = nullptr;
  toolbar_ = nullptr;
}

void Connect::removeCellMenuControls() {
  attempt([&] {
    if (!appExcel_) return;
    CommandBar* cell = appExcel_->commandBars().find(std::string(kCellBarName));
    if (!cell) return;
    // The scan restarts after each removal, because the collection changes under it. Every tagged
    // control goes, duplicates included.
    while (CommandBarControl* tagged = [&]() -> CommandBarControl* {
      for (auto& c : cell->controls().items())
        if (c->tag == kCellMenuTag) return c.get();
      return nullptr;
    }()) {
      cell->controls().remove(*tagged);
    }
  });
}

// ---- commands ----

void Connect::registerCommand(std::string_view name, CommandHandler handler) {
  // Lookups use CommandInfo::name, so a handler stored under a command-line name is never found.
  handlers_[std::string(name)] = std::move(handler);
}

Connect::CommandHandler Connect::handlerOf(std::string_view name) const {
  const CommandInfo* info = findCommand(name);
  if (!info) return {};
  auto handler = handlers_.find(info->name);
  return handler == handlers_.end() ? CommandHandler() : handler->second;
}

bool Connect::isAvailable(std::string_view name) const {
  const CommandInfo* info = findCommand(name);
  return info && handlers_.find(info->name) != handlers_.end();
}

// A name unknown to the command table and a known command with no handler both give Unavailable.
CommandOutcome Connect::runCommand(std::string_view name) {
  const CommandInfo* info = findCommand(name);
  if (!info) return CommandOutcome::Unavailable;
  auto handler = handlers_.find(info->name);
  if (handler == handlers_.end()) return CommandOutcome::Unavailable;
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  rules.endStop = true;
  rules.editModeMessage = info->editModeMessage;
  // After a failure, screen updating is turned back on; a failure of that call is ignored.
  rules.afterFailure = [this] {
    if (appExcel_) attempt([&] { appExcel_->setScreenUpdating(true); });
  };
  // Every failure the command shows is seen on its way to the user, whichever path showed it.
  UserInterface* shownBy = context_.ui;
  // For the run, context_.ui is replaced by a watch around the previous interface. Restore's
  // destructor puts the previous one back even when the trap throws.
  FailureWatch watch(*shownBy);
  context_.ui = &watch;
  struct Restore {
    Context& context;
    UserInterface* ui;
    ~Restore() { context.ui = ui; }
  } restore{context_, shownBy};
  const TrapOutcome ended = trapErrors(context_, info->operationName, [&] { handler->second(*this); }, rules);
  // A shown failure wins over how the trap ended. For example, a body that showed an error box and
  // returned normally gives Failed, not Done.
  if (watch.failuresShown() > 0) return CommandOutcome::Failed;
  switch (ended) {
    case TrapOutcome::Done:
      return CommandOutcome::Done;
    case TrapOutcome::Reported:
      return CommandOutcome::Failed;
    case TrapOutcome::Stopped:
      return CommandOutcome::Stopped;
    case TrapOutcome::Declined:
      return CommandOutcome::Declined;
  }
  // Reached only for a value outside the enum.
  return CommandOutcome::Failed;
}

void Connect::bindControl(CommandBarControl& control, std::string_view command, bool confirmFirst) {
  std::string name(command);
  // The name is copied, so the handler holds no view into the caller's string.
  control.setClickHandler([this, name, confirmFirst](CommandBarControl& clicked, bool&) {
    if (confirmFirst) {
      std::string_view question = toolbarConfirmation(name);
      Message ask{std::string(question), MessageButtons::OkCancel, MessageIcon::Question, "Tabrix"};
      // Any answer but Ok skips the command without a message.
      if (context_.ui->showMessage(ask) != Answer::Ok) return;
    }
    clickedControl_ = &clicked;
    runCommand(name);
    clickedControl_ = nullptr;
  });
}

bool Connect::requireSession(bool needOpenConnection) {
  auto missing = [&] {
    const auto& session = context_.session.currentSession;
    return !session || (needOpenConnection && !session->DBConnection());
  };
  // The dialog is shown at most once, and only when a front end has set showLoginDialog.
  if (missing() && showLoginDialog) showLoginDialog(*this);
  return static_cast<bool>(context_.session.currentSession);
}

void Connect::showOwnedWindow(OwnedWindow& window) {
  // A cell being edited stops the command with the host's modal-state error before any window is
  // shown.
  if (appExcel_ && appExcel_->cellEditMode())
    throw host_errors::modalState();
  window.setWorkbook(appExcel_ ? appExcel_->activeWorkbook() : nullptr);
  if (window.wantsHostWindow()) window.setHostWindow(hostWindow_);
  lastShownWindow_ = window.windowHandle();
  // On version 15 and later, the owner is the main window read now, not the handle kept at
  // connection.
  if (hostVersionAtLeast15() && lastShownWindow_ != 0) {
    ownerWindow_ = appExcel_->mainWindowHandle();
    window.setOwner(ownerWindow_);
    window.bringToForeground();
  }
  window.showModeless();
}

void Connect::btnCloseDb() {
  Message ask{"DBを切断しますか。", MessageButtons::YesNo, MessageIcon::Question, "Tabrix"};
  // No, or closing the box, throws CommandDeclined before the session is touched.
  if (context_.ui->showMessage(ask) != Answer::Yes) throw CommandDeclined{};
  if (context_.session.currentSession) context_.session.currentSession->closeDb();
  // The session is closed first and then dropped; reset also runs when there was none.
  context_.session.currentSession.reset();
}

void Connect::btnChangeDb() {
  if (showLoginDialog) showLoginDialog(*this);
}

}  // namespace tabrix
