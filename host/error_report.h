#pragma once

#include <string>

namespace tabrix {

struct Context;

// The error report: one message box with the failure's number, description and place, and
// where the manual is. A database failure recorded by the session is shown instead of the
// current one, with the place "Database" or "ADO".
void showErrorReport(Context& context, const std::string& operationName, long number, const std::string& description);

// Where the manual that ships with Tabrix lies (file address).
std::string helpAddress(const Context& context);

}  // namespace tabrix
