#include "browser/frm_get_logical_name.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>

#include "browser/unicode_text.h"
#include "dialects/data_manager.h"
#include "dialects/identifier_quoting.h"
#include "host/context.h"
#include "host/error_report.h"
#include "host/error_trap.h"
#include "host/orv_common.h"
#include "host/session_rules.h"
#include "host/table_sheet_layout.h"
#include "platform/host_error.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"
#include "platform/workbook_files.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

constexpr const char* kTitle = "Tabrix";
constexpr const char* kSection = "Settings";
constexpr const char* kSelectBookPlace = "cmdSelectBook_Click";
constexpr const char* kFillPlace = "OKButton_Click";
constexpr const char* kFilter = "EXCELﾌｧｲﾙ|*.xls;*.xlsx|All Files|*.*";
constexpr int kColumnNumberLength = 3;

// A remembered column number and the text box that shows it.
struct ColumnSetting {
  const char* key;
  const char* label;
  const char* defaultValue;
  TextBox frmGetLogicalName::*box;
};

constexpr ColumnSetting kColumnSettings[] = {
    {"EngTableNameCol", "ﾃｰﾌﾞﾙ名定義列：", "1", &frmGetLogicalName::txtEngTableNameCol},
    {"JpnTableNameCol", "ﾃｰﾌﾞﾙ名論理名定義列：", "2", &frmGetLogicalName::txtJpnTableNameCol},
    {"EngColumnNameCol", "ｶﾗﾑ名定義列：", "3", &frmGetLogicalName::txtEngColumnNameCol},
    {"JpnColumnNameCol", "ｶﾗﾑの論理名定義列：", "4", &frmGetLogicalName::txtJpnColumnNameCol},
};
constexpr const char* kPathKey = "LogicNameColumnListPath";

CommandButton button(const char* caption) {
  CommandButton made;
  made.Caption = caption;
  return made;
}

Label label(const char* caption) {
  Label made;
  made.Caption = caption;
  return made;
}

// Runs a handler body; a failure ends it with the error report placed at the handler. The
// command line's unanswered question passes through to the command.
template <typename F>
TrapOutcome trapped(Context& context, const char* place, F&& body) {
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  return trapErrors(context, place, std::forward<F>(body), rules);
}

bool samePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  const auto ca = std::filesystem::weakly_canonical(a, ec1);
  const auto cb = std::filesystem::weakly_canonical(b, ec2);
  return !ec1 && !ec2 ? ca == cb : a == b;
}

bool isOpen(Application& application, const Workbook* book) {
  for (int32_t i = 1; i <= application.workbookCount(); ++i)
    if (&application.workbook(i) == book) return true;
  return false;
}

// Names are compared as a column is named, whatever the sheet shows around it: a reserved word
// in double quotes and the identity mark "(I)" are not part of the name, and letter case does
// not matter.
std::string columnKey(const std::string& cellText) { return unicodeUpper(columnNameOnSheet(cellText)); }

// The mapping sheet read once: the first row for each table, and for each table and column.
struct MappingIndex {
  std::unordered_map<std::string, int32_t> tables;
  std::map<std::pair<std::string, std::string>, int32_t> columns;
};

MappingIndex indexMapping(const Worksheet& sheet, int32_t tableColumn, int32_t columnColumn) {
  MappingIndex index;
  const int32_t lastRow = sheet.usedRange().lastRow();
  for (int32_t row = 1; row <= lastRow; ++row) {
    const std::string table = unicodeUpper(cellValueText(sheet, row, tableColumn));
    // A row without a table name belongs to no table: it can never stand for a sheet's.
    if (table.empty()) continue;
    index.tables.emplace(table, row);  // the upper row wins
    const std::string column = columnKey(cellValueText(sheet, row, columnColumn));
    if (!column.empty()) index.columns.emplace(std::make_pair(table, column), row);
  }
  return index;
}

// A mapping cell with nothing to put on a sheet.
bool blank(const CellValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return isEmpty(value) || (text && text->empty());
}

}  // namespace

frmGetLogicalName::frmGetLogicalName(Context& context) : context_(context) {
  cmdSelectBook = button("日英対照ファイル");
  lblTableList = label("ﾃｰﾌﾞﾙ定義ｼｰﾄ：");
  lblEngTableNameCol = label(kColumnSettings[0].label);
  lblJpnTableNameCol = label(kColumnSettings[1].label);
  lblEngColumnNameCol = label(kColumnSettings[2].label);
  lblJpnColumnNameCol = label(kColumnSettings[3].label);
  for (const ColumnSetting& setting : kColumnSettings) (this->*setting.box).MaxLength = kColumnNumberLength;
  lblTargetSheets = label("ｶﾗﾑ名取得対象ｼｰﾄ：");
  optCurrentSheet.Caption = "選択されたシート";
  optCurrentSheet.Value = true;
  optAllSheets.Caption = "全てのシート";
  cmdExcelSample = button("日英対照サンプル");
  CancelButton = button("キャンセル");
  CancelButton.Cancel = true;
  OKButton = button("取　　得");
  OKButton.Default = true;
}

