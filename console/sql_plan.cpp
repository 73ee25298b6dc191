#include "console/sql_plan.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "console/frm_sql.h"
#include "db/sql_log.h"
#include "dialects/data_manager.h"
#include "dialects/sql_literals.h"
#include "host/context.h"
#include "host/db_session.h"
#include "host/error_trap.h"
#include "host/result_output.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"
#include "sheets/data_loader.h"

namespace tabrix {

namespace {

constexpr const char* kPlanOperation = "実行計画";
constexpr const char* kCostOperation = "SQL実行";
constexpr const char* kNotOracle = "Oracle以外は実行計画を取得できません。";
constexpr const char* kNoSql = "SQL文を入力してください。";
constexpr const char* kPlanSheet = "実行計画";
constexpr const char* kCostSheet = "実行コスト";
constexpr const char* kPlaceholder = ":STATEMENT_ID";

constexpr const char* kPlanLabels[] = {"階層", "操作", "アクセスタイプ", "オブジェクト所有者", "オブジェクト", "コスト"};
constexpr const char* kCostLabels[] = {"SQL_ID",     "SQL",      "CPU時間 (秒)", "経過時間 (秒)",
                                       "ディスク読み込み数", "バッファ読み込み数", "実行回数", "処理データ件数"};

void inform(Context& context, const std::string& text) {
  context.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
}

bool isOracle(const Context& context) {
  return context.session.currentSession && context.session.currentSession->DbType() == dct_oracle;
}

// The failure the database recorded for the last statement, as the error report shows it.
[[noreturn]] void throwDatabaseError(const DbSession& session, const std::string& fallback) {
  if (session.ErrorCode() != 0) throw HostError(session.ErrorCode(), session.ErrorText(), "Database");
  throw HostError(-1, fallback, "Database");
}

// The level of a plan row as the loader wrote it: a number, or its text.
long planLevel(const CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return static_cast<long>(*number);
  if (const auto* text = std::get_if<std::string>(&value)) {
    char* end = nullptr;
    const long level = std::strtol(text->c_str(), &end, 10);
    return end && *end == '\0' ? level : 0;
  }
  return 0;
}

std::string trimmedStatement(const std::string& sql) {
  std::string text = sql;
  const size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return {};
  text.resize(last + 1);
  if (text.back() == ';') text.pop_back();
  return text;
}

// Writes the record set onto `sheet` as a result sheet, its row 3 labelled; gives the rows written.
template <size_t N>
int32_t fillResultSheet(Context& context, Worksheet& sheet, Recordset& rst, const std::string& query,
                        const char* const (&labels)[N]) {
  DataManager dataManager(context.session, [&context] {
    return context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
  });
  DataLoader loader(context, dataManager);
  loader.setSqlResultHeader(sheet, rst, sheet.name(), query);
  const int32_t rows = loader.setTableData(&sheet, &rst, context.session.loadCancelRequested, true);
  rst.close();
  for (size_t column = 0; column < N; ++column)
    sheet.setValue(3, static_cast<int32_t>(column + 1), CellValue(std::string(labels[column])));
  return rows;
}

// `name`, or, when the workbook has a sheet of that name (two runs in one second), `name` and
// "_2", "_3"…
std::string freeSheetName(Workbook& workbook, const std::string& name) {
  std::string free = name;
  for (int n = 2; workbook.findSheet(free); ++n) free = name + "_" + std::to_string(n);
  return free;
}

// Fills a sheet the run added; a sheet it could not fill is not left behind.
template <size_t N>
int32_t fillAddedSheet(Context& context, Workbook& workbook, Worksheet& sheet, Recordset& rst, const std::string& query,
                       const char* const (&labels)[N]) {
  try {
    return fillResultSheet(context, sheet, rst, query, labels);
  } catch (...) {
    try {
      workbook.deleteSheet(sheet);
    } catch (...) {
    }
    throw;
  }
}

void runPlan(frmSql& window, const std::function<std::tm()>& clock) {
  Context& context = const_cast<Context&>(window.context());
  context.session.loadCancelRequested = false;
  if (trimmedStatement(window.rtSql.Text).empty()) return inform(context, kNoSql);
  if (!isOracle(context)) return inform(context, kNotOracle);
  trapErrors(context, kPlanOperation, [&] {
    Workbook* workbook = window.workbook();
    if (!workbook) throw host_errors::objectNotSet();
    DbSession& session = *context.session.currentSession;
    const std::string id = planStatementId(context.random, clock());
    // A statement the database cannot explain is reported, not shown as an empty plan.
    if (session.ExecuteSql(explainPlanSql(id, window.rtSql.Text), "0") != 0)
      throwDatabaseError(session, "EXPLAIN PLAN を実行できませんでした。");
    std::unique_ptr<Recordset> rst = session.GetRecordset(planQuerySql(id), "0");
    if (session.ErrorCode() != 0 || !rst) throwDatabaseError(session, "実行計画を取得できませんでした。");

    const std::string name =
        workbook->findSheet(kPlanSheet) ? freeSheetName(*workbook, kPlanSheet + timeStamp(clock())) : kPlanSheet;
    Worksheet& sheet = workbook->addSheet(nullptr, name);
    const int32_t rows = fillAddedSheet(context, *workbook, sheet, *rst, planQuerySql(), kPlanLabels);
    for (int32_t row = 8; row <= sheet.usedRange().lastRow(); ++row) {
      sheet.setValue(row, 2, CellValue(indentedOperation(sheet.text(row, 2), planLevel(sheet.value(row, 1)))));
    }
    if (context.resultOutput) context.resultOutput->resultSheet(sheet.name(), rows, false);
    window.Form_Unload();
    inform(context, "SQLの実行計画を取得しました。");
  });
}

void runCost(frmSql& window, const std::function<std::tm()>& clock) {
  Context& context = const_cast<Context&>(window.context());
  context.session.loadCancelRequested = false;
  if (!isOracle(context)) return inform(context, kNotOracle);
  if (trimmedStatement(window.rtSql.Text).empty()) return inform(context, kNoSql);
  trapErrors(context, kCostOperation, [&] {
    Workbook* workbook = window.workbook();
    if (!workbook) throw host_errors::objectNotSet();
    DbSession& session = *context.session.currentSession;
    // The user's statement runs as typed and is logged as every statement of the window is; a
    // failure is the user's to see, not a stale set of figures.
    if (session.ExecuteSql(trimmedStatement(window.rtSql.Text)) != 0)
      throwDatabaseError(session, "SQLを実行できませんでした。");
    std::unique_ptr<Recordset> rst = session.GetRecordset(costQuerySql(), "0");
    if (session.ErrorCode() != 0 || !rst) throwDatabaseError(session, "SQL実行コストを取得できませんでした。");

    Worksheet* reused = workbook->findSheet(kCostSheet);
    Worksheet& sheet =
        reused ? *reused : workbook->addSheet(nullptr, freeSheetName(*workbook, kCostSheet + timeStamp(clock())));
    const int32_t rows = reused ? fillResultSheet(context, sheet, *rst, costQuerySql(), kCostLabels)
                                : fillAddedSheet(context, *workbook, sheet, *rst, costQuerySql(), kCostLabels);
    if (context.resultOutput) context.resultOutput->resultSheet(sheet.name(), rows, reused != nullptr);
    window.Form_Unload();
    inform(context, "SQL実行コストを取得しました。");
  });
}

}  // namespace

std::string timeStamp(const std::tm& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                now.tm_hour, now.tm_min, now.tm_sec);
  return text;
}

