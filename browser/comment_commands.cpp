#include "browser/comment_commands.h"

#include <memory>
#include <optional>
#include <string>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/mysql_column_definition.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/failure_watch.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "sheets/statement_target.h"

namespace tabrix {

namespace {

constexpr const char* kTitle = "Tabrix";

enum class CommentList { Tables, Columns };

void inform(Context& context, const std::string& text, const std::string& title) {
  context.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Information, title});
}

// The database type the statements are built for: the session's, or with --dry-run and
// --db-type the one given, so the statements can be previewed without a connection.
std::optional<udDbConnType> targetType(Connect& connect) {
  Context& context = connect.context();
  if (context.options.dryRun && !context.options.dbTypeName.empty()) {
    auto type = dbTypeFromName(context.options.dbTypeName);
    if (!type) throw host_errors::invalidArgument("DBの種類が正しくありません：" + context.options.dbTypeName);
    // Without a login nothing has read the reserved words the statements quote.
    if (!context.session.currentSession)
      context.session.reservedWords =
          reservedWordsWithoutLogin(*type, context.session.userDataFolder, context.resourceFolder);
    return type;
  }
  if (!connect.requireSession(true)) return std::nullopt;
  return context.session.currentSession->DbType();
}

// Refuses a sheet that is not the list the command works on; true when it may go on.
bool checkListSheet(Context& context, Worksheet& sheet, CommentList list) {
  const std::string a1 = cellValueText(sheet, 1, 1);
  if (list == CommentList::Tables) {
    if (!a1.empty()) return true;
    inform(context,
           std::string("1番目のセルにスキーマ(Schema)が指定されていません。") + kCrLf + "テーブル一覧を取得してください。",
           "");
  } else {
    if (a1.empty() || utf8Length(a1) == 1 || a1.find('.') == std::string::npos) {
      inform(context,
             std::string("1番目のセルにスキーマ(Schema)またはテーブル名が指定されていません。") + kCrLf +
                 "カラム一覧を取得してください。",
             "");
    } else if (sheet.usedRange().lastRow() <= 2) {
      inform(context, "選択されたカラムは存在しません。カラム一覧を取得してください。", "");
    } else {
      return true;
    }
  }
  sheet.setSelection({CellRect{1, 1, 1, 1}});
  return false;
}

std::string questionText(Context& context, CommentList list) {
  if (list == CommentList::Tables)
    return std::string("選択された行のテーブルコメントを変更しますか？") + kCrLf + context.session.connectionSummary;
  // MySQL's statement restates the column, but from the server's own definition, so only the
  // comment changes there too and there is nothing more to warn about.
  return std::string("選択された行の論理名(カラムコメント)を変更しますか？") + kCrLf + context.session.connectionSummary;
}

// MySQL restates a column to change its comment.
bool needsCreateTable(CommentList list, udDbConnType type) {
  return list == CommentList::Columns && dialectOf(type).commentStatements == CommentStatements::AlterTable;
}

// The table's definition as the server states it now, read once the user has confirmed. Empty
// where the statements need no such text.
std::string currentCreateTable(Context& context, CommentList list, udDbConnType type, const std::string& reference) {
  if (!needsCreateTable(list, type)) return {};
  DbSession& session = *context.session.currentSession;
  std::unique_ptr<Recordset> rs = session.GetRecordset("SHOW CREATE TABLE " + mysqlTableReference(reference), "0");
  std::string text;
  if (rs && !rs->eof() && rs->fieldCount() >= 2) {
    if (const auto* value = std::get_if<std::string>(&rs->value(1))) text = *value;
  }
  if (rs) rs->close();
  if (text.empty()) {
    std::string error = session.ErrorText();
    session.InitError();
    inform(context,
           "テーブル「" + reference + "」の定義を取得できないため、コメントを変更できません。" +
               (error.empty() ? "" : std::string(kCrLf) + "エラー内容：" + error),
           "");
    throw CommandRefused{};
  }
  return text;
}

