/*
 * Binds seven named commands to one SheetLoadCommands object, which holds the DataManager, the
 * DataLoader and the condition window's memory for all of them. Most commands follow the same
 * path: they check for a session and an active workbook, check the sheet's A1 table reference and
 * row-2 column names, build the query text through DataManager from the schema and table in A1,
 * run it on the current session and hand the recordset to DataLoader. The session's
 * loadCancelRequested flag is cleared when a run begins and checked after each sheet. Declines,
 * refusals and stops leave as exceptions for the caller to handle.
 */
#include "sheets/get_data_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/orv_common.h"
#include "host/session_rules.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"
#include "platform/text_encoding.h"
#include "sheets/data_loader.h"
#include "sheets/frm_select.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

constexpr const char* kTitle = "Tabrix";
constexpr const char* kNoRecordset = "レコードセットを取得できません。";

// The state the commands share for the add-in's life: one DataManager and loader, and what the
// condition window remembers between openings.
class SheetLoadCommands {
 public:
  // The type is read through a lambda, so DataManager sees whichever session is current at each
  // call. The initializers rely on the declaration order at the members: context_ is set before
  // dataManager_, and dataManager_ before loader_.
  explicit SheetLoadCommands(Connect& connect)
      : connect_(connect),
        context_(connect.context()),
        dataManager_(context_.session, [this] { return dbType(); }),
        loader_(context_, dataManager_) {}

  void btnGetData();
  void btnGetDataAllSheets();
  void btnGetDataSelectedSheets();
  void btnGetDataByComment();
  void btnGetDataByCommentAllSheets();
  void btnGetDataBySql();
  void btnGetAllSheetsSchemaBySheetName();

 private:
  enum class Scope { AllSheets, SelectedSheets };

  // With no current session the type is dct_none. session() below dereferences without a check, so
  // it may only be called after requireSession has succeeded.
  udDbConnType dbType() const {
    return context_.session.currentSession ? context_.session.currentSession->DbType() : dct_none;
  }
  DbSession& session() { return *context_.session.currentSession; }
  Workbook* activeWorkbook() { return context_.application->activeWorkbook(); }

  // A1 holds "schema.table"; Sqlite sheets hold the table alone.
  bool hasTableReference(Worksheet& sheet) {
    // For dialects without owners any A1 passes, the empty one included. With owners, "HR.EMP"
    // passes and "EMP" fails.
    return !dialectOf(dbType()).hasOwners || a1Text(sheet).find('.') != std::string::npos;
  }
  static std::string a1Text(const Worksheet& sheet) { return cellValueText(sheet, table_sheet::kReferenceRow, 1); }

  Answer ask(const std::string& text, MessageButtons buttons, MessageIcon icon, const std::string& title) {
    return context_.ui->showMessage({text, buttons, icon, title});
  }
  void inform(const std::string& text) { ask(text, MessageButtons::Ok, MessageIcon::Information, kTitle); }

  // Offers the table browser, where the user picks the table and its definition.
  void askSchemaQuestion(Worksheet& sheet);
  void showSchemaNotice(const std::string& firstLine);
  bool askNoConditionQuestion(Worksheet& sheet);

  // Without the column names of row 2 there is nothing to select: says so and ends the command
  // before anything is asked or sent.
  void requireColumnNames(Worksheet& sheet);
  // The rows of one sheet, with the A1 comment appended when asked; false when stopped.
  bool loadSheet(Worksheet& sheet, bool withComment, bool& stopFlag);
  // The same under the Stop and ESC requests; a stop clears the request and ends the command.
  void loadSheetOrStop(Worksheet& sheet, bool withComment) {
    // The session's flag is passed by reference, so the loader can see Stop or ESC while the rows
    // arrive. It is reset before the throw so that the next command does not begin already
    // stopped.
    loadSheet(sheet, withComment, context_.session.loadCancelRequested);
    if (!context_.session.loadCancelRequested) return;
    context_.session.loadCancelRequested = false;
    throw CommandStopped{};
  }
  // The same for one sheet of many: a failure first says which sheet failed, then is reported.
  void loadSheetNamingFailure(Worksheet& sheet, bool withComment) {
    // The three rethrown outcomes pass through unchanged. Only other failures get the message
    // naming the sheet before they propagate.
    try {
      loadSheetOrStop(sheet, withComment);
    } catch (const CommandStopped&) {
      throw;
    } catch (const CommandRefused&) {
      throw;
    } catch (const QuestionUnanswered&) {
      throw;
    } catch (...) {
      ask("シート「" + sheet.name() + "」のデータを取得できませんでした。", MessageButtons::Ok, MessageIcon::Error, kTitle);
      throw;
    }
  }
  void loadSheets(Scope scope);
  void loadSheetsByComment();
  void clearStatus() {
    context_.application->setStatusBar("");
    context_.ui->showProgress("");
  }

