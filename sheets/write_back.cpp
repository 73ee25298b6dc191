/*
 * Writes a table sheet's data rows back to its table, for one sheet or several, through a
 * StatementTarget: the session's connection, or a printing target for a dry run. Each command
 * first checks the sheet, namely its table reference, rows below a gap and cells that cannot be
 * written. It then asks for confirmation and works inside a TransactionScope, polling for ESC on
 * each row. A refused statement leads to a question about committing or rolling back the rows
 * before it. runWriteBack picks the target and DataManager for each registered command.
 */
#include "sheets/write_back.h"

#include <algorithm>
#include <optional>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/value_rules.h"
#include "host/cancellation.h"
#include "host/result_output.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/orv_common.h"
#include "host/session_rules.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"
#include "platform/text_encoding.h"
#include "sheets/cut_cells.h"
#include "sheets/insert_batches.h"
#include "sheets/statement_target.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

constexpr int32_t kFirstDataRow = table_sheet::kFirstDataRow;
constexpr int32_t kLastEndColumn = 4;  // columns A to D decide where the data ends
// The progress line is refreshed every 200 rows, while host events are processed on every row.
constexpr int32_t kProgressEvery = 200;

constexpr const char* kNoSchema = "1番目のセルにスキーマ(Schema)が指定されていません。";
constexpr const char* kNoSchemaAllSheets = "スキーマ(Schema)が指定されていません。";
constexpr const char* kAddedCount = "データをDBに追加しました。件数：";

// Covers rows firstRow to lastRow inclusive over columns 1 to endColumn: rows 8 to 12 across 5
// columns is a rect of 5 rows by 5 columns. A sheet without columns or an inverted range is left
// alone.
void clearFill(Worksheet& sheet, int32_t firstRow, int32_t lastRow, int32_t endColumn, int colourIndex) {
  if (endColumn < 1 || lastRow < firstRow) return;
  sheet.setInteriorColorIndex(CellRect{firstRow, 1, lastRow - firstRow + 1, endColumn}, colourIndex);
}

// The progress line goes away however the command ends.
struct ProgressLine {
  UserInterface& ui;
  ~ProgressLine() { ui.showProgress(""); }
};

}  // namespace

// A row ends the data only when columns A to D all show empty text; text further right does not
// keep it in the data.
bool isEndOfData(const Worksheet& sheet, int32_t row) {
  for (int32_t c = 1; c <= kLastEndColumn; ++c)
    if (!sheet.text(row, c).empty()) return false;
  return true;
}

// Writing stops at the first empty row from row 8. The rows with data below that row, and the
// row itself; no rows when the data is one block.
struct RowsBelowGap {
  int32_t gapRow = 0;
  int32_t count = 0;
};
// `gap`: the first empty row when the caller knows it already.
RowsBelowGap rowsBelowGap(const Worksheet& sheet, std::optional<int32_t> gap = std::nullopt) {
  // Only rows up to the used range's last row are scanned. When the data runs to that row, the gap
  // is lastRow + 1 and the count stays 0.
  const int32_t lastRow = sheet.usedRange().lastRow();
  if (!gap) {
    gap = kFirstDataRow;
    while (*gap <= lastRow && !isEndOfData(sheet, *gap)) ++*gap;
  }
  RowsBelowGap below{*gap, 0};
  // Every non-empty row below the gap is counted, even across further gaps: rows 8 to 10 filled,
  // 11 empty, and 13 and 15 filled give gapRow 11 and count 2.
  for (int32_t r = below.gapRow + 1; r <= lastRow; ++r)
    if (!isEndOfData(sheet, r)) ++below.count;
  return below;
}

std::vector<int32_t> selectedDataRows(const Worksheet& sheet) {
  std::vector<int32_t> rows;
  for (const CellRect& area : sheet.selection()) {
    // Each selected area is clipped to start at row 8 and cut at its first empty row; areas are
    // taken in selection order.
    for (int32_t r = std::max(area.firstRow, kFirstDataRow); r <= area.lastRow(); ++r) {
      if (isEndOfData(sheet, r)) break;
      rows.push_back(r);
    }
  }
  return rows;
}

