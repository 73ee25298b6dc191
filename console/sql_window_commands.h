#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tabrix {

class Connect;
class frmSql;
class StatementTarget;

// The SQL windows the commands opened; several may be open at once.
using SqlWindows = std::vector<std::unique_ptr<frmSql>>;

// The SQL window's commands: "SQL実行" and the condition delete that opens it with a DELETE.
// The windows are kept in `windows` (a list of their own when not given).
void registerSqlWindowCommands(Connect& connect, std::shared_ptr<SqlWindows> windows = {});

// The statements a run would send, as a dry run shows them: comments removed, split at ";",
// each trimmed, the empty ones left out.
std::vector<std::string> statementsToSend(const std::string& text);
// A dry run of the window's text: each statement to the target, which shows it and sends nothing.
void previewStatements(const std::string& text, StatementTarget& target);

}  // namespace tabrix
