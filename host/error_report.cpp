/*
 * Builds the text of one error message box: the failure's number, description and place, then the
 * manual's file address. A failure recorded by the current session wins over the caller's: the
 * native database number first, then the session's error code, and only with neither the caller's
 * own number and operation name. A session failure is cleared once it has been shown.
 */
#include "host/error_report.h"

#include "host/db_session.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/user_interface.h"

namespace tabrix {

std::string helpAddress(const Context& context) {
  return "file://" + context.resourceFolder + "/manual.html";
}

void showErrorReport(Context& context, const std::string& operationName, long number, const std::string& description) {
  DbSession* session = context.session.currentSession.get();
  std::string text = "\n\n";
  bool fromSession = false;
  // The native number is checked before ErrorCode, so a failure carrying both is reported with the
  // database's number and the place Database.
  if (session && session->NativeError() != 0) {
    text += "エラー番号：" + std::to_string(session->NativeError()) + "\n";
    text += "エラー内容：" + session->ErrorText() + "\n";
    text += "エラー箇所：Database\n";
    fromSession = true;
  } else if (session && session->ErrorCode() != 0) {
    text += "エラー番号：" + std::to_string(session->ErrorCode()) + "\n";
    text += "エラー内容：" + session->ErrorText() + "\n";
    text += "エラー箇所：ADO\n";
    fromSession = true;
  } else {
    text += "エラー番号：" + std::to_string(number) + "\n";
    text += "エラー内容：" + description + "\n";
    text += "エラー箇所：" + operationName + "\n";
  }
  text += "操作マニュアル：\n";
  text += "  " + helpAddress(context);
  context.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
  // The session's recorded failure is shown once; the caller's failure ends with the report.
  if (fromSession) session->InitError();
}

void showErrorReport(Context& context, const std::string& operationName, const HostError& error) {
  showErrorReport(context, operationName, error.number(), error.description());
}

}  // namespace tabrix