namespace {

// The rows a whole-sheet write works on: from row 8 to the first empty row.
std::vector<int32_t> sheetDataRows(const Worksheet& sheet) {
  std::vector<int32_t> rows;
  const int32_t lastRow = sheet.usedRange().lastRow();
  // Uses the same stop rule as rowsBelowGap: the first row whose columns A to D are empty ends the
  // list.
  for (int32_t r = kFirstDataRow; r <= lastRow && !isEndOfData(sheet, r); ++r) rows.push_back(r);
  return rows;
}

// The rows of a question, runs of neighbours joined: "行 9〜11、14".
std::string rowsText(const std::vector<int32_t>& rows) {
  std::string text = "行 ";
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    if (i > 0) text += "、";
    text += std::to_string(rows[i]);
    if (j > i) text += "〜" + std::to_string(rows[j]);
    i = j + 1;
  }
  return text;
}

// The question of a command on the selected rows, naming them.
std::string selectedRowsQuestion(const std::vector<int32_t>& rows, const char* action) {
  // With no rows the question names none, as when the selection lies wholly above row 8.
  if (rows.empty()) return std::string("選択されたデータを") + action;
  return "選択されたデータ（" + rowsText(rows) + "）を" + action;
}

}  // namespace

struct WriteBack::SheetTexts {
  const char* notice;         // first line of the table reference notice
  std::string confirmation;   // first part of the confirmation
  const char* done;           // final message
  const char* doneIgnored;    // final message after a failure passed over; null: the same as done
};

WriteBack::WriteBack(Context& context, DataManager& dataManager, StatementTarget& target)
    : context_(context), dataManager_(dataManager), target_(target) {}

bool WriteBack::tableReferenceMissing(Worksheet& sheet, const char* firstLine) {
  // Nothing is shown when A1 already holds a dotted reference or the dialect has no owners;
  // otherwise the sheet is shown with A1 selected beside the notice.
  if (sheet.text(1, 1).find('.') != std::string::npos || !dialectOf(dataManager_.DbType()).hasOwners) return false;
  sheet.activate();
  sheet.setSelection({CellRect{1, 1, 1, 1}});
  context_.ui->showMessage({std::string(firstLine) + kCrLf + "テーブル選択をして、テーブル定義を取得してください。",
                            MessageButtons::Ok, MessageIcon::Information, ""});
  return true;
}

bool WriteBack::confirm(const std::string& firstLine, const std::string& title, bool withSummary) {
  // A dry run never asks, since its statements are only printed.
  if (target_.previewOnly()) return true;
  std::string text = firstLine;
  if (withSummary) text += kCrLf + context_.session.connectionSummary;
  return context_.ui->showMessage({text, MessageButtons::OkCancel, MessageIcon::Question, title}) == Answer::Ok;
}

bool WriteBack::askAfterFailure(int32_t row, bool commitQuestion) {
  // Without a connection nothing sent can be committed or rolled back, so the failure is raised as
  // an error instead of a question.
  if (!target_.connected())
    throw host_errors::applicationDefined(target_.errorText());
  std::string text = std::string("データを登録する時に、エラーが発生しました。") + kCrLf + "エラー発生行数：" +
                     std::to_string(row) + kCrLf + kCrLf + "エラー内容：" + target_.errorText() + kCrLf +
                     (commitQuestion ? "エラーを無視してコミットしますか。" : "エラーを無視して続きますか。") + kCrLf +
                     context_.session.connectionSummary;
  // Yes means the failure is passed over: the rows before it are committed on one sheet, or the
  // next sheet is taken when several are written.
  return context_.ui->showMessage({text, MessageButtons::YesNo, MessageIcon::Error, "Tabrix"}) == Answer::Yes;
}

void WriteBack::finalMessage(const std::string& text, bool ownTitle) {
  // A dry run ends without a message, because the printed statements are its result.
  if (target_.previewOnly()) return;
  // With ownTitle the box is an information box titled Tabrix; otherwise it is a plain box with no
  // icon and an empty title.
  if (ownTitle)
    context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  else
    context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::None, ""});
}

