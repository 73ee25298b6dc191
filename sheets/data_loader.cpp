#include "sheets/data_loader.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/identifier_quoting.h"
#include "dialects/sql_literals.h"
#include "host/cancellation.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/result_output.h"
#include "host/error_report.h"
#include "host/orv_common.h"
#include "platform/host_error.h"
#include "platform/read_ahead_recordset.h"
#include "platform/recordset.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "sheets/cell_text.h"
#include "sheets/cut_cells.h"
#include "sheets/sheet_formatter.h"
#include "sheets/sql_text.h"
#include "sheets/table_sheet.h"
#include "sheets/type_rules.h"

namespace tabrix {

namespace {

using namespace table_sheet;

constexpr const char* kNoSheetMessage = "対象ワークシートにデータを設定できません。再度ログインしてみて下さい。";
constexpr const char* kRowLimitMessage = "出力可能な最大件数に達しました。以降のデータは切り捨てられます。";
constexpr int32_t kProgressEveryRows = 4096;

// Screen updating off and the status text shown while rows are written; both are given back
// however the work ends.
class BulkWrite {
 public:
  explicit BulkWrite(Context& context) : context_(context) { context_.application->setScreenUpdating(false); }
  ~BulkWrite() {
    try {
      if (statusShown_) clearStatus();
      context_.application->setScreenUpdating(true);
    } catch (...) {
      // Giving back the screen must never hide the failure that ended the work.
    }
  }
  BulkWrite(const BulkWrite&) = delete;
  BulkWrite& operator=(const BulkWrite&) = delete;

  void showStatus(const std::string& text) {
    context_.application->setStatusBar(text);
    context_.ui->showProgress(text);
    statusShown_ = true;
  }
  void showProgress(int64_t rows, int64_t total) {
    context_.ui->showProgress(std::string(kQueryingStatus) + " " + rowProgressText(rows, total));
  }
  void clearStatus() {
    context_.application->setStatusBar("");
    context_.ui->showProgress("");
    statusShown_ = false;
  }

