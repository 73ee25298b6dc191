#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <deque>
#include <map>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "app/command_help.h"
#include "app/command_line_ui.h"
#include "app/command_options.h"
#include "frontend/command_registry.h"
#include "app/demo.h"
#include "app/format_sql_command.h"
#include "app/login_command.h"
#include "app/make_data_options.h"
#include "app/menu_printer.h"
#include "frontend/resource_folder.h"
#include "app/result_printer.h"
#include "frontend/user_data_folder.h"
#include "frontend/workbook_file.h"
#include "dialects/dialect.h"
#include "host/command_table.h"
#include "host/connect.h"
#include "host/failure_watch.h"
#include "platform/file_lock.h"
#include "platform/host_error.h"
#include "platform/ini_settings_store.h"
#include "platform/sheet_limits.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/spreadsheet.h"
#include "relations/relation_commands.h"
#include "sheets/sql_text.h"

namespace tabrix {

namespace {

struct GlobalOptions {
  std::string workbook;
  std::string sheet;
  std::string sheets;
  std::string range;
  std::string connect;
  std::string dbType;
  std::string answers;
  std::string dataDir;
  bool yes = false;
  bool no = false;
  bool quiet = false;
  bool dryRun = false;
  bool noWait = false;
  std::optional<uint64_t> seed;
  std::map<std::string, std::string> values;  // the command's own options
  std::vector<std::string> positional;
};

// A usage error found after parsing (a sheet or range that does not exist).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) parts.push_back(part);
  return parts;
}

// "A1:D9" or "B3" as a rectangle; nullopt when it is not a cell reference.
std::optional<CellRect> parseArea(const std::string& text, int32_t maxRows, int32_t maxColumns) {
  auto parseCell = [&](const std::string& ref) -> std::optional<std::pair<int32_t, int32_t>> {
    size_t i = 0;
    int64_t column = 0;
    while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
      column = column * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
      if (column > maxColumns) return std::nullopt;
      ++i;
    }
    if (i == 0 || i == ref.size()) return std::nullopt;
    int64_t row = 0;
    for (; i < ref.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(ref[i]))) return std::nullopt;
      row = row * 10 + (ref[i] - '0');
      if (row > maxRows) return std::nullopt;
    }
    if (row < 1) return std::nullopt;
    return std::make_pair(static_cast<int32_t>(row), static_cast<int32_t>(column));
  };
  std::string cleaned;
  for (char c : text)
    if (c != '$' && c != ' ') cleaned += c;
  size_t colon = cleaned.find(':');
  auto first = parseCell(cleaned.substr(0, colon));
  auto last = colon == std::string::npos ? first : parseCell(cleaned.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  int32_t r1 = std::min(first->first, last->first), r2 = std::max(first->first, last->first);
  int32_t c1 = std::min(first->second, last->second), c2 = std::max(first->second, last->second);
  return CellRect{r1, c1, r2 - r1 + 1, c2 - c1 + 1};
}

TerminalOptions terminalOptions(const GlobalOptions& g) {
  TerminalOptions t;
  t.quiet = g.quiet;
  if (g.yes) t.policy = TerminalOptions::Policy::AlwaysYes;
  if (g.no) t.policy = TerminalOptions::Policy::AlwaysNo;
  if (!g.answers.empty()) {
    t.policy = TerminalOptions::Policy::Scripted;
    for (const auto& a : splitList(g.answers)) {
      if (a == "y" || a == "Y") t.scriptedAnswers.push_back(true);
      else if (a == "n" || a == "N") t.scriptedAnswers.push_back(false);
      else throw UsageError("--answers には y か n をカンマ区切りで指定してください：" + a);
    }
  }
  return t;
}

CommandArguments commandArguments(const GlobalOptions& g, const std::string& command) {
  CommandArguments arguments;
  arguments.command = command;
  arguments.dryRun = g.dryRun;
  arguments.values = g.values;
  arguments.positional = g.positional;
  return arguments;
}