void WriteBack::pollStop(Worksheet& sheet, int32_t row, int64_t done, int64_t total) {
  context_.ui->processEvents();
  // done counts the rows before this one, so the line appears at the first row and then at every
  // 200th.
  if (done % kProgressEvery == 0)
    context_.ui->showProgress(sheet.name() + "：" + std::to_string(row) + "行目を書き込んでいます " +
                              rowProgressText(done, total) + "（ESCで中断）");
  // Ending here leaves the open transaction to be rolled back: a stopped write-back keeps
  // nothing of the sheet in work.
  if (escCheck(*context_.ui, context_.session.loadCancelRequested)) throw CommandStopped{};
}

bool WriteBack::sendsBatches() const {
  if (target_.previewOnly()) return false;  // a dry run shows each row's own statement
  return dialectOf(dataManager_.DbType()).multiRowInsert;
}

// Returns the row after the last row sent (8 plus the row count) on success, or the refused row
// with failed set. When rows 8 to 12 all succeed it returns 13, and r − 8 gives 5 rows.
int32_t WriteBack::insertRows(Worksheet& sheet, const std::string& schema, const std::string& table, bool& failed) {
  failed = false;
  // The header rows do not change during the write-back: the column list is built once.
  const std::string head = dataManager_.getInsertColumnList(sheet, schema, table);
  const InsertRowValues values(dataManager_, sheet);
  const std::vector<int32_t> rows = sheetDataRows(sheet);
  auto stopAt = [&failed](int32_t row) {
    failed = true;
    return row;
  };
  if (sendsBatches()) {
    // The batches are built from the same column list and each row's tuple. A non-zero result from
    // send is the row whose batch was refused.
    InsertBatches batches(target_, head, [&values](int32_t r, std::string& out) { values.appendTuple(r, out); });
    const int32_t refused = batches.send(rows, [&](size_t i, int32_t r) {
      pollStop(sheet, r, static_cast<int64_t>(i), static_cast<int64_t>(rows.size()));
    });
    if (refused) return stopAt(refused);
  } else {
    std::string statement;
    for (size_t i = 0; i < rows.size(); ++i) {
      const int32_t r = rows[i];
      pollStop(sheet, r, static_cast<int64_t>(i), static_cast<int64_t>(rows.size()));
      // Each row becomes a statement of its own, rebuilt from the column list, its tuple and a
      // closing ';' in one reused string.
      statement = head + " VALUES ";
      values.appendTuple(r, statement);
      statement += ';';
      if (!target_.execute(statement)) return stopAt(r);
    }
  }
  return kFirstDataRow + static_cast<int32_t>(rows.size());
}

long WriteBack::rowsChanged(std::vector<int32_t>& unmatched, int32_t row) const {
  const long changed = target_.lastAffected();
  // A database that does not say (and a dry run) is taken at its word: the row's statement was
  // taken.
  if (changed < 0) return 1;
  // A count of zero means the statement matched no row. That row is listed for the final message
  // and counted as nothing.
  if (changed == 0) unmatched.push_back(row);
  return changed;
}

std::string WriteBack::unmatchedRowsNote(const std::vector<int32_t>& unmatched, const char* what) {
  // Empty when every row changed something, so the final message gets no extra line.
  if (unmatched.empty()) return {};
  return std::string(kCrLf) + rowsText(unmatched) + "：" + what;
}

// ---- one sheet ----

void WriteBack::endAfterFailure(TransactionScope& transaction, int32_t row) {
  // Either answer closes the transaction first, and the command then ends by throwing
  // CommandStopped.
  if (askAfterFailure(row, true)) {
    transaction.commit();
    // The rows before the failure are in the database now, and the sheet marks them so.
    context_.session.committedBeforeEnd = true;
  } else {
    transaction.rollback();
  }
  // Thrown even after a commit, so the steps that follow a command's loop, namely its commit, its
  // colouring and its message, are skipped.
  throw CommandStopped{};
}

