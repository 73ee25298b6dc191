/*
 * Shared helpers of the relation commands: an error box, a sheet lookup that reports a missing
 * sheet, and a guard that turns screen updating off when built and on again exactly once.
 */
#include "relations/relation_messages.h"

#include "host/context.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"

namespace tabrix {

void showRelationError(Context& context, std::string_view text) {
  context.ui->showMessage({std::string(text), MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
}

Worksheet* sheetOrError(Context& context, Workbook& workbook, const char* name, std::string_view missing) {
  Worksheet* sheet = workbook.findSheet(name);
  if (!sheet) showRelationError(context, missing);
  return sheet;
}

ScreenUpdatingOff::ScreenUpdatingOff(Application& application) : application_(application) {
  application_.setScreenUpdating(false);
}

ScreenUpdatingOff::~ScreenUpdatingOff() {
  try {
    restore();
  } catch (...) {
    // The host refusing here must not hide the failure that ended the command.
  }
}

void ScreenUpdatingOff::restore() {
  // off_ makes a second restore do nothing, such as the destructor's after an explicit restore.
  if (!off_) return;
  off_ = false;
  application_.setScreenUpdating(true);
}

}  // namespace tabrix
