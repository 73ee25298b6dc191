#pragma once

// The SQL window's execution plan and cost analysis, which only Oracle offers: the plan of the
// window's statement as an indented operation tree, and the run-time figures of one run of it
// from the server's shared SQL area, each on a result sheet with Japanese column labels.

#include <ctime>
#include <functional>
#include <string>

namespace tabrix {

class frmSql;
class RandomSource;

// "ORV", the time as yyyymmddhhmmss and a number from 1 to 101 at single precision
// ("ORV20261213093000" "57.12345"): at most 30 characters, as a plan table takes it.
std::string planStatementId(RandomSource& random, const std::tm& now);

// EXPLAIN PLAN for the statement under `statementId`. A statement typed with its closing ";"
// is explained without it: EXPLAIN PLAN takes one statement, not a script.
std::string explainPlanSql(const std::string& statementId, const std::string& sql);
// The plan rows of `statementId` as a tree (LEVEL - 1, OPERATION, … OPTIMIZER); the template
// itself (the placeholder kept) when `statementId` is empty.
std::string planQuerySql(const std::string& statementId = {});
// The figures of the statement the own session ran last.
std::string costQuerySql();

// OPERATION shown below its parent: two blanks for every level.
std::string indentedOperation(const std::string& operation, long level);

// "yyyymmddhhmmss".
std::string timeStamp(const std::tm& now);

// Gives the window its plan (Ctrl+P) and cost (Ctrl+O) items; `clock` gives the time the
// statement identifier and the sheet names are made from.
void installPlanAndCost(frmSql& window, std::function<std::tm()> clock);

}  // namespace tabrix