std::optional<WriteBack::TableSheet> WriteBack::activeTableSheet() {
  Workbook* workbook = context_.application->activeWorkbook();
  // Without an active workbook the command does nothing and shows no message.
  if (!workbook) return std::nullopt;
  Worksheet& sheet = workbook->activeSheet();
  if (tableReferenceMissing(sheet, kNoSchema)) return std::nullopt;
  const std::string a1 = sheet.text(1, 1);
  // Schema and table both come from A1, which tableReferenceMissing has just checked.
  return TableSheet{&sheet, getSchemaName(a1, dataManager_.DbType()), getTableName(a1)};
}

void WriteBack::btnAddData() {
  auto found = activeTableSheet();
  if (!found) return;
  Worksheet& sheet = *found->sheet;
  const std::string& schema = found->schema;
  const std::string& table = found->table;
  // All checks come before the question and before any transaction, so a refused cell ends the
  // command with the database untouched.
  refuseUnwritableCells(sheet, sheetDataRows(sheet));
  if (!confirm("データを追加しますか？")) throw CommandDeclined{};

  // Declared before the transaction scope, so on any throw the transaction is rolled back first
  // and the progress line is cleared after it.
  ProgressLine progress{*context_.ui};
  TransactionScope transaction(target_);
  bool failed = false;
  int32_t r = insertRows(sheet, schema, table, failed);
  if (failed) {
    endAfterFailure(transaction, r);
  }
  transaction.commit();
  // Clears the fill from row 8 through r, the empty row that ended the data; rows below the gap
  // keep their colour.
  if (!target_.previewOnly()) clearFill(sheet, kFirstDataRow, r, getEndColumn(sheet), colour_index::kNone);
  // r − 8 rows were added, since insertRows returned the first row after them.
  std::string done = kAddedCount + std::to_string(r - kFirstDataRow);
  // Adding stops at the first empty row, as it always has; the rows it left are said.
  if (const RowsBelowGap below = rowsBelowGap(sheet, r); below.count > 0)
    done += std::string(kCrLf) + "※" + std::to_string(below.gapRow) + "行目が空行のため、その下の " +
            std::to_string(below.count) + " 行は登録していません。";
  finalMessage(done, false);
}

void WriteBack::btnAddSelectData() {
  auto found = activeTableSheet();
  if (!found) return;
  Worksheet& sheet = *found->sheet;
  const std::string& schema = found->schema;
  const std::string& table = found->table;
  const std::vector<int32_t> rows = selectedDataRows(sheet);
  refuseUnwritableCells(sheet, rows);
  if (!confirm(selectedRowsQuestion(rows, "追加しますか？"))) throw CommandDeclined{};

  // Measured once before the loop; each row's fill is cleared across these columns as soon as its
  // insert counts.
  const int32_t endColumn = getEndColumn(sheet);
  const std::string head = dataManager_.getInsertColumnList(sheet, schema, table);
  ProgressLine progress{*context_.ui};
  TransactionScope transaction(target_);
  long count = 0;
  std::vector<int32_t> unmatched;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t r = rows[i];
    pollStop(sheet, r, static_cast<int64_t>(i), static_cast<int64_t>(rows.size()));
    if (!target_.execute(head + dataManager_.getInsertValuesSql(sheet, r))) {
      endAfterFailure(transaction, r);
    }
    const long added = rowsChanged(unmatched, r);
    // Only rows the database counted as added lose their fill, so an unmatched row keeps its
    // colour.
    if (added > 0 && !target_.previewOnly()) clearFill(sheet, r, r, endColumn, colour_index::kNone);
    count += added;
  }
  transaction.commit();
  finalMessage(kAddedCount + std::to_string(count) + unmatchedRowsNote(unmatched, "DBに追加されませんでした。"), false);
}

