#pragma once

// The add-in's entry object: the host's lifecycle notifications and application events,
// the command controls, and the rules every command follows (log in on demand, parent its
// window, report a cell being edited).

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <string_view>

#include "host/context.h"

namespace tabrix {

class Application;
class CommandBar;
class CommandBarControl;
class HostError;
class OwnedWindow;
class Workbook;
class Worksheet;

// How a command ended, for the command line's exit status. A command that showed a failure
// (an error report, an error box) failed, however its body ended.
enum class CommandOutcome { Done, Failed, Stopped, Declined, Unavailable };

// Thrown by a command that the user stopped (the command line exits with 3).
struct CommandStopped {};

// Thrown by a command whose confirmation the user answered No or Cancel, before it changed
// anything. It is a stop (passed on wherever a stop is), told apart only at the end, where the
// user hears that nothing was changed.
struct CommandDeclined : CommandStopped {};

// Thrown by a command that refused to work after telling the user why, before it changed
// anything (the command line exits with 1).
struct CommandRefused {};

class Connect {
 public:
  explicit Connect(Context& context);

  Context& context() { return context_; }

  // Lifecycle notifications, in the order the host sends them.
  void OnConnection(Application& application, int connectMode);
  void OnStartupComplete();
  void OnBeginShutdown();
  void OnDisconnection(int removeMode);

  // Application events.
  void WorkbookActivate(Workbook& workbook);
  void WorkbookNewSheet(Workbook& workbook, Worksheet& sheet);
  void WorkbookBeforeClose(Workbook& workbook, bool& cancel);
  void WindowActivate(Workbook& workbook);

  // Command sets.
  void buildMenuBarMenu();
  void buildCellMenu();
  void buildToolbar();
  void rebindMenuBarCommands();
  void rebindToolbarCommands();
  void removeMenuControls();
  void removeCellMenuControls();
  void setCommandsEnabled(bool enabled, Workbook& workbook);

  // Work of the layers above that belongs to start-up (after the sheet limits are known); each
  // step stands on its own, a failing one is skipped.
  void addStartupStep(std::function<void()> step);

  // A command's body; later subsystems register theirs.
  using CommandHandler = std::function<void(Connect&)>;
  void registerCommand(std::string_view name, CommandHandler handler);
  bool isAvailable(std::string_view name) const;
  // The body registered for a command, empty when none: a front end may put steps of its own
  // around it.
  CommandHandler handlerOf(std::string_view name) const;
  // Runs a command under the error trap of every command.
  CommandOutcome runCommand(std::string_view name);

  // Rules for commands.
  // With no session, shows the login dialog; false when there is still none afterwards.
  // `needOpenConnection`: the stricter form that also wants an open connection.
  bool requireSession(bool needOpenConnection = false);
  void showOwnedWindow(OwnedWindow& window);

  // The login dialog shown modally; set by the front end (the command line, tests).
  std::function<void(Connect&)> showLoginDialog;

  // The two commands of the session.
  void btnCloseDb();
  void btnChangeDb();

  intptr_t hostWindowAtConnection() const { return hostWindow_; }
  intptr_t lastShownWindow() const { return lastShownWindow_; }
  intptr_t ownerWindow() const { return ownerWindow_; }
  // The control whose click runs a command now; null when run otherwise.
  CommandBarControl* clickedControl() const { return clickedControl_; }

 private:
  void runStartupSteps();
  void buildOrRebindCommands();
  void bindControl(CommandBarControl& control, std::string_view command, bool confirmFirst);
  CommandBarControl* findMenuPopup();
  bool hostVersionAtLeast15() const;

  Context& context_;
  Application* appExcel_ = nullptr;
  intptr_t hostWindow_ = 0;
  intptr_t ownerWindow_ = 0;
  intptr_t lastShownWindow_ = 0;
  CommandBarControl* menuPopup_ = nullptr;
  CommandBarControl* dbConnPopup_ = nullptr;
  CommandBar* toolbar_ = nullptr;
  CommandBarControl* clickedControl_ = nullptr;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
  std::vector<std::function<void()>> startupSteps_;
};

}  // namespace tabrix
