/*
 * Runs the dialog that prepares dummy data for the selected columns of the active sheet. Form_Load
 * builds one grid row per selected column and restores or derives the row and count fields.
 * Clicking a grid cell records clickedRow_/clickedCol_ and places a floating editor over that
 * cell; the editor handlers write back into the same recorded cell. cmdCreateData_Click snapshots
 * the grid through inputs(), checks it, and hands it to MakeDataRun for each chosen sheet.
 * Settings are read at load and written at unload under one section.
 */
#include "dummydata/frm_make_data.h"

#include <algorithm>

#include "dummydata/date_time.h"
#include "dummydata/value_text.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/error_trap.h"
#include "host/orv_common.h"
#include "host/result_output.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "sheets/cut_cells.h"

namespace tabrix {

namespace {

// Settings section read by setting() and written by Form_Unload.
constexpr const char* kSection = "frmMakeData";
constexpr const char* kRowTip = "開始行-1行目は明細タイトル行とする。";
constexpr const char* kDoneText = "データ作成完了しました。";
constexpr int kGridColumns = 7;
constexpr int kEnterKey = 13;
// Smallest window size, enforced in Form_Resize.
constexpr int kMinWidth = 10000;
constexpr int kMinHeight = 8000;
// The grid's place in the window, and the room left below it for the progress bar.
constexpr int kGridLeft = 10;
constexpr int kGridTop = 720;
constexpr int kGridMargin = 200;
constexpr int kBelowGrid = 850;
// Height of one grid row. placeEditor puts row 3's editor at grid top + 720.
constexpr int kRowHeight = 240;

// Each loading step stands alone: a failing one leaves its part of the dialog empty.
template <typename F>
void ignoringFailure(F&& step) {
  // Any exception is swallowed, so later steps still run.
  try {
    step();
  } catch (...) {
  }
}

// Form_Unload writes "True"/"False", and "1"/"-1" are also accepted as true.
bool settingTrue(const std::string& text) { return text == "1" || text == "True" || text == "true" || text == "-1"; }

int32_t colourOf(InputPattern pattern) {
  switch (pattern) {
    case InputPattern::Required: return kRequiredCellColour;
    case InputPattern::Editable: return kEditableCellColour;
    case InputPattern::Unavalible: return kUnavalibleCellColour;
  }
  return kEditableCellColour;
}

bool isDateOrTime(int16_t type) {
  return type == static_cast<int16_t>(CreateTypes::DATES) || type == static_cast<int16_t>(CreateTypes::TIMES) ||
         type == static_cast<int16_t>(CreateTypes::TIMESTAMPS);
}

// The interval entries a type offers, by their numbers.
std::vector<int> intervalEntries(int16_t type) {
  // The numbers are 1-based positions in intervalChoices(). fillIntervalChoices shows entry n as
  // choices[n-1].
  switch (static_cast<CreateTypes>(type)) {
    case CreateTypes::DATES: return {2, 3, 4, 5, 8, 9, 10, 11};
    case CreateTypes::TIMES: return {5, 6, 7, 11, 12, 13};
    case CreateTypes::TIMESTAMPS: return {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    default: return {1};
  }
}

}  // namespace

// Every editor starts hidden; a grid click places and shows one of them.
frmMakeData::frmMakeData(Context& context) : context_(context), dict_(context), lists_(context.resourceFolder) {
  Label4.Caption = "ﾍｯﾀﾞｰ行：";
  Label4.ToolTipText = kRowTip;
  txtHeaderRow.Text = "2";
  txtHeaderRow.MaxLength = 5;
  Label3.Caption = "ﾃﾞｰﾀ開始行：";
  Label3.ToolTipText = kRowTip;
  txtDataStartRow.Text = "8";
  txtDataStartRow.MaxLength = 5;
  Label1.Caption = "作成件数：";
  txtCount.Text = "500";
  txtCount.MaxLength = 5;
  Label2.Caption = "セル書式：";
  optTxt.Caption = "文字列";
  optTxt.Value = true;
  optStandard.Caption = "今のまま";
  Label5.Caption = "選択した列：";
  txtColumns.Text = "A-G";
  txtColumns.Locked = true;
  txtColumns.BackColor = InputColor::ButtonFace;
  CmdGuessCreateTypes.Caption = "日本語列名で推測";
  CmdCreateSample.Caption = "サンプル";
  cmdCreateData.Caption = "ダミーデータ作成";
  cmdCreateDataByHistory.Caption = ">>";
  cmdCreateDataByHistory.ToolTipText = "履歴";
  cmdCreateDataByHistory.Visible = false;
  for (Control* editor : std::initializer_list<Control*>{&ComboType, &txtValue, &ComboBits, &ComboInterval})
    editor->Visible = false;
  ProgressBarCreatingData.Visible = false;
}

// ---- loading ----

void frmMakeData::showModeless() {
  // Sets Loaded before loading, so the dialog counts as open while Form_Load runs.
  Loaded = true;
  Form_Load();
  Visible = true;
}

std::string frmMakeData::setting(const std::string& key, const std::string& fallback) const {
  // Falls back when there is no settings store or the stored value is empty.
  if (!context_.settings) return fallback;
  std::string value = context_.settings->get(kSection, key);
  return value.empty() ? fallback : value;
}

void frmMakeData::Form_Load() {
  Loaded = true;
  ignoringFailure([&] {
    targetColumns_.clear();
    ProgressBarCreatingData.Visible = false;
    columnOptionsGrid.ColWidth = {ROW_NUM_WIDTH,    OUTPUT_COLUMN_WIDTH, CREATE_TYPE_WIDTH, INPUT_VALUE_WIDTH,
                                  OUTPUT_BITS_WIDTH, NUM_INTERVAL_WIDTH,  REMARKS_WIDTH};
  });
  ignoringFailure([&] {
    dict_.Contruct();
    lists_.clear();
    companies_.clear();
  });
  ignoringFailure([&] {
    ComboType.Clear();
    for (const ClsDataDefination& item : dict_.Definations()) ComboType.AddItem(item.Description());
    // Row 0 is the header row with seven cells. Headers start at column 1, and column 0 is left
    // blank.
    if (columnOptionsGrid.Cells.empty()) columnOptionsGrid.Cells.emplace_back(kGridColumns);
    const auto headers = ClsDataDefinationDict::gridHeaders();
    for (size_t c = 0; c < headers.size(); ++c) columnOptionsGrid.Cells[0][c + 1] = std::string(headers[c]);
    ComboBits.Clear();
    for (std::string_view choice : ClsDataDefinationDict::bitsChoices()) ComboBits.AddItem(std::string(choice));
    ComboInterval.Clear();
    ComboIntervalItemData.clear();
    const auto choices = ClsDataDefinationDict::intervalChoices();
    for (size_t i = 0; i < choices.size(); ++i) {
      ComboInterval.AddItem(std::string(choices[i]));
      // The item data runs parallel to the list and holds each entry's number (1..n).
      ComboIntervalItemData.push_back(static_cast<int>(i) + 1);
    }
  });
  // Without a workbook the dialog keeps its lists but gets no column rows.
  if (!workbook_) return;
  Worksheet* sheet = nullptr;
  ignoringFailure([&] {
    sheet = &workbook_->activeSheet();
    dialogSheetName_ = sheet->name();
  });
  if (!sheet) return;
  const bool tableSheet = isTableSheet(*sheet);
  ignoringFailure([&] {
    // A table sheet always uses header row 2 and data row 8, while other sheets take the saved
    // values.
    txtHeaderRow.Text = tableSheet ? "2" : setting("txtHeaderRow", "1");
    txtDataStartRow.Text = tableSheet ? "8" : setting("txtDataStartRow", "2");
    txtCount.Text = setting("txtCount", "20");
    optTxt.Value = settingTrue(setting("optTxt", "1"));
    optStandard.Value = settingTrue(setting("optStandard", "0"));
    // Keeps exactly one of the two options set: when both are equal, optStandard takes the
    // opposite of optTxt.
    if (optTxt.Value == optStandard.Value) optStandard.Value = !optTxt.Value;
  });
  const std::vector<CellRect> areas = sheet->selection();
  // The selection must be a single area.
  if (areas.size() > 1) {
    showError("連続のエリアを選択してください。");
    return;
  }
  // The create button stays hidden while the columns load and returns further down.
  cmdCreateData.Visible = false;
  Visible = true;
  ignoringFailure([&] {
    if (areas.empty()) return;
    const CellRect& area = areas.front();
    if (!tableSheet) {
      // On other sheets, the selection's first row is the header and the data starts one row below
      // it.
      txtHeaderRow.Text = std::to_string(area.firstRow);
      txtDataStartRow.Text = std::to_string(area.firstRow + 1);
    }
    // The header row is not counted: 11 selected rows give 10, and a single row gives 1.
    txtCount.Text = std::to_string(area.rowCount == 1 ? 1 : area.rowCount - 1);
    firstColumn_ = area.firstColumn;
    // Columns 3 to 6 for a selection that starts at column 3 and is 4 wide.
    lastColumn_ = area.firstColumn + area.columnCount - 1;
    // A non-numeric header row falls back to row 1.
    const int32_t headerRow = isNumericText(txtHeaderRow.Text) ? toInt32(txtHeaderRow.Text) : 1;
    // The index where the new rows begin, so txtColumns names the first and last rows added.
    const int firstGridRow = columnOptionsGrid.Rows();
    for (int32_t c = firstColumn_; c <= lastColumn_; ++c) addGridRow(*sheet, c, headerRow);
    const std::string first = cell(firstGridRow, OUTPUT_COLUMN);
    txtColumns.Text = first + " - " + cell(columnOptionsGrid.Rows() - 1, OUTPUT_COLUMN);
  });
  ignoringFailure([&] { lists_.clear(); });
  cmdCreateData.Visible = true;
  ignoringFailure([&] { dialogSheetName_ = workbook_->activeSheet().name(); });
  sbStatusBar.SimpleText = "初期化完了しました。選択範囲の" + txtHeaderRow.Text + "行目はタイトル行として取り扱っています。";
}

void frmMakeData::addGridRow(Worksheet& sheet, int32_t column, int32_t headerRow) {
  // The label is the column letters, followed by ":title" when the header row has text. A header
  // row below 1 gives no title.
  std::string label = columnLetters(column);
  const std::string title = headerRow >= 1 ? sheet.text(headerRow, column) : std::string();
  if (!title.empty()) label += ":" + title;
  std::vector<std::string> row(kGridColumns);
  // The row count before the push equals this row's index. targetColumns_ grows in step with the
  // grid rows.
  row[ROW_NUM] = std::to_string(columnOptionsGrid.Rows());
  row[OUTPUT_COLUMN] = std::move(label);
  columnOptionsGrid.Cells.push_back(std::move(row));
  targetColumns_.push_back(column);
}

void frmMakeData::showError(const std::string& text) {
  sbStatusBar.SimpleText = text;
  // The status bar always shows the text, and a message box shows it only when a UI exists.
  if (context_.ui) context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
}

// ---- the grid and its editors ----

std::string frmMakeData::cell(int row, int col) const {
  // Out-of-range rows or columns read as empty text, so callers can probe freely.
  if (row < 0 || row >= columnOptionsGrid.Rows()) return {};
  const auto& line = columnOptionsGrid.Cells[static_cast<size_t>(row)];
  return col >= 0 && col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : std::string();
}

void frmMakeData::setCell(int row, int col, std::string text) {
  // Row 0, the header row, cannot be written.
  if (row < 1 || row >= columnOptionsGrid.Rows() || col < 0 || col >= kGridColumns) return;
  columnOptionsGrid.Cells[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
}

// Callers treat 0 as a row with no type chosen.
int16_t frmMakeData::rowType(int row) const { return dict_.GetCreateTypeByDescription(cell(row, CREATE_TYPE)); }

void frmMakeData::hideEditors() {
  for (Control* editor : std::initializer_list<Control*>{&ComboType, &txtValue, &ComboBits, &ComboInterval})
    editor->Visible = false;
  // Focus is dropped along with visibility, so a hidden text box does not keep keyboard input.
  txtValue.HasFocus = false;
}

void frmMakeData::placeEditor(Control& editor, int row, int col) {
  hideEditors();
  int left = columnOptionsGrid.Left;
  // The editor's left edge is the grid's left edge plus the widths of all columns before `col`.
  for (int c = 0; c < col && c < static_cast<int>(columnOptionsGrid.ColWidth.size()); ++c)
    left += columnOptionsGrid.ColWidth[static_cast<size_t>(c)];
  editor.Left = left;
  editor.Top = columnOptionsGrid.Top + row * kRowHeight;
  editor.Width = col < static_cast<int>(columnOptionsGrid.ColWidth.size())
                     ? columnOptionsGrid.ColWidth[static_cast<size_t>(col)]
                     : 0;
  editor.Visible = true;
  // The grid gives up focus while an editor stands over it.
  gridHasFocus = false;
}

void frmMakeData::fillIntervalChoices(int16_t type) {
  ComboInterval.Clear();
  ComboIntervalItemData.clear();
  const auto choices = ClsDataDefinationDict::intervalChoices();
  // Only the entries the type offers are listed, each keeping its own number as item data.
  for (int number : intervalEntries(type)) {
    ComboInterval.AddItem(std::string(choices[static_cast<size_t>(number) - 1]));
    ComboIntervalItemData.push_back(number);
  }
}

std::string frmMakeData::nowText(int16_t type) const {
  const std::time_t now = clock();
  std::tm local{};
  localtime_r(&now, &local);
  // The current local time goes through fromCivil, so it is formatted the same way as generated
  // values.
  const date_time::Seconds value = date_time::fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                        local.tm_hour, local.tm_min, local.tm_sec);
  switch (static_cast<CreateTypes>(type)) {
    case CreateTypes::DATES: return date_time::formatDate(value);
    case CreateTypes::TIMES: return date_time::formatTime(value);
    // TIMESTAMPS and any other type get both the date and the time.
    default: return date_time::formatDateTime(value);
  }
}

void frmMakeData::columnOptionsGrid_Click() {
  trapErrors(context_, "columnOptionsGrid_Click", [&] {
    const int row = columnOptionsGrid.Row;
    const int col = columnOptionsGrid.Col;
    // Every editor handler writes back into this recorded cell, not into the grid's current
    // position.
    clickedRow_ = row;
    clickedCol_ = col;
    // Clicks on the header row or below the last row only hide the editors.
    if (row < 1 || row >= columnOptionsGrid.Rows()) return hideEditors();
    auto noType = [&] {
      hideEditors();
      sbStatusBar.SimpleText = std::string(ClsDataDefinationDict::gridHeaders()[1]) + "を選択してください。";
    };
    switch (col) {
      case CREATE_TYPE: {
        placeEditor(ComboType, row, col);
        // An empty type cell gets the first type applied at once. ComboType_Click hides the combo,
        // so it is placed again afterwards.
        if (cell(row, col).empty()) {
          ComboType.select(0);
          ComboType_Click();
          placeEditor(ComboType, row, col);
        }
        const auto& list = ComboType.List;
        auto at = std::find(list.begin(), list.end(), cell(row, col));
        if (at != list.end()) ComboType.select(static_cast<int>(at - list.begin()));
        return;
      }
      case INPUT_VALUE:
      case OUTPUT_BITS:
      case NUM_INTERVAL: {
        const int16_t type = rowType(row);
        // Without a type there is no pattern to decide on, so the user is asked to choose one
        // first.
        if (type == 0) return noType();
        const ClsDataDefination& item = dict_.GetDefinationByCreateType(type);
        // The interval list is refilled for this row's type before it is shown.
        if (col == NUM_INTERVAL) fillIntervalChoices(type);
        const InputPattern pattern = col == INPUT_VALUE  ? item.ValueInputPattern()
                                     : col == OUTPUT_BITS ? item.BitsInputPattern()
                                                          : item.IntervalInputPattern();
        // An unavailable input opens no editor, so its cell cannot be typed into.
        if (pattern == InputPattern::Unavalible) return hideEditors();
        if (col == INPUT_VALUE) {
          placeEditor(txtValue, row, col);
          txtValue.Text = cell(row, col);
          txtValue.HasFocus = true;
          // The caret goes after the text's last character, as counted by utf8Length.
          txtValue.SelStart = static_cast<int>(utf8Length(txtValue.Text));
        } else {
          ComboBox& combo = col == OUTPUT_BITS ? ComboBits : ComboInterval;
          placeEditor(combo, row, col);
          combo.Text = cell(row, col);
          // No list entry is selected, so the cell's existing text stays as typed.
          combo.ListIndex = -1;
        }
        return;
      }
      default:
        hideEditors();
        sbStatusBar.SimpleText =
            "指定された列のフォーマットは標準です。Excelの自動計算を使いたくない場合、データ作成前に設定してください。";
    }
  });
}

// Writes a type into a row: its description and remark, the colour of each input, blanks for
// unavailable inputs, and the current date/time for date or time types. When `guessed` is true it
// also fills defaults: "1" for a required value, "1,100" for a random number, "3" for digits and
// "1" for the interval.
void frmMakeData::applyType(int row, const ClsDataDefination& type, bool guessed) {
  const int16_t number = type.createType();
  setCell(row, CREATE_TYPE, type.Description());
  setCell(row, REMARKS, type.Remark());
  const InputPattern patterns[] = {type.ValueInputPattern(), type.BitsInputPattern(), type.IntervalInputPattern()};
  for (int i = 0; i < 3; ++i) {
    // Assumes the value, digits and interval columns follow INPUT_VALUE in the same order as
    // `patterns`.
    const int col = INPUT_VALUE + i;
    columnOptionsGrid.setBackColor(row, col, colourOf(patterns[i]));
    if (patterns[i] == InputPattern::Unavalible) setCell(row, col, "");
  }
  if (patterns[0] != InputPattern::Unavalible && isDateOrTime(number)) setCell(row, INPUT_VALUE, nowText(number));
  if (!guessed) return;
  // A guessed row is ready to run: every input it needs gets a typical value.
  if (patterns[0] == InputPattern::Required) setCell(row, INPUT_VALUE, "1");
  else if (patterns[0] == InputPattern::Editable && number == static_cast<int16_t>(CreateTypes::RANDOM_NUMBER))
    setCell(row, INPUT_VALUE, "1,100");
  if (patterns[1] == InputPattern::Required) setCell(row, OUTPUT_BITS, "3");
  if (patterns[2] == InputPattern::Required) setCell(row, NUM_INTERVAL, "1");
}

void frmMakeData::ComboType_Click() {
  trapErrors(context_, "ComboType_Click", [&] {
    // ListIndex counts from 0 and type numbers from 1, so entry 0 is type 1.
    const auto number = static_cast<int16_t>(ComboType.ListIndex + 1);
    const ClsDataDefination& type = dict_.GetDefinationByCreateType(number);
    ComboType.Visible = false;
    applyType(clickedRow_, type, false);
    sbStatusBar.SimpleText = std::string(ClsDataDefinationDict::typeHint(number));
    // Moves the grid back to the clicked cell after the combo closes.
    columnOptionsGrid.Row = clickedRow_;
    columnOptionsGrid.Col = clickedCol_;
  });
}

// A drop-down entry chosen (or typed and confirmed): it goes into the cell the editor stands on.
void frmMakeData::takeDropDown(ComboBox& combo, std::string_view operation) {
  trapErrors(context_, operation, [&] {
    setCell(clickedRow_, clickedCol_, combo.Text);
    combo.Visible = false;
    // The remark is refreshed only when the row has a type (non-zero).
    if (const int16_t type = rowType(clickedRow_))
      setCell(clickedRow_, REMARKS, dict_.GetDefinationByCreateType(type).Remark());
    // The hint follows the type combo's current entry.
    sbStatusBar.SimpleText = std::string(ClsDataDefinationDict::typeHint(static_cast<int16_t>(ComboType.ListIndex + 1)));
    columnOptionsGrid.Row = clickedRow_;
    columnOptionsGrid.Col = clickedCol_;
    gridHasFocus = true;
  });
}

// Leaving a drop-down keeps its text, typed or chosen.
void frmMakeData::leaveDropDown(ComboBox& combo, std::string_view operation) {
  trapErrors(context_, operation, [&] {
    // After takeDropDown has hidden the combo, losing focus writes nothing a second time.
    if (!combo.Visible) return;
    setCell(clickedRow_, clickedCol_, combo.Text);
    combo.Visible = false;
  });
}

void frmMakeData::ComboBits_Click() { takeDropDown(ComboBits, "ComboBits_Click"); }
void frmMakeData::ComboBits_LostFocus() { leaveDropDown(ComboBits, "ComboBits_LostFocus"); }
void frmMakeData::ComboInterval_Click() { takeDropDown(ComboInterval, "ComboInterval_Click"); }
void frmMakeData::ComboInterval_LostFocus() { leaveDropDown(ComboInterval, "ComboInterval_LostFocus"); }

void frmMakeData::txtValue_LostFocus() {
  trapErrors(context_, "txtValue_LostFocus", [&] {
    // Only commits when the value editor was the one opened for the recorded cell.
    if (clickedCol_ != INPUT_VALUE) return;
    txtValue.Visible = false;
    txtValue.HasFocus = false;
    setCell(clickedRow_, clickedCol_, txtValue.Text);
    gridHasFocus = true;
  });
}

void frmMakeData::txtValue_KeyDown(int keyCode) {
  // Enter commits the text in the same way as leaving the box.
  if (keyCode == kEnterKey) txtValue_LostFocus();
}

// Goes through the same click handler a user's click would, so editors open with the same rules.
void frmMakeData::clickCell(int row, int col) {
  columnOptionsGrid.Row = row;
  columnOptionsGrid.Col = col;
  columnOptionsGrid_Click();
}

// Returns false when the description is not in the type list.
bool frmMakeData::chooseType(int row, const std::string& description) {
  const auto& list = ComboType.List;
  auto at = std::find(list.begin(), list.end(), description);
  if (at == list.end()) return false;
  clickCell(row, CREATE_TYPE);
  ComboType.select(static_cast<int>(at - list.begin()));
  ComboType_Click();
  return true;
}

void frmMakeData::typeInput(int row, int col, const std::string& text) {
  clickCell(row, col);
  // Text is delivered only to a visible editor; an input the type makes unavailable ignores it.
  if (col == INPUT_VALUE && txtValue.Visible) {
    txtValue.Text = text;
    txtValue_LostFocus();
  } else if (col == OUTPUT_BITS && ComboBits.Visible) {
    ComboBits.Text = text;
    ComboBits_LostFocus();
  } else if (col == NUM_INTERVAL && ComboInterval.Visible) {
    ComboInterval.Text = text;
    ComboInterval_LostFocus();
  }
}

// ---- guessing, the sample sheet, the window ----

void frmMakeData::CmdGuessCreateTypes_Click() {
  // Rows that already have a type are kept. A guess of 0 leaves the row untouched.
  for (int row = 1; row < columnOptionsGrid.Rows(); ++row) {
    if (!cell(row, CREATE_TYPE).empty()) continue;
    const int16_t type = guessCreateType(cell(row, OUTPUT_COLUMN), dict_);
    if (type != 0) applyType(row, dict_.GetDefinationByCreateType(type), true);
  }
}

void frmMakeData::CmdCreateSample_Click() {
  if (!workbook_) return;
  // The host puts a new sheet before the active one.
  int32_t place = 1;
  // Counts up from 1 until sheet(place) is the active sheet, giving its 1-based position.
  for (Worksheet* active = &workbook_->activeSheet(); &workbook_->sheet(place) != active;) ++place;
  Worksheet& sheet = workbook_->addSheet(nullptr);
  workbook_->moveSheet(sheet, place);
  sheet.activate();
  const auto& types = dict_.Definations();
  // One row of titles, with one column per type.
  ValueBlock titles = sheet.values({1, 1, 1, static_cast<int32_t>(types.size())});
  for (size_t i = 0; i < types.size(); ++i) titles.at(0, static_cast<int32_t>(i)) = types[i].Description();
  sheet.setValues(1, 1, titles);
  // Eleven rows, so Form_Load takes row 1 as the header and sets the count to 10.
  sheet.setSelection({CellRect{1, 1, 11, static_cast<int32_t>(types.size())}});
  sbStatusBar.SimpleText = "対象列をロードしています。";
  // Grid rows from an earlier load, header included.
  const int before = columnOptionsGrid.Rows();
  Form_Load();
  // The rows of the earlier load sit above the new ones.
  if (before > 1) {
    auto& cells = columnOptionsGrid.Cells;
    // Drops rows 1..before-1 and their colours, leaving the header and the rows just loaded, then
    // renumbers the survivors.
    cells.erase(cells.begin() + 1, cells.begin() + std::min(before, static_cast<int>(cells.size())));
    auto& colours = columnOptionsGrid.CellBackColor;
    if (static_cast<int>(colours.size()) > 1)
      colours.erase(colours.begin() + 1, colours.begin() + std::min(before, static_cast<int>(colours.size())));
    for (int row = 1; row < columnOptionsGrid.Rows(); ++row) setCell(row, ROW_NUM, std::to_string(row));
  }
  sbStatusBar.SimpleText = "タイプを推測しています。";
  CmdGuessCreateTypes_Click();
  sbStatusBar.SimpleText = "必須項目を入力して、ダミーデータ作成ボタンをクリックしてください。";
  const Message ask{"データ生成オプション変更なしでサンプルデータを作成しますか。", MessageButtons::YesNo,
                    MessageIcon::Question, "Tabrix"};
  // Answering Yes runs creation at once with the guessed options.
  if (context_.ui && context_.ui->showMessage(ask) == Answer::Yes) cmdCreateData_Click();
}

void frmMakeData::Form_Resize() {
  ignoringFailure([&] {
    Width = std::max(Width, kMinWidth);
    Height = std::max(Height, kMinHeight);
    columnOptionsGrid.Left = kGridLeft;
    columnOptionsGrid.Top = kGridTop;
    columnOptionsGrid.Width = Width - kGridMargin;
    // The grid takes the window height minus its top offset and the room kept for the progress
    // bar, which sits 10 below the grid.
    columnOptionsGrid.Height = Height - kGridTop - kBelowGrid;
    ProgressBarCreatingData.Width = columnOptionsGrid.Width;
    ProgressBarCreatingData.Left = columnOptionsGrid.Left;
    ProgressBarCreatingData.Top = columnOptionsGrid.Top + columnOptionsGrid.Height + 10;
  });
}

void frmMakeData::Form_Unload() {
  // A minimized window saves nothing, and neither does a dialog without a settings store.
  if (!Minimized && context_.settings) {
    ignoringFailure([&] {
      SettingsStore& store = *context_.settings;
      store.set(kSection, "FrmMakeDataLeft", std::to_string(Left));
      store.set(kSection, "FrmMakeDataTop", std::to_string(Top));
      store.set(kSection, "FrmMakeDataWidth", std::to_string(Width));
      store.set(kSection, "FrmMakeDataHeight", std::to_string(Height));
      store.set(kSection, "txtHeaderRow", txtHeaderRow.Text);
      store.set(kSection, "txtDataStartRow", txtDataStartRow.Text);
      store.set(kSection, "txtCount", txtCount.Text);
      store.set(kSection, "optTxt", optTxt.Value ? "True" : "False");
      store.set(kSection, "optStandard", optStandard.Value ? "True" : "False");
    });
  }
  Visible = false;
  Loaded = false;
}

// ---- the run ----

MakeDataInputs frmMakeData::inputs() const {
  // Copies everything the run needs, one entry per grid row from row 1, so the run does not read
  // the dialog's controls.
  MakeDataInputs in;
  in.headerRow = txtHeaderRow.Text;
  in.dataStartRow = txtDataStartRow.Text;
  in.count = txtCount.Text;
  in.formatText = optTxt.Value;
  for (int row = 1; row < columnOptionsGrid.Rows(); ++row)
    in.rows.push_back({cell(row, CREATE_TYPE), cell(row, INPUT_VALUE), cell(row, OUTPUT_BITS), cell(row, NUM_INTERVAL)});
  in.targetColumns = targetColumns_;
  in.sheetName = dialogSheetName_;
  in.firstColumn = firstColumn_;
  in.lastColumn = lastColumn_;
  return in;
}

void frmMakeData::cmdCreateData_Click() {
  // Results are cleared first, so a run that fails early reports no cells and no sheets.
  lastRunEnd_ = RunEnd::None;
  cellsWritten_ = 0;
  sheetsFilled_.clear();
  context_.session.progressCancelled = false;
  const std::string caption = Caption;
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  // Restores the caption, status bar, progress bar and screen updating that runCreateData changes
  // before it fills.
  rules.afterFailure = [&] {
    Caption = caption;
    sbStatusBar.Visible = true;
    ProgressBarCreatingData.Visible = false;
    if (context_.application) context_.application->setScreenUpdating(true);
  };
  const TrapOutcome outcome = trapErrors(context_, "btnCreateData_Click", [&] { runCreateData(); }, rules);
  // Refused, Done and Stopped are set inside runCreateData. Only a trapped failure overrides them
  // here.
  if (outcome != TrapOutcome::Done) lastRunEnd_ = RunEnd::Failed;
}

void frmMakeData::runCreateData() {
  const MakeDataInputs in = inputs();
  const int32_t maxRows = context_.application ? context_.application->maxRows() : sheet_limits::kMaxRows;
  if (auto refusal = checkMakeDataInputs(in, dict_, maxRows)) {
    // Focus goes to the field the refusal names.
    txtHeaderRow.HasFocus = refusal->place == MakeDataRefusal::Place::HeaderRow;
    txtDataStartRow.HasFocus = refusal->place == MakeDataRefusal::Place::DataStartRow;
    txtCount.HasFocus = refusal->place == MakeDataRefusal::Place::Count;
    gridHasFocus = refusal->place == MakeDataRefusal::Place::Grid;
    showError(refusal->message);
    lastRunEnd_ = RunEnd::Refused;
    return;
  }
  if (!workbook_) throw host_errors::objectNotSet();

  std::vector<Worksheet*> sheets = workbook_->selectedSheets();
  // With two or more sheets selected, the user is asked. No UI or any answer but Yes fills only
  // the dialog's own sheet.
  bool alone = sheets.size() < 2;
  if (!alone) {
    const Message ask{"複数のシートが選択されています。複数のシートにデータを作成しますか。", MessageButtons::YesNo,
                      MessageIcon::Question, "Tabrix"};
    alone = !context_.ui || context_.ui->showMessage(ask) != Answer::Yes;
  }
  if (alone) {
    // The sheet recorded at load, looked up by name, not whichever sheet is active now.
    Worksheet& own = workbook_->sheet(dialogSheetName_);
    own.select(true);
    sheets = {&own};
  }

  sbStatusBar.SimpleText = "データ作成中、少々お待ちください...";
  sbStatusBar.Visible = false;
  const std::string caption = Caption;
  Caption = caption + " (ESCキーでデータ作成中止...)";
  ProgressBarCreatingData.Visible = true;
  context_.application->setScreenUpdating(false);

  MakeDataProgress progress;
  // The run reports through these callbacks. The caption also goes to the UI unless the options
  // are quiet.
  progress.caption = [&](const std::string& text) {
    Caption = text;
    if (context_.ui && !context_.options.quiet) context_.ui->showProgress(text);
  };
  progress.value = [&](int64_t value, int64_t maximum) {
    ProgressBarCreatingData.Max = maximum;
    ProgressBarCreatingData.Value = value;
  };
  MakeDataRun run(context_, dict_, lists_, companies_);
  // false when the run was stopped before the end; that becomes RunEnd::Stopped below.
  const bool finished = run.fill(sheets, in, progress);
  cellsWritten_ = run.cellsWritten();
  for (Worksheet* sheet : sheets) sheetsFilled_.push_back(sheet->name());
  Caption = caption;
  if (context_.ui) context_.ui->showProgress("");

  if (context_.ui) context_.ui->showMessage({kDoneText, MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  sbStatusBar.SimpleText = kDoneText;
  context_.application->setScreenUpdating(true);
  sbStatusBar.Visible = true;
  ProgressBarCreatingData.Visible = false;
  lastRunEnd_ = finished ? RunEnd::Done : RunEnd::Stopped;
  if (finished && context_.resultOutput) {
    std::string names;
    // Sheet names joined with "、".
    for (const std::string& name : sheetsFilled_) names += (names.empty() ? "" : "、") + name;
    // Only the grid rows given a type were filled; the others' columns were left as they were.
    const auto filled = std::count_if(in.rows.begin(), in.rows.end(), [](const MakeDataRow& row) { return !row.type.empty(); });
    context_.resultOutput->commandDone("シート「" + names + "」の " + std::to_string(filled) + " 列に " + in.count +
                                       " 行のダミーデータを作成しました。");
  }
}

// ---- the command ----

void btnMakeDataSelectedColumn_Click(Connect& connect, MakeDataWindows& windows) {
  Context& context = connect.context();
  // Does nothing without an active workbook.
  if (!context.application || !context.application->activeWorkbook()) return;
  // Every dialog lives until it is closed: several may be open, each on its own sheet.
  std::erase_if(windows, [](const std::unique_ptr<frmMakeData>& window) { return !window->Loaded; });
  windows.push_back(std::make_unique<frmMakeData>(context));
  frmMakeData& window = *windows.back();
  connect.showOwnedWindow(window);
  if (context.ui) context.ui->showDialog(window);
}

void cbtnMakeDataSelectedColumn_Click(Connect& connect, MakeDataWindows& windows) {
  // The column and selected-cells commands open the same dialog.
  btnMakeDataSelectedColumn_Click(connect, windows);
}
void cbtnMakeDataSelectedCells_Click(Connect& connect, MakeDataWindows& windows) {
  btnMakeDataSelectedColumn_Click(connect, windows);
}

void registerMakeDataCommands(Connect& connect) {
  // The lambda holds the shared list, so open dialogs live as long as the registered command.
  auto windows = std::make_shared<MakeDataWindows>();
  connect.registerCommand("btnMakeDataSelectedColumn",
                          [windows](Connect& c) { btnMakeDataSelectedColumn_Click(c, *windows); });
}

}  // namespace tabrix