void WriteBack::refuseUnwritableCells(Worksheet& sheet, const std::vector<int32_t>& rows) {
  const udDbConnType type = dataManager_.DbType();
  // Some dialects insert the cell's value rather than its shown text, and the check reads
  // whichever the insert will read.
  const bool readsCellValue = dialectOf(type).insertReadsCellValue;
  struct Column {
    int32_t index;
    std::string typeText;
  };
  std::vector<Column> columns;
  // Columns run until the first empty name cell in row 2, and only those that takesPartInInsert
  // accepts are checked.
  for (int32_t c = 1;; ++c) {
    const std::string nameCell = sheet.text(table_sheet::kNameRow, c);
    if (nameCell.empty()) break;
    std::string typeText = sheet.text(table_sheet::kTypeRow, c);
    if (takesPartInInsert(type, nameCell, typeText)) columns.push_back({c, std::move(typeText)});
  }
  std::vector<std::string> numbers;
  std::vector<std::string> cut;
  for (int32_t r : rows) {
    for (const Column& column : columns) {
      const std::string text = readsCellValue ? cellValueText(sheet, r, column.index) : sheet.text(r, column.index);
      // Each cell is reported once: a number that cannot be written is not also checked for being
      // cut.
      if (isUnwritableNumber(type, column.typeText, text))
        numbers.push_back(cellName(r, column.index));
      else if (holdsCutValue(sheet, r, column.index, text))
        cut.push_back(cellName(r, column.index));
    }
  }
  if (numbers.empty() && cut.empty()) return;
  std::string text = "シート「" + sheet.name() + "」に、このままではDBに書き込めないセルがあります。DBは変更していません。";
  if (!numbers.empty())
    text += std::string(kCrLf) + "・数値として書き込めない値（無限大・非数、または範囲を超える数）：" + cellNameList(numbers);
  if (!cut.empty())
    text += std::string(kCrLf) + "・DBの値が長すぎて先頭部分だけを表示しているセル（書き込むと残りが失われます）：" +
            cellNameList(cut) + kCrLf + "  値を書き換えたセルは書き込めます。";
  sheet.activate();
  context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
  // Thrown after the message and before any confirmation, so nothing has been sent.
  throw CommandRefused{};
}