frmGetLogicalName::~frmGetLogicalName() = default;

void frmGetLogicalName::showModeless() {
  if (!Loaded) {
    Loaded = true;
    Form_Load();
  }
  Visible = true;
}

void frmGetLogicalName::Form_Load() {
  auto read = [this](const char* key, const char* defaultValue) {
    const std::string value = context_.settings ? context_.settings->get(kSection, key) : std::string();
    return value.empty() ? std::string(defaultValue) : value;
  };
  txtColumnListPath.Text = read(kPathKey, "");
  for (const ColumnSetting& setting : kColumnSettings) (this->*setting.box).Text = read(setting.key, setting.defaultValue);
}

void frmGetLogicalName::Form_Unload() {
  Loaded = false;
  Visible = false;
}

void frmGetLogicalName::CancelButton_Click() { Form_Unload(); }

void frmGetLogicalName::showError(const std::string& text) {
  context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Error, kTitle});
}

Workbook& frmGetLogicalName::mappingWorkbook(const std::string& path) {
  Application& application = *context_.application;
  for (int32_t i = 1; i <= application.workbookCount(); ++i)
    if (samePath(application.workbook(i).path(), path)) return application.workbook(i);
  if (!context_.workbookFiles) throw host_errors::applicationDefined("ブックを開けません：" + path);
  Workbook& opened = context_.workbookFiles->openWorkbook(application, path);
  openedHere_.push_back(&opened);
  // Opening a file brings it to the front; the user goes on with the workbook the window is for.
  if (workbook_ && isOpen(application, workbook_)) application.setActiveWorkbook(*workbook_);
  return opened;
}

void frmGetLogicalName::closeIfOpenedHere(Workbook* book) {
  if (!book) return;
  auto mine = std::find(openedHere_.begin(), openedHere_.end(), book);
  if (mine == openedHere_.end()) return;
  openedHere_.erase(mine);
  if (book == workbook_ || !isOpen(*context_.application, book) || !book->saved()) return;
  book->close();
}

void frmGetLogicalName::fillSheetList(Workbook& book) {
  cmbTableList.Clear();
  for (int32_t i = 1; i <= book.sheetCount(); ++i) cmbTableList.AddItem(book.sheet(i).name());
}

void frmGetLogicalName::cmdSelectBook_Click() {
  const auto chosen = context_.ui->chooseFile(cmdSelectBook.Caption, kFilter);
  txtColumnListPath.Text = chosen.value_or("");
  if (txtColumnListPath.Text.empty()) return;
  Workbook* book = nullptr;
  const TrapOutcome outcome = trapped(context_, kSelectBookPlace, [&] {
    book = &mappingWorkbook(txtColumnListPath.Text);
    fillSheetList(*book);
  });
  // The chosen workbook stays open for the fill; one that could not be read is not kept.
  if (outcome != TrapOutcome::Done) closeIfOpenedHere(book);
}

void frmGetLogicalName::txtColumnListPath_LostFocus() {
  if (txtColumnListPath.Text.empty() || !cmbTableList.List.empty()) return;
  Workbook* book = nullptr;
  trapped(context_, kSelectBookPlace, [&] {
    book = &mappingWorkbook(txtColumnListPath.Text);
    fillSheetList(*book);
  });
  closeIfOpenedHere(book);
}

void frmGetLogicalName::cmbTableList_GotFocus() {
  if (!txtColumnListPath.Text.empty() && cmbTableList.List.empty()) txtColumnListPath_LostFocus();
}

void frmGetLogicalName::cmdExcelSample_Click() {
  trapped(context_, kSelectBookPlace, [&] {
    const std::string path = addTrailingSeparator(context_.resourceFolder) + kSampleFileName;
    Application& application = *context_.application;
    for (int32_t i = 1; i <= application.workbookCount(); ++i) {
      if (samePath(application.workbook(i).path(), path)) {
        application.setActiveWorkbook(application.workbook(i));
        return;
      }
    }
    if (!context_.workbookFiles) throw host_errors::fileNotFound(path);
    // Opened for the user to look at: it stays open, in front.
    application.setActiveWorkbook(context_.workbookFiles->openWorkbook(application, path));
  });
}

bool frmGetLogicalName::chooseMappingSheet(const std::string& name) {
  for (size_t i = 0; i < cmbTableList.List.size(); ++i)
    if (unicodeUpper(cmbTableList.List[i]) == unicodeUpper(name)) return cmbTableList.select(static_cast<int>(i));
  return false;
}

void frmGetLogicalName::chooseAllSheets(bool all) {
  optAllSheets.Value = all;
  optCurrentSheet.Value = !all;
}