// A connection named on the command line is checked before anything runs: a login that cannot
// mean anything would otherwise be tried, fail, and leave the command to go on without one.
void checkConnectionOptions(const GlobalOptions& g) {
  if (!g.connect.empty() && g.dbType.empty())
    throw UsageError("--connect には --db-type も指定してください（oracle, db2, mysql, sybase, postgresql, "
                     "sqlserver, sqlite）。");
  if (!g.dbType.empty() && !dbTypeFromName(g.dbType))
    throw UsageError("DBタイプ「" + g.dbType + "」はありません（oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite）。");
}

// The mapping workbook is named, its four column numbers are numbers, and the target sheets are
// either all of them or the ones named.
void checkLogicalNameOptions(const GlobalOptions& g) {
  auto mapping = g.values.find("mapping");
  if (mapping == g.values.end() || mapping->second.empty())
    throw UsageError("コマンド「get-logical-names」には --mapping で日英対照ファイルを指定してください"
                     "（例：--mapping 英日対照サンプル.xlsx）。");
  if (g.values.count("all-sheets") && !g.sheets.empty())
    throw UsageError("--all-sheets と --sheets は同時に指定できません。");
  if (auto columns = g.values.find("columns"); columns != g.values.end()) {
    const std::vector<std::string> numbers = splitList(columns->second);
    bool ok = numbers.size() == 4;
    for (const std::string& number : numbers)
      ok = ok && number.size() <= 3 && parseNumber(number).value_or(0) > 0;
    if (!ok)
      throw UsageError("--columns にはテーブル名、テーブル論理名、カラム名、カラム論理名の列番号を 4 つ、カンマ区切りで"
                       "指定してください（例：--columns 1,2,3,4）：" + columns->second);
  }
}