void WriteBack::refuseReplaceOverGap(Worksheet& sheet) {
  // Searches from row 8 for the gap itself.
  const RowsBelowGap below = rowsBelowGap(sheet);
  if (below.count == 0) return;
  // Replacing deletes every row of the table first: rows the writing would not reach would be
  // lost from the database.
  context_.ui->showMessage({"シート「" + sheet.name() + "」の" + std::to_string(below.gapRow) +
                                "行目が空行のため、その下の " + std::to_string(below.count) +
                                " 行は登録されず、DBから消えてしまいます。" + kCrLf +
                                "空行を削除してから入れ換えてください。DBは変更していません。",
                            MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
  throw CommandRefused{};
}

void WriteBack::btnReplaceData() {
  auto found = activeTableSheet();
  if (!found) return;
  Worksheet& sheet = *found->sheet;
  const std::string& schema = found->schema;
  const std::string& table = found->table;
  // The gap check comes first, so a sheet with rows below a gap is refused before its cells are
  // read.
  refuseReplaceOverGap(sheet);
  refuseUnwritableCells(sheet, sheetDataRows(sheet));
  if (!confirm("データを入れ換えますか？")) throw CommandDeclined{};

  ProgressLine progress{*context_.ui};
  TransactionScope transaction(target_);
  // A refused DELETE would leave the old rows beside the new ones: it is answered like a
  // refused INSERT, naming row 1, where the table reference stands.
  if (!target_.execute(dataManager_.getDeleteAllDataSql(schema, table))) {
    endAfterFailure(transaction, 1);
  }
  bool failed = false;
  int32_t r = insertRows(sheet, schema, table, failed);
  if (failed) {
    endAfterFailure(transaction, r);
  }
  transaction.commit();
  // r − 8 counts the rows inserted after the DELETE.
  finalMessage("該当シートのデータをDBに登録しました。登録件数：" + std::to_string(r - kFirstDataRow));
}

void WriteBack::btnDeleteSelectData() {
  auto found = activeTableSheet();
  if (!found) return;
  Worksheet& sheet = *found->sheet;
  const std::string& schema = found->schema;
  const std::string& table = found->table;
  const int32_t endColumn = getEndColumn(sheet);
  const bool keyed = dataManager_.isPkExist(sheet);
  // Without a primary key the user is warned before the usual question; a dry run skips the
  // warning. keyed is passed on to each row's DELETE.
  if (!keyed && !target_.previewOnly()) {
    std::string text = std::string("選択されたテーブルは主キーがありません。削除を続きますか。") + kCrLf +
                       "※主キーのない場合は、間違って選択されたデータ以外のデータを削除する可能性があります。" + kCrLf +
                       "事前にテーブルをバックアップしてください。";
    if (context_.ui->showMessage({text, MessageButtons::OkCancel, MessageIcon::Question, "Tabrix"}) != Answer::Ok)
      throw CommandDeclined{};
  }
  const std::vector<int32_t> rows = selectedDataRows(sheet);
  // Asked under the Tabrix title, unlike the add commands' confirmation.
  if (!confirm(selectedRowsQuestion(rows, "削除しますか。"), "Tabrix")) throw CommandDeclined{};

  ProgressLine progress{*context_.ui};
  TransactionScope transaction(target_);
  long count = 0;
  std::vector<int32_t> unmatched;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t r = rows[i];
    pollStop(sheet, r, static_cast<int64_t>(i), static_cast<int64_t>(rows.size()));
    if (!target_.execute(dataManager_.getDeleteDataSql(sheet, r, schema, table, keyed))) {
      endAfterFailure(transaction, r);
    }
    // Counted and greyed as the database deleted: a row it did not find is named, not greyed.
    const long deleted = rowsChanged(unmatched, r);
    // Deleted rows are greyed, not cleared, and only when the database counted them.
    if (deleted > 0 && !target_.previewOnly()) clearFill(sheet, r, r, endColumn, colour_index::kGrey);
    count += deleted;
  }
  transaction.commit();
  finalMessage("データを削除しました。件数：" + std::to_string(count) +
               unmatchedRowsNote(unmatched, "該当する行がありませんでした。"));
}

// ---- several sheets ----

void WriteBack::runOverSheets(const std::vector<Worksheet*>& sheets, SheetWork work, const SheetTexts& texts) {
  // Every sheet's reference is checked before any sheet is written, so one missing reference ends
  // the command after its notice with nothing sent.
  for (Worksheet* sheet : sheets)
    if (tableReferenceMissing(*sheet, texts.notice)) return;
  // Replacing refuses any sheet with rows below a gap; adding does not.
  if (work != SheetWork::Add)
    for (Worksheet* sheet : sheets) refuseReplaceOverGap(*sheet);
  for (Worksheet* sheet : sheets) refuseUnwritableCells(*sheet, sheetDataRows(*sheet));
  // One confirmation covers all the sheets.
  if (!confirm(texts.confirmation)) throw CommandDeclined{};

  ProgressLine progress{*context_.ui};
  bool ignored = false;
  std::string written;  // "「EMP」12 行、…" for the line that says what the command did
  int64_t writtenRows = 0;
  for (Worksheet* sheet : sheets) {
    try {
      const std::string a1 = sheet->text(1, 1);
      const std::string schema = getSchemaName(a1, dataManager_.DbType());
      const std::string table = getTableName(a1);
      sheet->activate();
      // A scope for each sheet means each sheet commits on its own, so a failure on a later sheet
      // leaves the earlier sheets in the database.
      TransactionScope transaction(target_);
      bool failed = false;
      // r starts at 1 so that a refused DELETE is reported on row 1, where the table reference
      // stands.
      int32_t r = 1;
      // A refused DELETE skips insertRows and reaches the failure question as a failure.
      if (work != SheetWork::Add && !target_.execute(dataManager_.getDeleteAllDataSql(schema, table)))
        failed = true;
      else
        r = insertRows(*sheet, schema, table, failed);
      if (failed) {
        // Asked before the rollback, which clears the error, so that errorText still holds the
        // database's message. The sheet's work is rolled back whatever the answer.
        bool goOn = askAfterFailure(r, false);
        transaction.rollback();
        if (!goOn) throw CommandStopped{};
        // ignored selects texts.doneIgnored for the final message when one is given.
        ignored = true;
        continue;
      }
      transaction.commit();
      // Records that rows reached the database before the command ends.
      context_.session.committedBeforeEnd = true;
      written += (written.empty() ? "「" : "、「") + sheet->name() + "」" + std::to_string(r - kFirstDataRow) + " 行";
      writtenRows += r - kFirstDataRow;
      if (work == SheetWork::Add && !target_.previewOnly())
        clearFill(*sheet, kFirstDataRow, r, getEndColumn(*sheet), colour_index::kNone);
    } catch (const CommandStopped&) {
      throw;
    } catch (...) {
      try {
        sheet->activate();
      } catch (...) {
      }
      throw;
    }
  }
  // A null doneIgnored falls back to done.
  finalMessage(ignored && texts.doneIgnored ? texts.doneIgnored : texts.done);
  // The message above names no counts; a front end that shows no workbook tells them.
  if (context_.resultOutput && !target_.previewOnly() && !written.empty())
    context_.resultOutput->commandDone("DBに書き込みました：シート" + written + "（合計 " + std::to_string(writtenRows) + " 行）。");
}

void WriteBack::btnAddDataAllSheets() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  // The relation sheets hold blocks of several tables and a list of relations, no table's rows:
  // adding them would send their texts to tables that do not exist.
  std::vector<Worksheet*> sheets;
  // Sheets are numbered from 1.
  for (int32_t i = 1; i <= workbook->sheetCount(); ++i) {
    const std::string name = workbook->sheet(i).name();
    if (name != kRelationSheetName && name != kRelationDefinitionSheetName) sheets.push_back(&workbook->sheet(i));
  }
  runOverSheets(sheets, SheetWork::Add,
                {kNoSchema, "全シートのデータをDBに追加しますか？", "データをDBに追加しました。", nullptr});
}