std::string planStatementId(RandomSource& random, const std::tm& now) {
  random.randomize();
  const float number = 100.0f * random.nextSingle() + 1.0f;
  char text[32];
  // Seven significant digits without trailing zeros: the text form of a single.
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(number));
  return "ORV" + timeStamp(now) + text;
}

std::string explainPlanSql(const std::string& statementId, const std::string& sql) {
  const std::string withId = replaceAll("EXPLAIN PLAN SET STATEMENT_ID = ':STATEMENT_ID' INTO PLAN_TABLE FOR :SQL",
                                        kPlaceholder, statementId);
  return replaceAll(withId, ":SQL", trimmedStatement(sql));
}

std::string planQuerySql(const std::string& statementId) {
  const std::string query =
      "SELECT LEVEL - 1, OPERATION, OPTIONS, OBJECT_OWNER, OBJECT_NAME, COST, BYTES, OPTIMIZER "
      "FROM PLAN_TABLE START WITH ID = 0 AND STATEMENT_ID = ':STATEMENT_ID' "
      "CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = ':STATEMENT_ID' ORDER BY ID, PARENT_ID, POSITION ";
  return statementId.empty() ? query : replaceAll(query, kPlaceholder, statementId);
}

std::string costQuerySql() {
  // The own session is found by its SID: a client host name is no key (it is not unique, and a
  // Linux client does not report it as TERMINAL), and nothing of the user's goes into the text.
  return "SELECT * FROM ( "
         "SELECT SQL_ID, SQL_TEXT, CPU_TIME / 1000000 AS CPU_TIME, "
         "ELAPSED_TIME / 1000000 AS ELAPSED_TIME, TRUNC(DISK_READS/EXECUTIONS) "
         "AS DISK_READS, TRUNC(BUFFER_GETS/EXECUTIONS) AS BUFFER_GETS, EXECUTIONS, "
         " ROWS_PROCESSED ,LAST_LOAD_TIME FROM V$SQL "
         "WHERE ADDRESS IN  (SELECT PREV_SQL_ADDR FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV','SID')) "
         "AND EXECUTIONS>0 ) A ";
}

std::string indentedOperation(const std::string& operation, long level) {
  constexpr long kMostPerHalf = 206;
  const long half = level < 0 ? 0 : level > kMostPerHalf ? kMostPerHalf : level;
  return std::string(static_cast<size_t>(2 * half), ' ') + operation;
}

void installPlanAndCost(frmSql& window, std::function<std::tm()> clock) {
  if (!clock) clock = localTimeNow;
  window.sqlPlanHandler = [clock](frmSql& w) { runPlan(w, clock); };
  window.costHandler = [clock](frmSql& w) { runCost(w, clock); };
}

}  // namespace tabrix