// Asks what to do after a failed statement. The statements are not in a transaction (the
// databases commit comment changes at once), so the rows sent before stay changed either way:
// Yes passes over the failing row and goes on with the rest, No ends the command here.
bool ignoreFailure(Context& context, int32_t row, const std::string& errorText) {
  const std::string text = std::string("コメントを変更する時に、エラーが発生しました。") + kCrLf + "エラー発生行数：" +
                           std::to_string(row) + kCrLf + kCrLf + "エラー内容：" + errorText + kCrLf +
                           "エラーを無視してコミットしますか。" + kCrLf + context.session.connectionSummary;
  // The statement failed whatever the answer: the command ends failed.
  noteFailure(context);
  return context.ui->showMessage({text, MessageButtons::YesNo, MessageIcon::Question, kTitle}) == Answer::Yes;
}

void modifyComments(Connect& connect, CommentList list) {
  Context& context = connect.context();
  const std::optional<udDbConnType> type = targetType(connect);
  if (!type) return;
  Workbook* workbook = context.application->activeWorkbook();
  if (!workbook) return;
  Worksheet& sheet = workbook->activeSheet();
  try {
    // Checked before any question, so nothing is confirmed that would not be sent.
    const Dialect& dialect = dialectOf(*type);
    if (dialect.commentStatements == CommentStatements::None) {
      inform(context, std::string(dialect.displayName) + "はこの機能使えません。", "");
      throw CommandRefused{};
    }
    if (!checkListSheet(context, sheet, list)) return;
    const bool dryRun = context.options.dryRun;
    // A dry run changes nothing, so there is nothing to confirm.
    if (!dryRun) {
      Message ask{questionText(context, list), MessageButtons::OkCancel, MessageIcon::Question, "DB変更確認"};
      if (context.ui->showMessage(ask) != Answer::Ok) throw CommandDeclined{};
    }

    DataManager dataManager(context.session, *type);
    PrintingTarget preview(*context.ui);
    const std::string reference = cellValueText(sheet, 1, 1);
    // A preview for a database type given on the command line reads from the server only when a
    // connection was given as well; without one the statements are built from the sheet alone.
    bool connected = !(dryRun && !context.options.dbTypeName.empty());
    if (!connected && !context.options.connectString.empty() && needsCreateTable(list, *type)) {
      if (!connect.requireSession(true)) return;
      connected = true;
    }
    const std::string createTable = connected ? currentCreateTable(context, list, *type, reference) : std::string();
    for (const CellRect& area : sheet.selection()) {
      for (int32_t row = area.firstRow; row <= area.lastRow(); ++row) {
        const std::string name = cellValueText(sheet, row, 1);
        if (name.empty() && cellValueText(sheet, row, 2).empty()) break;
        if (row <= 2) continue;
        std::string sql;
        try {
          sql = list == CommentList::Tables
                    ? dataManager.getChangeTableCommentSql(sheet, row, reference, name)
                    : dataManager.getChangeColumnCommentSql(sheet, row, reference, name, createTable);
        } catch (const HostError& error) {
          // A column the table no longer has: asked about like a statement the server refused.
          if (dryRun || createTable.empty()) throw;
          if (!ignoreFailure(context, row, error.description())) return;
          continue;
        }
        if (dryRun) {
          preview.execute(sql);
          continue;
        }
        DbSession& session = *context.session.currentSession;
        if (session.ExecuteSql(sql) == 0) continue;
        const std::string errorText = session.ErrorText();
        session.InitError();
        if (!ignoreFailure(context, row, errorText)) return;
      }
    }
    if (dryRun) return;
    inform(context,
           list == CommentList::Tables ? "選択された行のコメントを変更しました。"
                                       : "選択された行の論理名(カラムコメント)を変更しました。",
           kTitle);
  } catch (...) {
    sheet.activate();
    throw;
  }
}

}  // namespace

void btnModifyAllTablesDefine(Connect& connect) { modifyComments(connect, CommentList::Tables); }
void btnModifyAllColumnsDefine(Connect& connect) { modifyComments(connect, CommentList::Columns); }

}  // namespace tabrix