void WriteBack::btnAddDataSelectedSheets() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  runOverSheets(workbook->selectedSheets(), SheetWork::Add,
                {kNoSchema, "選択された全てのシートのデータをDBに追加しますか？",
                 "選択された全てのシートのデータをDBに追加しました。", nullptr});
}

namespace {
// Appends the replace notes to the first line: the DB data is deleted before the sheet's data is
// registered, and commits happen sheet by sheet.
std::string replaceConfirmation(const std::string& firstLine) {
  return firstLine + kCrLf + "※DBのデータを削除してからシートのデータを登録します。" + kCrLf + kCrLf +
         "シート単位でコミットします。";
}
}  // namespace

void WriteBack::btnReplaceDataAllSheets() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  std::vector<Worksheet*> sheets;
  // Only sheets that isOrdinarySheetName accepts are replaced.
  for (int32_t i = 1; i <= workbook->sheetCount(); ++i)
    if (isOrdinarySheetName(workbook->sheet(i).name())) sheets.push_back(&workbook->sheet(i));
  runOverSheets(sheets, SheetWork::Replace,
                {kNoSchemaAllSheets, replaceConfirmation("全シートのデータを入れ換えますか？"),
                 "全シートのデータをDBに登録しました。", nullptr});
}

void WriteBack::btnReplaceDataSelectedSheets() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  runOverSheets(workbook->selectedSheets(), SheetWork::Replace,
                {kNoSchema, replaceConfirmation("選択された全てのシートのデータを入れ換えますか？"),
                 "選択された全てのシートのデータをDBに登録しました。",
                 "選択された全てのシートのデータをDBに登録しました。一部のレコードでエラーが発生しましたが、無視しました。"});
}

// ---- no database ----