  Connect& connect_;
  Context& context_;
  DataManager dataManager_;
  DataLoader loader_;
  ConditionWindowMemory conditionMemory_;
  std::unique_ptr<frmSelect> conditionWindow_;
};

// Clears the status bar when the command ends, whichever way.
class StatusCleared {
 public:
  // The destructor runs while an exception unwinds, so it swallows anything the clear throws; a
  // second exception escaping there would terminate.
  explicit StatusCleared(std::function<void()> clear) : clear_(std::move(clear)) {}
  ~StatusCleared() {
    try {
      clear_();
    } catch (...) {
    }
  }
  StatusCleared(const StatusCleared&) = delete;
  StatusCleared& operator=(const StatusCleared&) = delete;

 private:
  std::function<void()> clear_;
};

void SheetLoadCommands::askSchemaQuestion(Worksheet& sheet) {
  // A1 is selected so the user sees which cell the question means. A Cancel throws
  // CommandDeclined; an OK runs the table browser only if that command is available.
  sheet.setSelection({CellRect{1, 1, 1, 1}});
  const std::string text = std::string("１番目のセルにスキーマ(Schema)が指定されていません。テーブル定義を取得しますか。") +
                           kCrLf + context_.session.connectionSummary;
  if (ask(text, MessageButtons::OkCancel, MessageIcon::None, "") != Answer::Ok) throw CommandDeclined{};
  if (connect_.isAvailable("btnSelectTable")) connect_.runCommand("btnSelectTable");
}

void SheetLoadCommands::showSchemaNotice(const std::string& firstLine) {
  const std::string text = firstLine + kCrLf + "テーブル選択をして、テーブル定義を取得してください。" + kCrLf +
                           "SQLで検索した場合は、シートの一番目のセル内容(Schema.TableName)は正しいかどうかをご確認ください。" +
                           kCrLf + context_.session.connectionSummary;
  ask(text, MessageButtons::Ok, MessageIcon::Information, "");
}

bool SheetLoadCommands::askNoConditionQuestion(Worksheet& sheet) {
  // A comment with text is the condition, so nothing is asked. A missing comment and an empty one
  // get differently worded hints, and the method returns true only for Yes.
  const auto note = sheet.comment(table_sheet::kReferenceRow, 1);
  if (note && !note->text.empty()) return true;
  const std::string hint = note ? "条件追加したい場合は、セル(1,1)に下記のように条件を書いてください。"
                                : "※条件追加したい場合は、セル(1,1)に下記のように条件を書いてください。";
  const std::string text = "シート:" + sheet.name() + " " + "の一番目のセルにWHERE条件が入っていないです。" + kCrLf +
                           "条件なしでデータ取得しますか。" + kCrLf + kCrLf + hint + kCrLf + "例：WHERE XXXX=1233";
  return ask(text, MessageButtons::YesNo, MessageIcon::Question, kTitle) == Answer::Yes;
}

void SheetLoadCommands::requireColumnNames(Worksheet& sheet) {
  // An end column of 0 means row 2 holds no column names. The sheet is activated so the message
  // points at it.
  if (getEndColumn(sheet) > 0) return;
  sheet.activate();
  ask("シート「" + sheet.name() + "」の2行目にカラム名がありません。" + kCrLf +
          "テーブル選択でテーブル定義を取得してから、データを取得してください。",
      MessageButtons::Ok, MessageIcon::Exclamation, kTitle);
  throw CommandRefused{};
}

bool SheetLoadCommands::loadSheet(Worksheet& sheet, bool withComment, bool& stopFlag) {
  requireColumnNames(sheet);
  const std::string a1 = a1Text(sheet);
  // When asked, the raw comment text follows the generated query after a blank, for example the
  // query, then " WHERE DEPT=10".
  std::string sql = dataManager_.getDataSql(sheet, getSchemaName(a1, dbType()), getTableName(a1));
  if (withComment) {
    if (const auto note = sheet.comment(table_sheet::kReferenceRow, 1)) sql += " " + note->text;
  }
  std::unique_ptr<Recordset> rst = session().GetRecordset(sql);
  // Both checks are needed: a non-zero error code or a null recordset each end the load. The sheet
  // is activated first, so the reported error points at it.
  if (session().ErrorCode() != 0 || !rst) {
    // The trap of the command reports it, with the session's own error where there is one.
    sheet.activate();
    throw host_errors::applicationDefined(kNoRecordset);
  }
  // The loader reads from the open recordset, so it is closed only after the rows are in.
  loader_.setTableData(&sheet, rst.get(), stopFlag, false);
  rst->close();
  return true;
}

