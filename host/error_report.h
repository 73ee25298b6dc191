#pragma once

#include <string>

namespace tabrix {

class HostError;
struct Context;

// The error report: one message box with the failure's number, description and place, and
// where the manual is. A database failure recorded by the session is shown instead of the
// current one, with the place "Database" or "ADO".
void showErrorReport(Context& context, const std::string& operationName, long number, const std::string& description);
// The same for a failure of the host or the program, with its number and description.
void showErrorReport(Context& context, const std::string& operationName, const HostError& error);

// Where the manual that ships with Tabrix lies (file address).
std::string helpAddress(const Context& context);

}  // namespace tabrix