void WriteBack::btnClearDataAllSheets() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  Message ask{"全てのシートのデータ部分を一括でクリアしますか。(DB更新なし)", MessageButtons::OkCancel,
              MessageIcon::Question, "Norvane"};
  if (context_.ui->showMessage(ask) != Answer::Ok) throw CommandDeclined{};
  Application& application = *context_.application;
  // Screen updating is turned back on whether the loop ends normally or throws.
  application.setScreenUpdating(false);
  int32_t sheets = 0;
  try {
    for (int32_t i = 1; i <= workbook->sheetCount(); ++i) {
      Worksheet& sheet = workbook->sheet(i);
      if (!isOrdinarySheetName(sheet.name())) continue;
      // Rows are deleted from row 8 down, so header rows 1 to 7 stay.
      sheet.deleteRows(kFirstDataRow, sheet.usedRange().rowCount + 1);
      ++sheets;
    }
  } catch (...) {
    application.setScreenUpdating(true);
    throw;
  }
  application.setScreenUpdating(true);
  // The count goes only to a result output; without one the command ends with no message after the
  // question.
  if (context_.resultOutput)
    context_.resultOutput->commandDone(std::to_string(sheets) + " 枚のシートのデータ部分（8行目から）をクリアしました（DB更新なし）。");
}

// ---- commands ----

namespace {

using Member = void (WriteBack::*)();

// Runs one write-back against the session, or, for a dry run, prints its statements. A dry run
// with --db-type needs no session at all.
void runWriteBack(Connect& connect, Member member) {
  Context& context = connect.context();
  const RunOptions& options = context.options;
  // A dry run with a named database type needs neither login nor session, because the dialect
  // comes from the name.
  if (options.dryRun && !options.dbTypeName.empty()) {
    auto type = dbTypeFromName(options.dbTypeName);
    if (!type) throw host_errors::invalidArgument("DBの種類が正しくありません：" + options.dbTypeName);
    // Without a login nothing has read the reserved words the statements quote.
    if (!context.session.currentSession)
      context.session.reservedWords =
          reservedWordsWithoutLogin(*type, context.session.userDataFolder, context.resourceFolder);
    // This DataManager is bound to the fixed type rather than to a session's.
    DataManager dataManager(context.session, *type);
    PrintingTarget target(*context.ui);
    WriteBack writeBack(context, dataManager, target);
    (writeBack.*member)();
    return;
  }
  // Every other case needs a session, and a false answer from requireSession ends the command.
  if (!connect.requireSession(true)) return;
  // The type is read from the current session through this lambda, and is dct_none when there is
  // none.
  DataManager dataManager(context.session, [&context] {
    return context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
  });
  // A dry run with a session prints its statements in the session's dialect.
  if (options.dryRun) {
    PrintingTarget target(*context.ui);
    WriteBack writeBack(context, dataManager, target);
    (writeBack.*member)();
    return;
  }
  // Only on this path do statements reach the database.
  SessionTarget target(*context.session.currentSession);
  WriteBack writeBack(context, dataManager, target);
  (writeBack.*member)();
}

}  // namespace

void registerWriteBackCommands(Connect& connect) {
  // Each command name is bound to the member it runs, and all of them go through runWriteBack.
  constexpr std::pair<const char*, Member> kCommands[] = {
      {"btnAddData", &WriteBack::btnAddData},
      {"btnAddSelectData", &WriteBack::btnAddSelectData},
      {"btnAddDataAllSheets", &WriteBack::btnAddDataAllSheets},
      {"btnAddDataSelectedSheets", &WriteBack::btnAddDataSelectedSheets},
      {"btnReplaceData", &WriteBack::btnReplaceData},
      {"btnReplaceDataAllSheets", &WriteBack::btnReplaceDataAllSheets},
      {"btnReplaceDataSelectedSheets", &WriteBack::btnReplaceDataSelectedSheets},
      {"btnDeleteSelectData", &WriteBack::btnDeleteSelectData},
  };
  for (const auto& [name, member] : kCommands)
    connect.registerCommand(name, [member](Connect& c) { runWriteBack(c, member); });
  // Clearing the sheets never reaches the database, so it needs no login.
  connect.registerCommand("btnClearDataAllSheets", [](Connect& c) {
    // Clearing sends no statement; the DataManager and target are given only because the WriteBack
    // constructor takes them.
    DataManager dataManager(c.context().session, dct_none);
    PrintingTarget unused(*c.context().ui);
    WriteBack(c.context(), dataManager, unused).btnClearDataAllSheets();
  });
}

}  // namespace tabrix