// The workbook, one block of cells, and grid rows that name columns of it with known types and
// inputs those types take.
void checkMakeDataOptions(const GlobalOptions& g) {
  if (g.workbook.empty())
    throw UsageError("コマンド「make-data」には -w でブックを指定してください（例：-w book.xlsx -s 顧客 -r B2:F2）。");
  if (g.range.empty())
    throw UsageError("コマンド「make-data」には -r で対象の列の範囲を指定してください（例：-r B2:F2）。");
  if (g.range.find(',') != std::string::npos) throw UsageError("連続のエリアを選択してください。-r には範囲を1つ指定してください。");
  auto area = parseArea(g.range, sheet_limits::kMaxRows, sheet_limits::kMaxColumns);
  if (auto format = g.values.find("format"); format != g.values.end() && format->second != "text" && format->second != "keep")
    throw UsageError("--format には text（文字列）か keep（今のまま）を指定してください：" + format->second);
  CommandArguments arguments;
  arguments.values = g.values;
  std::vector<MakeDataColumnOption> columns;
  try {
    columns = makeDataColumns(arguments);
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  for (const MakeDataColumnOption& column : columns)
    if (area && (column.column < area->firstColumn || column.column > area->lastColumn()))
      throw UsageError("列 " + column.letters + " は -r の範囲（" + g.range + "）の外です。");
  if (columns.empty() && !g.values.count("guess"))
    throw UsageError("--column、--grid または --guess で列のタイプを指定してください（例：--column \"B=氏名\"）。"
                     "タイプの一覧は tabrix make-data --types で表示します。");
}

// The options a command cannot run with, found before it logs in or asks anything.
void checkCommandOptions(const CommandInfo& info, const GlobalOptions& g) {
  if (info.cliName == "make-data") checkMakeDataOptions(g);
  // A selection kept in the workbook from an earlier run is no choice of this one: the rows a
  // command adds or deletes are always named on its command line.
  if ((info.cliName == "delete-selected-rows" || info.cliName == "add-selected-rows") && g.range.empty())
    throw UsageError("コマンド「" + std::string(info.cliName) + "」には -r で行の範囲を指定してください（例：-r A9:A11）。");
  if (info.cliName == "get-logical-names") checkLogicalNameOptions(g);
  auto where = g.values.find("where");
  if (info.cliName == "get-data-by-condition" && where != g.values.end() && !conditionHasKeyword(where->second))
    throw UsageError("キーワード「WHERE/ORDER BY」が漏れています。--where は WHERE か ORDER BY で始めてください"
                     "（例：--where \"WHERE ID > 5\"）。");
  if (info.cliName == "sql" && g.values.count("plan") && g.values.count("cost"))
    throw UsageError("--plan と --cost は同時に指定できません。");
  // The plan and the figures are laid out on a sheet (the plan's operations indented by level).
  if (info.cliName == "sql" && g.workbook.empty() && (g.values.count("plan") || g.values.count("cost")))
    throw UsageError("--plan と --cost の結果はブックのシートに出力します。-w でブックを指定してください。");
  if (info.cliName == "sql" && g.dryRun && (g.values.count("plan") || g.values.count("cost")))
    throw UsageError("--plan と --cost は --dry-run と一緒には使えません（どちらもDBで文を実行します）。");
  if (info.cliName == "sql-history" && g.values.count("show") && g.values.count("delete"))
    throw UsageError("--show と --delete は同時に指定できません。");
  for (const char* rows : {"show", "delete"}) {
    auto given = g.values.find(rows);
    if (info.cliName == "sql-history" && given != g.values.end() &&
        !parseRowRange(given->second, std::numeric_limits<int>::max()))
      throw UsageError("--" + std::string(rows) + " には一覧の番号を指定してください（例：--" + rows +
                       (std::string(rows) == "show" ? " 1）。" : " 2-4）。"));
  }
  if (info.cliName == "sql-history" && g.values.count("show") && g.values.at("show").find('-') != std::string::npos)
    throw UsageError("--show には番号を一つ指定してください（例：--show 1）。");
  // Rows are deleted only by a condition someone wrote: without one the statement would be
  // incomplete at best.
  if (info.cliName == "delete-by-condition" && (where == g.values.end() || withoutLeadingWhere(where->second).empty()))
    throw UsageError("コマンド「delete-by-condition」には --where で削除する行の条件を指定してください"
                     "（例：--where \"ID > 5\"）。");
}

// Makes the sheet, the selected sheets and the selection of the options current.
void applySelection(Workbook& workbook, const GlobalOptions& g, Application& app) {
  if (!g.sheet.empty()) {
    Worksheet* sheet = workbook.findSheet(g.sheet);
    if (!sheet) throw UsageError("シート「" + g.sheet + "」はブックにありません。");
    sheet->activate();
  }
  if (!g.sheets.empty()) {
    std::vector<Worksheet*> chosen;
    for (const auto& name : splitList(g.sheets)) {
      Worksheet* sheet = workbook.findSheet(name);
      if (!sheet) throw UsageError("シート「" + name + "」はブックにありません。");
      chosen.push_back(sheet);
    }
    workbook.setSelectedSheets(chosen);
  }
  if (!g.range.empty()) {
    std::vector<CellRect> areas;
    for (const auto& part : splitList(g.range)) {
      auto area = parseArea(part, app.maxRows(), app.maxColumns());
      if (!area) throw UsageError("範囲「" + part + "」は正しいセル範囲ではありません（例：A8:D20,F8:F9）。");
      areas.push_back(*area);
    }
    workbook.activeSheet().setSelection(areas);
  }
}

void addGlobalOptions(CLI::App& app, GlobalOptions& g) {
  app.add_option("-w,--workbook", g.workbook, "作業するブック（.xlsx）。無ければ作成し、変更したら保存 / the workbook (.xlsx)");
  app.add_option("-s,--sheet", g.sheet, "アクティブなシート / the active sheet");
  app.add_option("--sheets", g.sheets, "選択するシート（A,B,…） / the selected sheets");
  app.add_option("-r,--range", g.range, "アクティブシートの選択範囲（A1:D9[,F1:F9]） / the selection");
  app.add_option("--connect", g.connect, "接続文字列 / a connection string");
  app.add_option("--db-type", g.dbType,
                 "DBの種類：oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite / the database type");
  auto* yes = app.add_flag("--yes", g.yes, "全ての質問に「はい」「OK」で答える / answer yes to every question");
  app.add_flag("--no", g.no, "全ての質問に「いいえ」「キャンセル」で答える / answer no to every question")->excludes(yes);
  app.add_option("--answers", g.answers, "質問への答えを順に（y,n,…） / the answers in order");
  app.add_option("--data-dir", g.dataDir, "ユーザデータフォルダ / the user data folder");
  app.add_option("--seed", g.seed, "乱数の種 / seed of the random source");
  app.add_flag("-q,--quiet", g.quiet, "進捗を表示しない / no progress line");
  app.add_flag("--dry-run", g.dryRun,
               "DBを変更する文を送らずに表示する / print the changing statements instead of sending them");
  app.add_flag("--no-wait", g.noWait,
               "ブックが別の tabrix の実行で使用中なら待たずに終える（終了コード 1） / "
               "do not wait for a workbook another run is using (exit 1)");
}

// What became of taking the workbook's lock.
struct WorkbookLock {
  std::optional<FileLock> lock;
  int exitCode = kExitDone;  // why it was not had, when it was not
};

// Takes the workbook's lock for the whole run, so two runs on one workbook never both read it and
// one's save replace the other's work: a run finding it in use waits (saying so once), or with
// --no-wait ends without doing anything.
WorkbookLock lockWorkbook(const GlobalOptions& g, std::ostream& err) {
  namespace fs = std::filesystem;
  const std::string lockPath = workbookLockPath(g.workbook);
  WorkbookLock result;
  try {
    result.lock = FileLock::take(lockPath, FileLock::Wait::Never);
  } catch (const std::runtime_error&) {
    // Where no lock file can be made no run can save either (a save writes beside the workbook),
    // so the workbook is only read and no work can be lost: the run goes on without the lock.
    std::string folder = fs::path(lockPath).parent_path().string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
      throw std::runtime_error("ブック「" + g.workbook + "」のフォルダ「" + folder + "」がありません。");
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) return result;
    throw;
  }
  if (result.lock) return result;
  if (g.noWait) {
    err << "ブック「" << g.workbook << "」は別の tabrix の実行が使用中です。"
        << "--no-wait のため、何もせずに終わります。\n";
    result.exitCode = kExitFailed;
    return result;
  }
  err << "ブック「" << g.workbook << "」は別の tabrix の実行が使用中です。終わるのを待っています（Ctrl+C で中止）…\n"
      << std::flush;
  result.lock = FileLock::take(lockPath, FileLock::Wait::UntilSignal);
  if (!result.lock) {
    err << "待つのを中止しました。ブック「" << g.workbook << "」には何もしていません。\n";
    result.exitCode = kExitStopped;
  }
  return result;
}