void SheetLoadCommands::btnGetData() {
  // There is no StatusCleared here. A missing reference ends the command after the schema
  // question, and no rows are loaded.
  if (!connect_.requireSession()) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  Worksheet& sheet = book->activeSheet();
  if (!hasTableReference(sheet)) {
    askSchemaQuestion(sheet);
    return;
  }
  context_.session.loadCancelRequested = false;
  loadSheetOrStop(sheet, false);
  inform("データを取得しました。");
}

void SheetLoadCommands::loadSheets(Scope scope) {
  if (!connect_.requireSession()) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  // The guard is created after the early returns, so only a run that actually began clears the
  // status bar and progress line.
  StatusCleared status([this] { clearStatus(); });
  context_.session.loadCancelRequested = false;
  std::vector<Worksheet*> sheets;
  if (scope == Scope::SelectedSheets) {
    sheets = book->selectedSheets();
  } else {
    // Sheets are numbered from 1 to sheetCount.
    for (int32_t i = 1; i <= book->sheetCount(); ++i) sheets.push_back(&book->sheet(i));
  }
  for (Worksheet* sheet : sheets) {
    // Each sheet is activated before it is judged, so the user sees which sheet is being worked
    // on.
    sheet->activate();
    // Query results, lists and notes may share the workbook with the table sheets.
    if (!isOrdinarySheetName(sheet->name()) || !hasTableLayout(*sheet)) continue;
    // The first table sheet without a reference ends the whole command with a notice. Sheets
    // loaded before it keep their rows.
    if (!hasTableReference(*sheet)) {
      if (scope == Scope::SelectedSheets) {
        sheet->setSelection({CellRect{1, 1, 1, 1}});
        showSchemaNotice("１番目のセルにスキーマ(Schema)が指定されていません。");
      } else {
        showSchemaNotice("スキーマ(Schema)が指定されていません。");
      }
      return;
    }
    // A failure names the sheet before it propagates, and it ends the loop; later sheets are not
    // loaded.
    loadSheetNamingFailure(*sheet, false);
  }
  inform(scope == Scope::SelectedSheets ? "選択されたシートのデータを取得しました。" : "全シートデータを取得しました。");
}

void SheetLoadCommands::btnGetDataAllSheets() { loadSheets(Scope::AllSheets); }
void SheetLoadCommands::btnGetDataSelectedSheets() { loadSheets(Scope::SelectedSheets); }

void SheetLoadCommands::btnGetDataByComment() {
  if (!connect_.requireSession()) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  StatusCleared status([this] { clearStatus(); });
  context_.session.loadCancelRequested = false;
  Worksheet& sheet = book->activeSheet();
  // The order matters. Column names are required only when A1 has text. The condition question
  // comes before the reference check, so a No ends the command even on a sheet whose reference is
  // wrong. For example, A1 "EMP" on a dialect with owners passes the column check, is asked the
  // question, then gets the notice.
  if (!a1Text(sheet).empty()) requireColumnNames(sheet);
  if (!a1Text(sheet).empty() && !askNoConditionQuestion(sheet)) throw CommandDeclined{};
  // An empty A1 names no table: the notice tells where the table reference belongs.
  if (a1Text(sheet).empty() || !hasTableReference(sheet)) {
    showSchemaNotice("スキーマ(Schema)が指定されていません。");
    sheet.activate();
    return;
  }
  loadSheetOrStop(sheet, true);
  inform("コメント（一番目セルのコメント）で現在のシートのデータを取得しました。");
}

void SheetLoadCommands::btnGetDataByCommentAllSheets() {
  if (!connect_.requireSession()) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  StatusCleared status([this] { clearStatus(); });
  context_.session.loadCancelRequested = false;
  // Hidden sheets are included here. Each table sheet is asked its question before its reference
  // is checked, and a No on any sheet ends the command with the earlier sheets already loaded.
  for (int32_t i = 1; i <= book->sheetCount(); ++i) {
    Worksheet& sheet = book->sheet(i);
    sheet.activate();
    if (!isOrdinarySheetName(sheet.name()) || !hasTableLayout(sheet)) continue;
    if (!askNoConditionQuestion(sheet)) throw CommandDeclined{};
    if (!hasTableReference(sheet)) {
      showSchemaNotice("スキーマ(Schema)が指定されていません。");
      sheet.activate();
      return;
    }
    loadSheetNamingFailure(sheet, true);
  }
  inform("コメント（一番目セルのコメント）で全シートのデータを取得しました。");
}

