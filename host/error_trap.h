#pragma once

// The one place a command or a dialog handler turns a failure into what the user sees: the
// error report for a failure of the host, the database, a workbook file or the program; a
// stop by the user and an unanswered question go where the caller says.

#include <functional>
#include <string_view>

namespace tabrix {

struct Context;

// How a trapped body ended.
enum class TrapOutcome {
  Done,      // it ran to its end
  Reported,  // it failed and the failure was shown
  Stopped,   // the user stopped it (only when the trap ends stops, see TrapRules)
  Declined,  // the user said No to its confirmation, before it changed anything (likewise)
};

// What a trap does besides reporting.
struct TrapRules {
  // A question nobody can answer ends the whole command line run with its own status, so a
  // handler running inside a command lets it through; otherwise it is reported like any failure.
  bool passUnansweredQuestion = false;
  // A stop by the user is let through to the caller, unless the trap is the command's own, which
  // ends it as Stopped.
  bool endStop = false;
  // Shown instead of the report when the host refuses because a cell is being edited; empty
  // for the report.
  std::string_view editModeMessage;
  // Runs after any failure but a stop, also before an unanswered question is let through: what
  // the body left half done (a session half made, screen updating switched off).
  std::function<void()> afterFailure;
};

// Reports the failure being handled; call only inside a catch block. What the rules let through
// is thrown again.
TrapOutcome reportCurrentFailure(Context& context, std::string_view operationName, const TrapRules& rules);

// Runs `body`; a failure ends it with the error report whose place is `operationName`.
template <typename F>
TrapOutcome trapErrors(Context& context, std::string_view operationName, F&& body, const TrapRules& rules = {}) {
  try {
    body();
    return TrapOutcome::Done;
  } catch (...) {
    return reportCurrentFailure(context, operationName, rules);
  }
}

}  // namespace tabrix