// One run of the add-in in our own host: connect, open the workbook, run, save, shut down.
class HostRun {
 public:
  HostRun(const GlobalOptions& g, std::ostream& out, std::ostream& err, const std::string& command = {})
      : errStream_(err),
        ui_(terminalOptions(g), err, out, commandArguments(g, command)),
        settings_(),
        application_("12.0"),
        resourceFolder_(findResourceFolder()),
        connections_(resourceFolder_) {
    context_.application = &application_;
    context_.ui = &ui_;
    context_.settings = &settings_;
    context_.connections = &connections_;
    context_.workbookFiles = &workbookFiles_;
    context_.resourceFolder = resourceFolder_;
    context_.session.userDataFolder = resolveUserDataFolder(g.dataDir);
    context_.options.dryRun = g.dryRun;
    context_.options.quiet = g.quiet;
    context_.options.seed = g.seed;
    if (g.seed) context_.random.seed(*g.seed);
    context_.options.connectString = g.connect;
    context_.options.dbTypeName = g.dbType;
    connect_ = std::make_unique<Connect>(context_);
    connect_->showLoginDialog = [this](Connect&) { login(); };
    registerAllCommands(*connect_);
    // `tabrix sql` takes its statements before anything else, so a file that is not there is
    // reported before any login.
    if (Connect::CommandHandler body = connect_->handlerOf("btnExecuteSql"))
      connect_->registerCommand("btnExecuteSql", [this, body](Connect& c) {
        ui_.takeStatements();
        body(c);
      });
    // `relation-sheet --list` reads the relation sheet and changes nothing.
    if (Connect::CommandHandler body = connect_->handlerOf("btnGetMakeDataSheet"))
      connect_->registerCommand("btnGetMakeDataSheet", [this, body](Connect& c) {
        if (ui_.arguments().has("list")) RelationCommands(c.context()).listRelations();
        else body(c);
      });
    connect_->OnConnection(application_, 1);
    connect_->OnStartupComplete();
  }