void SheetLoadCommands::btnGetDataBySql() {
  if (!connect_.requireSession(true)) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  Worksheet& sheet = book->activeSheet();
  const std::string a1 = a1Text(sheet);
  // A Sqlite sheet names its table without a schema, so it needs no full stop.
  if (a1.empty() || !hasTableReference(sheet) || isEmpty(sheet.value(table_sheet::kNameRow, 1))) {
    askSchemaQuestion(sheet);
    return;
  }
  // A window still loaded is unloaded before it is replaced, so only one condition window is open
  // at a time. conditionMemory_ outlives each window and carries the last condition into the next
  // one.
  if (conditionWindow_ && conditionWindow_->Loaded) conditionWindow_->Form_Unload();
  conditionWindow_ = std::make_unique<frmSelect>(context_, conditionMemory_);
  connect_.showOwnedWindow(*conditionWindow_);
  context_.ui->showDialog(*conditionWindow_);
}

void SheetLoadCommands::btnGetAllSheetsSchemaBySheetName() {
  if (!connect_.requireSession(true)) return;
  Workbook* book = activeWorkbook();
  if (!book) return;
  // The user id in section DB serves as the owner of every sheet's table. A missing value is an
  // error only for dialects with owners.
  const std::string iniPath = context_.session.userDataFolder + "/orv.ini";
  const Dialect& dialect = dialectOf(dbType());
  std::string owner;
  // Sqlite tables have no owner, so its logins need not have saved a user id.
  if (!getIniString(iniPath, "DB", "userId", owner) && dialect.hasOwners) {
    ask(context_.session.userDataFolder + "/orv.iniを読み込めません。", MessageButtons::Ok, MessageIcon::Error, kTitle);
    return;
  }
  StatusCleared status([this] { clearStatus(); });
  // A cancelled or empty answer declines the command. The chosen schema is kept on the session and
  // replaces the saved user id as the owner.
  if (dialect.choosesSchemaForSheetNames) {
    // These databases keep tables under a schema the login's user need not own: the user names it.
    const std::optional<std::string> schema = context_.ui->askText({"スキーマ選択", "schema", false});
    if (!schema || schema->empty()) throw CommandDeclined{};
    context_.session.chosenSchema = *schema;
    owner = *schema;
  }
  for (int32_t i = 1; i <= book->sheetCount(); ++i) {
    Worksheet& sheet = book->sheet(i);
    // Each visible, ordinary sheet's name is taken as its table name. For example, sheet "EMP"
    // with owner "HR" asks for the columns of HR's EMP. The table layout is not required, since
    // this command writes the definition.
    if (!sheet.visible() || !isOrdinarySheetName(sheet.name())) continue;
    sheet.activate();
    CatalogueNames names;
    names.schema = owner;
    names.table = sheet.name();
    names.viewFamily = sqlServerViewFamily("TABLE");  // only SQL Server's column query has the placeholder
    const std::string sql = dataManager_.fillQuery(dataManager_.GET_ALL_COLUMNS_SQL(), names);
    std::unique_ptr<Recordset> rst = session().GetRecordset(sql);
    // A failure ends the command at this sheet. Sheets already done keep the definitions written
    // to them.
    if (session().ErrorCode() != 0 || !rst) throw host_errors::applicationDefined(kNoRecordset);
    // A PRAGMA for a table that does not exist answers with no fields at all.
    if (!dialect.columnsByPragma || rst->fieldCount() > 0)
      loader_.setTableMetaData(sheet, rst.get(), owner, sheet.name());
    rst->close();
  }
  inform("テーブル定義を取得しました。");
}

}  // namespace

void registerSheetLoadCommands(Connect& connect) {
  // The handlers share one object through the shared_ptr that each registered lambda holds. It
  // lives as long as any registration does, so all seven commands use the same DataManager, loader
  // and condition memory.
  auto commands = std::make_shared<SheetLoadCommands>(connect);
  const std::pair<const char*, void (SheetLoadCommands::*)()> handlers[] = {
      {"btnGetData", &SheetLoadCommands::btnGetData},
      {"btnGetDataAllSheets", &SheetLoadCommands::btnGetDataAllSheets},
      {"btnGetDataSelectedSheets", &SheetLoadCommands::btnGetDataSelectedSheets},
      {"btnGetDataByComment", &SheetLoadCommands::btnGetDataByComment},
      {"btnGetDataByCommentAllSheets", &SheetLoadCommands::btnGetDataByCommentAllSheets},
      {"btnGetDataBySql", &SheetLoadCommands::btnGetDataBySql},
      {"btnGetAllSheetsSchemaBySheetName", &SheetLoadCommands::btnGetAllSheetsSchemaBySheetName},
  };
  for (const auto& [name, handler] : handlers)
    connect.registerCommand(name, [commands, handler = handler](Connect&) { ((*commands).*handler)(); });
}

}  // namespace tabrix