frmGetLogicalName::MappingColumns frmGetLogicalName::mappingColumns() const {
  int32_t numbers[std::size(kColumnSettings)] = {};
  const int32_t maxColumns = context_.application ? context_.application->maxColumns() : 16384;
  for (size_t i = 0; i < std::size(kColumnSettings); ++i) {
    const std::string& text = (this->*kColumnSettings[i].box).Text;
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > maxColumns)
      throw HostError(13, std::string(kColumnSettings[i].label) + "「" + text + "」は列の番号（1〜" +
                              std::to_string(maxColumns) + "）ではありません。");
    numbers[i] = number;
  }
  return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

void frmGetLogicalName::fill(Workbook& mapping, const MappingColumns& columns) {
  Worksheet* mappingSheet = mapping.findSheet(cmbTableList.Text);
  if (!mappingSheet)
    throw host_errors::subscriptOutOfRange("シート「" + cmbTableList.Text + "」がブック「" + mapping.name() + "」にありません。");
  const MappingIndex index = indexMapping(*mappingSheet, columns.tableName, columns.columnName);

  Application& application = *context_.application;
  if (!workbook_ || !isOpen(application, workbook_)) throw host_errors::objectNotSet();
  std::vector<Worksheet*> targets;
  if (optAllSheets.Value) {
    for (int32_t i = 1; i <= workbook_->sheetCount(); ++i) targets.push_back(&workbook_->sheet(i));
  } else {
    application.setActiveWorkbook(*workbook_);
    targets = workbook_->selectedSheets();
  }

  LogicalNameFill done;
  for (Worksheet* sheet : targets) {
    // Lists, result sheets and notes share the workbook with the table sheets; their A1 names no
    // table, and a mapping row must not write into them.
    // The mapping sheet may sit in the workbook being filled; it is read, never written.
    if (sheet == mappingSheet || !isOrdinarySheetName(sheet->name()) || !hasTableLayout(*sheet)) {
      done.sheetsSkipped.push_back(sheet->name());
      continue;
    }
    const std::string table = getTableName(cellValueText(*sheet, table_sheet::kReferenceRow, 1));
    const std::string tableKey = unicodeUpper(table);
    const auto tableRow = index.tables.find(tableKey);
    if (tableRow == index.tables.end()) {
      done.tablesNotFound.push_back(table);
      continue;
    }
    // An empty logical name in the mapping is no name: what the sheet shows stays.
    const CellValue tableName = mappingSheet->value(tableRow->second, columns.tableLogicalName);
    if (blank(tableName)) {
      done.tablesNotFound.push_back(table);
    } else {
      sheet->setValue(table_sheet::kReferenceRow, 2, tableName);
      ++done.tableNames;
    }
    const int32_t lastColumn = sheet->usedRange().lastColumn();
    for (int32_t column = 1; column <= lastColumn; ++column) {
      const std::string name = cellValueText(*sheet, table_sheet::kNameRow, column);
      const std::string key = columnKey(name);
      if (key.empty()) continue;
      const auto row = index.columns.find({tableKey, key});
      const CellValue logicalName =
          row == index.columns.end() ? CellValue{} : mappingSheet->value(row->second, columns.columnLogicalName);
      if (blank(logicalName)) {
        done.columnsNotFound.push_back(table + "." + columnNameOnSheet(name));
        continue;
      }
      sheet->setValue(table_sheet::kLogicalNameRow, column, logicalName);
      ++done.columnNames;
    }
  }
  lastFill = std::move(done);
}

void frmGetLogicalName::saveSettings() {
  if (!context_.settings) return;
  context_.settings->set(kSection, kPathKey, txtColumnListPath.Text);
  for (const ColumnSetting& setting : kColumnSettings) context_.settings->set(kSection, setting.key, (this->*setting.box).Text);
}

void frmGetLogicalName::OKButton_Click() {
  if (txtColumnListPath.Text.empty()) {
    showError("パスを指定してください。");
    txtColumnListPath.HasFocus = true;
    return;
  }
  if (cmbTableList.Text.empty()) {
    showError("定義シートを選択してください。");
    return;
  }
  Workbook* mapping = nullptr;
  const TrapOutcome outcome = trapped(context_, kFillPlace, [&] {
    const MappingColumns columns = mappingColumns();
    mapping = &mappingWorkbook(txtColumnListPath.Text);
    fill(*mapping, columns);
  });
  // Read or not, the mapping workbook goes as it came: closed when the window opened it.
  closeIfOpenedHere(mapping);
  if (outcome != TrapOutcome::Done) return;
  saveSettings();
  Form_Unload();
  context_.ui->showMessage({"論理名定義を取得しました。", MessageButtons::Ok, MessageIcon::Information, kTitle});
}

}  // namespace tabrix