  ~HostRun() {
    try {
      if (Workbook* wb = application_.activeWorkbook()) {
        bool cancel = false;
        connect_->WorkbookBeforeClose(*wb, cancel);
      }
      connect_->OnBeginShutdown();
      connect_->OnDisconnection(0);
    } catch (...) {
    }
  }

  Connect& connect() { return *connect_; }
  Context& context() { return context_; }

  // The password asked on the terminal without echo.
  PasswordPrompt passwordPrompt() {
    return [this](const std::string& prompt) { return ui_.askText({prompt, "password", true}); };
  }

  // The login dialog of a command: the --connect string when given, else the last saved login.
  void login() {
    if (!context_.options.connectString.empty()) {
      LoginOptions options;
      options.connect = context_.options.connectString;
      if (!context_.options.dbTypeName.empty()) options.dbType = context_.options.dbTypeName;
      std::ostringstream ignored;
      runLoginCommand(context_, options, passwordPrompt(), ignored, errStream_);
    } else {
      loginFromSavedInputs(context_, passwordPrompt());
    }
    // The command that needed the login cannot do its work: it has failed, whatever it does next.
    if (!context_.session.currentSession) noteFailure(context_);
  }
  MemoryApplication& application() { return application_; }
  CommandLineUserInterface& ui() { return ui_; }

 private:
  Context context_;
  std::ostream& errStream_;
  CommandLineUserInterface ui_;
  IniSettingsStore settings_;
  MemoryApplication application_;
  std::string resourceFolder_;
  OdbcConnectionFactory connections_;
  FileWorkbooks workbookFiles_;
  std::unique_ptr<Connect> connect_;
};

// The output format of `tabrix sql`'s result sets; tsv unless --format names another.
ResultFormat sqlResultFormat(const GlobalOptions& g) {
  auto given = g.values.find("format");
  if (given == g.values.end()) return ResultFormat::Tsv;
  if (!g.workbook.empty())
    throw UsageError("--format は -w を指定しない時の形式です（-w を指定すると結果はブックの結果シートに出力します）。");
  if (auto format = resultFormatNamed(given->second)) return *format;
  throw UsageError("--format には tsv、csv、table のどれかを指定してください：" + given->second);
}

// "emp、dept": the workbook's sheets, for the line that says what a save wrote (the first ten of
// a larger workbook, and how many more).
std::string sheetNames(Workbook& workbook) {
  constexpr int32_t kNamed = 10;
  std::string names;
  for (int32_t i = 1; i <= std::min(workbook.sheetCount(), kNamed); ++i)
    names += (i > 1 ? "、" : "") + workbook.sheet(i).name();
  if (workbook.sheetCount() > kNamed) names += " ほか " + std::to_string(workbook.sheetCount() - kNamed) + " 枚";
  return visibleControls(names);
}

