#include "host/error_trap.h"

#include <exception>
#include <string>

#include "host/connect.h"
#include "host/context.h"
#include "host/error_report.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

// After the report, which may still read what the body left (the session's recorded failure).
void cleanUp(const TrapRules& rules) {
  if (rules.afterFailure) rules.afterFailure();
}

}  // namespace

TrapOutcome reportCurrentFailure(Context& context, std::string_view operationName, const TrapRules& rules) {
  const std::string place(operationName);
  try {
    throw;
  } catch (const CommandDeclined&) {
    if (!rules.endStop) throw;
    return TrapOutcome::Declined;
  } catch (const CommandStopped&) {
    if (!rules.endStop) throw;
    return TrapOutcome::Stopped;
  } catch (const CommandRefused&) {
    // The command has already said why.
  } catch (const QuestionUnanswered& question) {
    if (rules.passUnansweredQuestion) {
      cleanUp(rules);
      throw;
    }
    showErrorReport(context, place, host_errors::kApplicationDefined, question.what());
  } catch (const HostError& error) {
    // A workbook file that cannot be read or saved arrives here with its own number, or below
    // as a plain exception.
    if (error.number() == host_errors::kModalState && !rules.editModeMessage.empty()) {
      context.ui->showMessage({std::string(rules.editModeMessage), MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
    } else {
      showErrorReport(context, place, error);
    }
  } catch (const DbFailure& failure) {
    // The driver's own number, so a database failure reads the same whoever ran the statement.
    showErrorReport(context, place, failure.error().number, failure.error().description);
  } catch (const std::exception& error) {
    showErrorReport(context, place, host_errors::kApplicationDefined, error.what());
  }
  cleanUp(rules);
  return TrapOutcome::Reported;
}

}  // namespace tabrix