 private:
  Context& context_;
  bool statusShown_ = false;
};

CellRect wholeRows(Worksheet& sheet, int32_t firstRow, int32_t lastRow) {
  const int32_t columns = sheet.workbook().application().maxColumns();
  return {firstRow, 1, lastRow - firstRow + 1, columns};
}

void setNote(Worksheet& sheet, int32_t row, int32_t column, const std::string& text) {
  CellComment note;
  note.text = text;
  sheet.setComment(row, column, note);
}

void writeText(Worksheet& sheet, int32_t row, int32_t column, const std::string& text) {
  if (!text.empty()) sheet.setValue(row, column, exactText(text));
}

// A definition row's default: one that begins with an apostrophe keeps it on the sheet.
std::string defaultText(const std::string& text) { return std::string(trimBlanks(text)); }

int32_t numberIn(const std::string& text) {
  int32_t number = 0;
  auto trimmed = trimBlanks(text);
  std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  return number;
}

// One row of a column query, read by position (Sqlite: by the PRAGMA's field names).
struct ColumnDefinition {
  std::string name;
  std::string type;
  std::string length;
  std::string nullable;
  std::string defaultValue;
  std::string comment;
  std::string keyType;
  bool identity = false;
};

std::string fieldText(const Recordset& rst, int index) {
  return index >= 0 && index < rst.fieldCount() ? toCellText(rst.value(index), -1) : std::string();
}

int fieldIndex(const Recordset& rst, std::string_view name) {
  for (int i = 0; i < rst.fieldCount(); ++i)
    if (equalsIgnoreCaseAscii(rst.field(i).name, name)) return i;
  return -1;
}

ColumnDefinition readColumnDefinition(const Recordset& rst, const Dialect& dialect) {
  ColumnDefinition column;
  if (dialect.columnsByPragma) {
    column.name = fieldText(rst, fieldIndex(rst, "name"));
    column.type = fieldText(rst, fieldIndex(rst, "type"));
    column.defaultValue = fieldText(rst, fieldIndex(rst, "dflt_value"));
    const bool key = fieldText(rst, fieldIndex(rst, "pk")) != "0";
    column.keyType = key ? "P" : "";
    column.nullable = key || fieldText(rst, fieldIndex(rst, "notnull")) != "0" ? "NO" : "YES";
    return column;
  }
  // Field 0 is the column's position.
  column.name = fieldText(rst, 1);
  column.type = fieldText(rst, 2);
  column.length = fieldText(rst, 3);
  column.nullable = fieldText(rst, 4);
  column.defaultValue = fieldText(rst, 5);
  column.comment = fieldText(rst, 6);
  column.keyType = fieldText(rst, 7);
  if (dialect.columnQueryReportsIdentity) {
    const std::string identity = fieldText(rst, 8);
    column.identity = identity == "1" || identity == "True";
  }
  return column;
}

std::string sheetColumnName(SessionState& session, const ColumnDefinition& column) {
  std::string name = quoteIfKeyword(session, column.name);
  if (column.identity) name += kIdentityMark;
  return name;
}

// Nullability with its key marker; bold when marked.
void writeNullable(Worksheet& sheet, int32_t row, int32_t column, const ColumnDefinition& definition) {
  const std::string marker = keyMarker(definition.keyType);
  writeText(sheet, row, column, definition.nullable + marker);
  if (!marker.empty()) sheet.setBold({row, column, 1, 1}, true);
}

void writeDefault(Worksheet& sheet, int32_t row, int32_t column, const ColumnDefinition& definition) {
  writeText(sheet, row, column, defaultText(definition.defaultValue));
}

}  // namespace

DataLoader::DataLoader(Context& context, const DataManager& dataManager)
    : context_(context), dataManager_(dataManager) {
  if (context.options.seed) {
    random_.seed(static_cast<std::mt19937::result_type>(*context.options.seed));
  } else {
    random_.seed(std::random_device{}());
  }
}

void DataLoader::setTableMetaData(Worksheet& wkSheet, Recordset* rst, const std::optional<std::string>& schemaName,
                                  const std::optional<std::string>& tableName) {
  if (!rst) {
    showErrorReport(context_, "DataManager.setTableMetaData", host_errors::objectNotSet());
    return;
  }
  if (rst->eof()) return;
  const udDbConnType dbType = dataManager_.DbType();
  const Dialect& dialect = dialectOf(dbType);
  BulkWrite bulk(context_);

  // The A1 note holds the user's row condition and stays; the labels are written anew.
  const CellRect block = wholeRows(wkSheet, kReferenceRow, kDefaultRow);
  wkSheet.clearContents(block);
  wkSheet.clearFormats(block);
  for (const auto& [place, note] : wkSheet.comments())
    if (place.first >= kNameRow && place.first <= kDefaultRow) wkSheet.deleteComment(place.first, place.second);

  if (schemaName && tableName) {
    wkSheet.setName(tableSheetName(*tableName));
    writeText(wkSheet, kReferenceRow, 1, sheetTableReference(dialect, *schemaName, *tableName));
  }

  bulk.showStatus(kQueryingStatus);
  const int32_t maxColumns = context_.session.maxSheetColumns;
  int32_t c = 0;
  for (; !rst->eof() && c < maxColumns; rst->moveNext()) {
    ++c;
    const ColumnDefinition column = readColumnDefinition(*rst, dialect);
    writeText(wkSheet, kNameRow, c, sheetColumnName(context_.session, column));
    writeText(wkSheet, kLogicalNameRow, c, column.comment);
    std::string type = column.type;
    std::string length = std::string(trimBlanks(column.length));
    if (dialect.typeTextHoldsLength) {
      MySqlTypeCells cells = splitMySqlType(column.type, column.length);
      type = std::move(cells.type);
      length = std::move(cells.length);
    }
    writeText(wkSheet, kTypeRow, c, type);
    if (std::string_view note = typeNote(dbType, type); !note.empty()) setNote(wkSheet, kTypeRow, c, std::string(note));
    writeText(wkSheet, kLengthRow, c, length);
    writeNullable(wkSheet, kNullableRow, c, column);
    writeDefault(wkSheet, kDefaultRow, c, column);
  }
  bulk.clearStatus();

  SheetFormatter(wkSheet).setMetaDataFormat({kNameRow, 1, kDefaultRow - kNameRow + 1, c});
  setNote(wkSheet, kLogicalNameRow, 1, kLogicalNameNote);
  setNote(wkSheet, kLengthRow, 1, kLengthNote);
  setNote(wkSheet, kNullableRow, 1, kNullableNote);
  setNote(wkSheet, kDefaultRow, 1, kDefaultNote);
}

void DataLoader::setTableColumnDefinationData(Worksheet& wkSheet, Recordset* rst,
                                              const std::optional<std::string>& schemaName,
                                              const std::optional<std::string>& tableName) {
  if (!rst || rst->state() == 0 || rst->eof()) return;
  const Dialect& dialect = dialectOf(dataManager_.DbType());
  BulkWrite bulk(context_);
  wkSheet.clear(wholeRows(wkSheet, 1, context_.application->maxRows()));
  if (schemaName && tableName) {
    wkSheet.setName(utf8Left("TABLE一覧" + *tableName, 30));
    writeText(wkSheet, kReferenceRow, 1, sheetTableReference(dialect, *schemaName, *tableName));
  }
  bulk.showStatus(kQueryingStatus);
  int32_t row = 2;
  for (; !rst->eof() && row < context_.session.maxSheetRows; rst->moveNext()) {
    ++row;
    const ColumnDefinition column = readColumnDefinition(*rst, dialect);
    writeText(wkSheet, row, 1, sheetColumnName(context_.session, column));
    writeText(wkSheet, row, 2, column.comment);
    writeText(wkSheet, row, 3, column.type);
    writeText(wkSheet, row, 4, std::string(trimBlanks(column.length)));
    writeNullable(wkSheet, row, 5, column);
    writeDefault(wkSheet, row, 6, column);
  }
  bulk.clearStatus();

  SheetFormatter formatter(wkSheet);
  formatter.setMetaDataFormat({2, 1, 1, 6});
  if (row >= 3) formatter.setDataFormat({3, 1, row - 2, 6});
  const char* const headers[] = {"列名", "論理名", "型", "桁数", "NULL(キー)", "DEFAULT"};
  for (int32_t column = 1; column <= 6; ++column) writeText(wkSheet, 2, column, headers[column - 1]);
}

namespace {
// Said once a load: the values whose bytes the database gave were not UTF-8 hold U+FFFD there.
// The cells whose values were longer than a cell holds, named once the load ends.
void reportCutCells(UserInterface& ui, const std::vector<std::string>& cells, int32_t maxLength) {
  if (cells.empty()) return;
  ui.showMessage({std::to_string(cells.size()) + " 個の値がセルに入る長さ（" + std::to_string(maxLength) +
                      " 文字）を超えたため、先頭部分だけを表示しています：" + cellNameList(cells) + kCrLf +
                      "これらのセルは値を書き換えない限りDBに書き戻せません（セルのメモに元の長さがあります）。",
                  MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
}

void reportRepairedTexts(UserInterface& ui, const Recordset& rst) {
  if (const size_t repaired = rst.repairedTexts(); repaired > 0) {
    ui.showMessage({std::to_string(repaired) +
                        " 個の値に UTF-8 として読めないバイトがあったため、その部分を置換文字（U+FFFD）にしました。",
                    MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
  }
}
}  // namespace

int32_t DataLoader::setTableData(Worksheet* wkSheet, Recordset* rst, bool& isCancel, bool isSqlResult) {
  UserInterface& ui = *context_.ui;
  if (!rst) {
    showErrorReport(context_, "DataManager.setTableData", host_errors::objectNotSet());
    return 0;
  }
  if (!wkSheet) {
    ui.showMessage({kNoSheetMessage, MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
    return 0;
  }
  if (rst->state() == 0) return 0;

  SessionState& session = context_.session;
  const udDbConnType dbType = dataManager_.DbType();
  BulkWrite bulk(context_);
  Worksheet& sheet = *wkSheet;
  // Every old row goes before the new ones are written, a single one included: the loop below
  // leaves a NULL's cell untouched, so whatever the cell held before would otherwise show through.
  if (const CellRect used = sheet.usedRange(); used.lastRow() >= kFirstDataRow)
    sheet.clear(wholeRows(sheet, kFirstDataRow, used.lastRow()));
  if (!isSqlResult) sheet.setNumberFormat(wholeRows(sheet, 1, context_.application->maxRows()), "@");

  bulk.showStatus(kQueryingStatus);
  const int32_t columns = std::min<int32_t>(rst->fieldCount(), session.maxSheetColumns);
  // What each column needs, read once: its rule from row 4, the zero-fill width from row 5.
  struct Column {
    int adoType;
    CellRule rule;
    int32_t width;
  };
  std::vector<Column> plan;
  for (int32_t j = 1; j <= columns; ++j) {
    Column column{rst->field(j - 1).type, CellRule::Text, 0};
    if (!isSqlResult) {
      column.rule = tableCellRule(dbType, cellValueText(sheet, kTypeRow, j));
      if (column.rule == CellRule::Zerofill) column.width = numberIn(cellValueText(sheet, kLengthRow, j));
    }
    plan.push_back(column);
  }

  const int32_t maxLength = session.maxCellTextLength;
  const bool readsCellValue = dialectOf(dbType).insertReadsCellValue;
  // The next rows are fetched and decoded on a second thread while this one fills the sheet; the
  // record set is the reading thread's until `ahead` is gone, however the loop ends.
  ReadAheadRecordset ahead(*rst);
  std::vector<std::string> cutCells;
  // Each row goes into the sheet whole, as one block of values; the block is reused row by row.
  ValueBlock rowValues(1, columns);
  std::vector<int32_t> longTexts;  // columns of the row whose text may have been cut
  int32_t r = kFirstDataRow;
  int32_t lastRowWritten = 0;
  while (!ahead.eof()) {
    bool anyValue = false;
    longTexts.clear();
    for (int32_t j = 1; j <= columns; ++j) {
      const Column& column = plan[static_cast<size_t>(j - 1)];
      const DbValue& value = ahead.value(j - 1);
      CellValue& cell = rowValues.at(0, j - 1);
      cell = isSqlResult ? resultCellValue(value, column.adoType)
                         : tableCellValue(column.rule, value, column.adoType, column.width, maxLength);
      const auto* text = std::get_if<std::string>(&cell);
      if (text && text->empty()) {
        cell = CellValue{};
        continue;
      }
      anyValue = anyValue || !isEmpty(cell);
      if (text && !isSqlResult && maxLength >= 0 && text->size() >= static_cast<size_t>(maxLength))
        longTexts.push_back(j);
    }
    if (anyValue) sheet.setValues(r, 1, rowValues);
    // A cut value is remembered on its cell: written back as it shows, it would replace the
    // database's whole value with its beginning.
    for (const int32_t j : longTexts) {
      const Column& column = plan[static_cast<size_t>(j - 1)];
      if (const size_t full = uncutCharacters(column.rule, ahead.value(j - 1)); full > static_cast<size_t>(maxLength)) {
        const std::string shown = readsCellValue ? cellValueText(sheet, r, j) : sheet.text(r, j);
        sheet.setComment(r, j, cutValueNote(shown, full));
        cutCells.push_back(cellName(r, j));
      }
    }
    lastRowWritten = r;
    // Stop and ESC are looked at once a row; a press between two looks is kept by the platform.
    ui.processEvents();
    if (isCancel) {
      if (confirmStopLoading(ui, session)) break;
      isCancel = false;
    }
    if (escCheck(ui, session.loadCancelRequested)) {
      reportCutCells(ui, cutCells, maxLength);
      reportRepairedTexts(ui, ahead);
      // A stopped load is told as stopped, not as loaded.
      return lastRowWritten - kFirstDataRow + 1;
    }
    ++r;
    ahead.moveNext();
    if (ahead.eof()) break;
    if (r > session.maxSheetRows) {
      ui.showMessage({kRowLimitMessage, MessageButtons::Ok, MessageIcon::None, "Tabrix"});
      break;
    }
    if ((r - kFirstDataRow) % kProgressEveryRows == 0) bulk.showProgress(r - kFirstDataRow, ahead.rowCount());
  }
  bulk.clearStatus();
  reportCutCells(ui, cutCells, maxLength);
  reportRepairedTexts(ui, ahead);
  if (lastRowWritten >= kFirstDataRow && columns > 0)
    SheetFormatter(sheet).setDataFormat({kFirstDataRow, 1, lastRowWritten - kFirstDataRow + 1, columns});
  const int32_t rows = lastRowWritten >= kFirstDataRow ? lastRowWritten - kFirstDataRow + 1 : 0;
  return isCancel ? rows : tellLoaded(sheet, rows, isSqlResult);
}

int32_t DataLoader::tellLoaded(Worksheet& sheet, int32_t rows, bool isSqlResult) {
  // A result sheet is told by the statement that made it.
  if (!isSqlResult && context_.resultOutput) context_.resultOutput->rowsLoaded(sheet.name(), rows);
  return rows;
}

void DataLoader::setSqlResultHeader(Worksheet& wkSheet, const Recordset& rst, const std::string& sheetName,
                                    const std::string& /*SQL*/) {
  wkSheet.clear(wholeRows(wkSheet, 1, context_.application->maxRows()));
  wkSheet.setName(utf8Left(sheetName, 31));
  writeText(wkSheet, kReferenceRow, 1, sheetName);
  const int32_t columns = std::min<int32_t>(rst.fieldCount(), context_.session.maxSheetColumns);
  if (columns > 0) SheetFormatter(wkSheet).setMetaDataFormat({kNameRow, 1, kDefaultRow - kNameRow + 1, columns});
  for (int32_t i = 1; i <= columns; ++i) {
    const FieldInfo& field = rst.field(i - 1);
    const ResultColumnType type = resultColumnType(field);
    setNumberFormatLocal(wkSheet, static_cast<int16_t>(i), type.numberFormat);
    writeText(wkSheet, kNameRow, i, field.name);
    writeText(wkSheet, kTypeRow, i, type.typeName);
    if (!type.note.empty()) setNote(wkSheet, kTypeRow, i, type.note);
    writeText(wkSheet, kLengthRow, i, type.size);
  }
  setNote(wkSheet, kLogicalNameRow, 1, kLogicalNameNote);
  setNote(wkSheet, kLengthRow, 1, kLengthNote);
  setNote(wkSheet, kNullableRow, 1, kResultNullableNote);
  setNote(wkSheet, kDefaultRow, 1, kResultDefaultNote);
}

std::string DataLoader::resultSheetName(const std::string& normalForm, Workbook& workbook) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char minutesSeconds[8];
  std::snprintf(minutesSeconds, sizeof minutesSeconds, "%02d%02d", local.tm_min, local.tm_sec);
  const int number = std::uniform_int_distribution<int>(1, 99)(random_);
  return utf8Left(getResultSheetName(normalForm, workbook, minutesSeconds, number), 31);
}

void DataLoader::GetDataBySQL(const std::string& SQL, Workbook& wrkDatabook) {
  DbSession* session = context_.session.currentSession.get();
  if (!session) throw host_errors::objectNotSet("DataManager.GetDataBySQL");
  const std::string text = stripSqlComments(SQL);
  for (const std::string& statement : splitSqlStatements(text)) {
    const std::string normalForm = normalSqlForm(statement);
    if (normalForm.rfind("SELECT ", 0) != 0 && normalForm.rfind("EXEC ", 0) != 0) {
      std::string body = statement;
      std::erase_if(body, [](char ch) { return ch == '\r' || ch == '\n'; });
      if (trimBlanks(body).empty()) continue;
      long affected = -1;
      std::unique_ptr<Recordset> rows = session->ExecuteAllSql(statement, &affected);
      // A statement of another form may give rows too (WITH, … RETURNING, where the driver hands
      // them over): where the rows are printed they are printed, not dropped.
      if (rows && rows->fieldCount() > 0 && context_.resultOutput && context_.resultOutput->takesRows()) {
        writeResultRows(*rows, *context_.resultOutput);
        rows->close();
      } else if (context_.resultOutput) {
        context_.resultOutput->statementDone(statement, affected);
      }
      continue;
    }
    std::unique_ptr<Recordset> rst = session->GetRecordset(statement);
    if (session->ErrorCode() != 0) throw HostError(session->ErrorCode(), session->ErrorText(), "Database");
    if (!rst) continue;
    if (context_.resultOutput && context_.resultOutput->takesRows()) {
      writeResultRows(*rst, *context_.resultOutput);
      rst->close();
      continue;
    }
    const std::string name = resultSheetName(normalForm, wrkDatabook);
    Worksheet* sheet = wrkDatabook.findSheet(name);
    Worksheet* added = sheet ? nullptr : &wrkDatabook.addSheet(nullptr, name);
    if (added) sheet = added;
    int32_t rows = 0;
    try {
      setSqlResultHeader(*sheet, *rst, name, statement);
      rows = setTableData(sheet, rst.get(), context_.session.loadCancelRequested, true);
    } catch (...) {
      // A result sheet this run added and could not fill is not left behind.
      if (added) {
        try {
          wrkDatabook.deleteSheet(*added);
        } catch (...) {
        }
      }
      throw;
    }
    rst->close();
    // A result cut short is no result: the statements after it are not run either.
    if (context_.session.loadCancelRequested) {
      context_.session.loadCancelRequested = false;
      throw CommandStopped{};
    }
    if (context_.resultOutput) context_.resultOutput->resultSheet(sheet->name(), rows, added == nullptr);
  }
}

void DataLoader::writeResultRows(Recordset& rst, ResultOutput& output) {
  UserInterface& ui = *context_.ui;
  BulkWrite bulk(context_);
  bulk.showStatus(kQueryingStatus);
  // Read ahead as for a sheet: the source is the reading thread's until `ahead` is gone.
  ReadAheadRecordset ahead(rst);
  output.beginResult(ahead);
  int64_t rows = 0;
  for (; !ahead.eof(); ahead.moveNext()) {
    output.addRow(ahead);
    ++rows;
    ui.processEvents();
    // Rows already printed cannot be taken back: a stop ends the output here, and the run.
    if ((context_.session.loadCancelRequested && confirmStopLoading(ui, context_.session)) ||
        escCheck(ui, context_.session.loadCancelRequested)) {
      output.endResult(rows);
      context_.session.loadCancelRequested = false;
      throw CommandStopped{};
    }
    if (rows % kProgressEveryRows == 0) bulk.showProgress(rows, ahead.rowCount());
  }
  bulk.clearStatus();
  output.endResult(rows);
  reportRepairedTexts(ui, ahead);
}

}  // namespace tabrix