int runHostCommand(const CommandInfo& info, const GlobalOptions& g, std::ostream& out, std::ostream& err) {
  checkCommandOptions(info, g);
  const ResultFormat resultFormat = info.name == "btnExecuteSql" ? sqlResultFormat(g) : ResultFormat::Tsv;
  WorkbookLock workbookLock;
  if (!g.workbook.empty()) {
    workbookLock = lockWorkbook(g, err);
    if (workbookLock.exitCode != kExitDone) return workbookLock.exitCode;
  }
  HostRun run(g, out, err, std::string(info.name));
  // Free SQL's rows go to standard output unless a workbook is given for its result sheets; every
  // command says what its statements and loads did.
  const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO) == 1;
  ResultPrinter results(resultFormat, info.name == "btnExecuteSql" && g.workbook.empty(), terminal, out, run.ui(),
                        [&run] { run.ui().hideProgress(); });
  run.context().resultOutput = &results;
  Connect& connect = run.connect();
  if (!connect.isAvailable(info.name)) {
    err << "コマンド「" << info.summaryJa << "」（" << info.cliName << "）はまだ使用できません。"
        << "このバージョンの Tabrix には含まれていません。\n";
    return kExitFailed;
  }
  Workbook* workbook = nullptr;
  if (!g.workbook.empty()) {
    workbook = &openWorkbookFile(run.application(), g.workbook);
  } else {
    workbook = &run.application().addWorkbook();
  }
  workbook->setSaved(true);
  run.application().setActiveWorkbook(*workbook);
  applySelection(*workbook, g, run.application());
  connect.WorkbookActivate(*workbook);
  run.ui().nameErrorsAfter(std::string(info.cliName), [&application = run.application()] {
    Workbook* active = application.activeWorkbook();
    return active && active->sheetCount() > 0 ? active->activeSheet().name() : std::string();
  });

  run.context().session.committedBeforeEnd = false;
  CommandOutcome outcome = connect.runCommand(info.name);

  if (!g.workbook.empty() && !workbook->saved()) {
    // A command that did not finish leaves the file as it was: a load cut short or a sheet half
    // made would otherwise be saved as if complete (and a later replace would delete the rows it
    // lacks). What it committed to the database before ending is kept with its marks.
    if (outcome == CommandOutcome::Done || run.context().session.committedBeforeEnd) {
      saveWorkbookFile(*workbook, g.workbook, run.ui());
      workbook->setSaved(true);
      err << "ブック「" << g.workbook << "」を保存しました（シート：" << sheetNames(*workbook) << "）。\n";
    } else if (outcome != CommandOutcome::Declined) {
      err << (outcome == CommandOutcome::Stopped ? "中止したため" : "最後まで実行できなかったため")
          << "、ブック「" << g.workbook << "」は保存していません（ファイルは実行前のままです）。\n";
    }
  }
  switch (outcome) {
    case CommandOutcome::Done: return kExitDone;
    case CommandOutcome::Failed: return run.ui().inputsRefused() ? kExitUsage : kExitFailed;
    case CommandOutcome::Stopped: return kExitStopped;
    case CommandOutcome::Declined:
      err << "キャンセルしたため、何も変更していません。\n";
      return kExitStopped;
    case CommandOutcome::Unavailable: return kExitFailed;
  }
  return kExitFailed;
}

int runMenu(const GlobalOptions& g, std::ostream& out, std::ostream& err) {
  HostRun run(g, out, err);
  printCommandSets(run.application().commandBars(), out);
  return kExitDone;
}

// The word standing where the command belongs when it names none; nullopt when there is no such
// word (the command line is wrong otherwise).
std::optional<std::string> unknownCommand(CLI::App& app, int argc, char** argv) {
  // The global options that take a value, so their values are not taken for the command.
  static constexpr std::string_view kWithValue[] = {"-w", "--workbook", "-s", "--sheet", "--sheets", "-r", "--range",
                                                    "--connect", "--db-type", "--answers", "--data-dir", "--seed"};
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.starts_with("-")) {
      if (std::find(std::begin(kWithValue), std::end(kWithValue), word) != std::end(kWithValue)) ++i;
      continue;
    }
    auto named = app.get_subcommands([&](CLI::App* sub) { return sub->check_name(std::string(word)); });
    if (named.empty()) return std::string(word);
    return std::nullopt;
  }
  return std::nullopt;
}

// Says what is wrong with a command line that could not be parsed.
int wrongUsage(CLI::App& app, const CLI::ParseError& error, int argc, char** argv, std::ostream& err) {
  if (auto unknown = unknownCommand(app, argc, argv)) {
    err << "不明なコマンド：" << visibleControls(*unknown) << " / unknown command " << visibleControls(*unknown) << "\n"
        << "「tabrix --help」でコマンドの一覧を表示します。\n";
  } else {
    err << "使い方が正しくありません / wrong usage: " << visibleControls(error.what()) << "\n"
        << "「tabrix --help」で使い方を表示します。\n";
  }
  return kExitUsage;
}

}  // namespace

int runCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Tabrix — スプレッドシートでデータベースのテーブルを編集するツール\n"
               "Tabrix — edit database tables in a spreadsheet workbook",
               "tabrix"};
  app.require_subcommand(1);
  app.set_help_all_flag("--help-all", "全てのコマンドの説明 / help for every command");
  app.set_version_flag("--version", "tabrix " TABRIX_VERSION, "バージョンを表示 / print the version");
  GlobalOptions g;
  addGlobalOptions(app, g);

  std::vector<std::pair<CLI::App*, const CommandInfo*>> tableCommands;
  for (const CommandInfo& info : commandTable()) {
    auto* sub = app.add_subcommand(std::string(info.cliName),
                                   std::string(info.summaryJa) + " / " + std::string(info.summaryEn));
    sub->alias(std::string(info.name));
    sub->fallthrough();
    tableCommands.emplace_back(sub, &info);
  }
  // The commands' own options; flags are collected after parsing.
  std::vector<std::pair<std::string, bool*>> givenFlags;
  std::deque<bool> flagStore;
  auto addCommandOptions = [&](CLI::App* sub, std::string_view cliName) {
    for (const CommandOption& option : commandOptions()) {
      if (option.command != cliName) continue;
      std::string name(option.name);
      if (name.empty()) {
        sub->add_option("text", g.positional, std::string(option.description));
      } else if (option.flag) {
        flagStore.push_back(false);
        sub->add_flag("--" + name, flagStore.back(), std::string(option.description));
        givenFlags.emplace_back(name, &flagStore.back());
      } else if (option.repeated) {
        sub->add_option_function<std::vector<std::string>>(
            "--" + name,
            [&g, name](const std::vector<std::string>& values) {
              std::string& joined = g.values[name];
              for (const std::string& v : values) joined += (joined.empty() ? "" : "\n") + v;
            },
            std::string(option.description));
      } else {
        sub->add_option_function<std::string>(
            "--" + name, [&g, name](const std::string& v) { g.values[name] = v; }, std::string(option.description));
      }
    }
  };
  for (auto& [sub, info] : tableCommands) addCommandOptions(sub, info->cliName);
  auto* menu = app.add_subcommand("menu", "メニューバー、ツールバー、セルメニューを表示 / print the three command sets");
  menu->fallthrough();
  LoginOptions loginOptions;
  std::string loginDelete;
  std::optional<int> loginUse;
  auto* login = app.add_subcommand("login", "DBにログインし、入力を保存 / log in to a database and save the login");
  login->fallthrough();
  auto addLoginInputs = [&](CLI::App* sub) {
    sub->add_option_function<std::string>("--method", [&](const std::string& v) { loginOptions.method = v; },
                                           "接続方法（例 6-1） / the connection method key");
    sub->add_option_function<std::string>("--server", [&](const std::string& v) { loginOptions.server = v; },
                                          "サーバ / the server");
    sub->add_option_function<std::string>("--port", [&](const std::string& v) { loginOptions.port = v; },
                                          "ポート / the port");
    sub->add_option_function<std::string>("--database", [&](const std::string& v) { loginOptions.database = v; },
                                          "データベース（データソース） / the database");
    sub->add_option_function<std::string>("--user", [&](const std::string& v) { loginOptions.user = v; },
                                          "ユーザ / the user id");
    sub->add_option_function<std::string>("--provider", [&](const std::string& v) { loginOptions.provider = v; },
                                          "プロバイダ・ドライバ / the provider or driver");
  };
  addLoginInputs(login);
  login->add_flag("--history", loginOptions.history, "保存したログインの一覧 / list the saved logins");
  login->add_option("--use", loginUse, "履歴のN行目でログイン / log in with saved login N");
  login->add_option("--delete", loginDelete, "履歴のN行目（N-Mで範囲）を削除 / delete saved logins N[-M]");
  for (auto& [sub, info] : tableCommands)
    if (info->name == "btnChangeDb") addLoginInputs(sub);

  auto* demo = app.add_subcommand("demo", "サンプルDBで一通りの作業を実演 / the main job on a sample database");
  demo->fallthrough();
  std::string formatFile;
  auto* formatSql = app.add_subcommand("format-sql", "SQLを読みやすく整形し、問題を表示 / lay out SQL for reading and check it");
  formatSql->add_option("FILE", formatFile, "SQLのファイル（無いか - なら標準入力） / the SQL file (standard input when none or -)");

  // Each command's help ends with the global options it uses and an example; login's also says
  // where its password comes from.
  for (CLI::App* sub : app.get_subcommands({})) {
    const CommandHelp* help = commandHelpOf(sub->get_name());
    if (!help) continue;
    std::string footer = commandHelpFooter(*help, [&app](const std::string& name) {
      const CLI::Option* option = app.get_option_no_throw(name);
      if (!option) return std::make_pair(name, std::string());
      std::string names = option->get_name(false, true);
      if (option->get_type_size() > 0) names += " " + option->get_type_name();
      return std::make_pair(names, option->get_description());
    });
    if (sub == login)
      footer += "\nパスワードはオプションでは渡しません。端末でエコーなしに入力するか、環境変数 " +
                std::string(kPasswordVariable) + " に設定します。 / The password is never an option: it is typed at "
                "the terminal without echo, or taken from " + std::string(kPasswordVariable) + ".\n";
    sub->footer(footer);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    return wrongUsage(app, e, argc, argv, err);
  }

  for (auto& [name, given] : givenFlags)
    if (*given) g.values[name] = "1";
  TerminalUserInterface::installInterruptHandler();

  try {
    checkConnectionOptions(g);
    if (menu->parsed()) return runMenu(g, out, err);
    bool changeDb = false;
    for (auto& [sub, info] : tableCommands) changeDb = changeDb || (sub->parsed() && info->name == "btnChangeDb");
    if (login->parsed() || (changeDb && (loginOptions.hasLoginInputs() || !g.connect.empty()))) {
      if (!g.connect.empty()) loginOptions.connect = g.connect;
      if (!g.dbType.empty()) loginOptions.dbType = g.dbType;
      if (loginUse) loginOptions.use = loginUse;
      if (!loginDelete.empty()) loginOptions.deleteRows = loginDelete;
      HostRun run(g, out, err);
      return runLoginCommand(run.context(), loginOptions, run.passwordPrompt(), out, err);
    }
    if (formatSql->parsed()) return runFormatSql(formatFile, std::cin, out, err);
    if (demo->parsed()) {
      HostRun run(g, out, err);
      return runDemo(run.connect(), out, err);
    }
    for (auto& [sub, info] : tableCommands) {
      if (!sub->parsed()) continue;
      if (info->cliName == "make-data" && g.values.count("types")) {
        printCreateTypes(out);
        return kExitDone;
      }
      return runHostCommand(*info, g, out, err);
    }
  } catch (const UsageError& e) {
    err << visibleControls(e.what()) << "\n";
    return kExitUsage;
  } catch (const QuestionUnanswered& e) {
    err << visibleControls(e.what()) << "\n";
    return kExitUsage;
  } catch (const CommandStopped&) {
    err << "中止しました。\n";
    return kExitStopped;
  } catch (const std::exception& e) {
    err << visibleControls(e.what()) << "\n";
    return kExitFailed;
  }
  return kExitUsage;
}

}  // namespace tabrix
