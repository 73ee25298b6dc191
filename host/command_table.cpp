/*
 * Fixed command data: every command's names, captions, messages and descriptions, and three
 * layouts (menu bar, toolbar, cell menu) that refer to commands by name. All tables are constexpr
 * arrays with static storage, so the spans and pointers the accessors return stay valid for the
 * whole program. findCommand looks a command up by either of its names. toolbarConfirmation gives
 * the question asked before two toolbar commands.
 */
#include "host/command_table.h"

#include <array>

namespace tabrix {

namespace {

// Shared fourth-field text of the rows for data generation and relation commands, where each would
// otherwise repeat the same string.
constexpr std::string_view kEditing = "編集中では操作できません。";

// The array size must equal the row count: one row too many fails to compile, one too few leaves a
// value-initialized row at the end. The first two strings are the names findCommand matches; the
// last is an English description. Table order decides which row a duplicate name finds.
constexpr std::array<CommandInfo, 34> kCommands{{
    {"btnSelectTable", "select-table", "テーブル選択", "編集中ではテーブル選択できません。",
     "テーブルを選択して定義とデータを取得", "pick tables and load their definitions and rows"},
    {"btnGetAllTables", "table-list", "テーブル選択", "", "テーブル一覧取得", "make the table list sheet"},
    {"btnGetAllColumns", "column-list", "テーブル選択", "", "カラム一覧取得", "make column list sheets"},
    {"btnGetAllSheetsSchemaBySheetName", "get-definitions-by-sheet-name", "シート名で全シートﾃｰﾌﾞﾙ定義取得", "",
     "全てのシートのテーブル定義を取得（シート名で）", "read the table definitions of all sheets by sheet name"},
    {"btnModifyAllTablesDefine", "modify-table-comments", "テーブルコメント変更", "",
     "選択されたテーブル論理名（コメント）を変更", "write changed table comments back"},
    {"btnModifyAllColumnsDefine", "modify-column-comments", "論理名(カラムコメント)", "",
     "選択されたカラムの論理名（コメント）を変更", "write changed column comments back"},
    {"btnGetJpnNameAllSheets", "get-logical-names", "日本語名取得", "編集中ではSQLでテーブルデータが取得できません。",
     "論理名を取得", "fill logical names from a mapping workbook"},
    {"btnGetData", "get-data", "表データ取得", "", "現在のシートのデータを取得", "load the current sheet's rows"},
    {"btnGetDataSelectedSheets", "get-data-selected-sheets", "選択されたシートの表データ取得", "",
     "選択されたシートのデータを取得", "load the rows of the selected sheets"},
    {"btnGetDataAllSheets", "get-data-all-sheets", "表データ取得全シート", "", "全てのシートのデータを取得",
     "load the rows of all sheets"},
    {"btnGetDataBySql", "get-data-by-condition", "SQLでﾃｰﾌﾞﾙﾃﾞｰﾀ取得", "編集中ではSQLでﾃｰﾌﾞﾙﾃﾞｰﾀ取得できません。",
     "条件でデータを取得", "load the current sheet with a condition"},
    {"btnGetDataByComment", "get-data-by-comment", "コメントで表データ取得", "",
     "コメント条件で現在のシートのデータを取得", "load the current sheet with the A1 note as condition"},
    {"btnGetDataByCommentAllSheets", "get-data-by-comment-all-sheets", "コメントで表データ取得全シート", "",
     "コメント条件で全てのシートのデータを取得", "load all sheets with their A1 notes as conditions"},
    {"btnExecuteSql", "sql", "SQL実行", "編集中ではSQL実行できません。", "SQL実行", "run SQL statements"},
    {"btnSqlHistory", "sql-history", "", "", "SQL実行履歴", "list, open and delete the SQL log files"},
    {"btnMakeDataSelectedColumn", "make-data", "選択された列データ作成", kEditing, "選択された範囲にデータを自動作成",
     "generate dummy data into the selected columns"},
    {"btnMake1DataFromOtherSheet", "make-one-row", "他シートよりデータ1件作成", "",
     "他のシートデータから1件のデータを作成", "make one row from other sheets' data"},
    {"btnGetMakeDataSheet", "relation-sheet", "データ関係シート作成", kEditing, "テーブル関係シート作成",
     "build the relation sheet"},
    {"btnGenerateDataRalation", "generate-relations", "データ関係自動作成(同名列のみ)", kEditing,
     "テーブル関係自動作成（同名列のみ）", "draw relations between columns of equal names"},
    {"btnDrawLinesByRelationDefination", "draw-relation-lines", " データ関係定義で線を引く", kEditing,
     "テーブル関係定義で自動データ関係線生成", "draw relation lines from the relation definition sheet"},
    {"btnGenerateDataByRalation", "generate-related-data", "データ関係でデータ作成", kEditing,
     "テーブル関係で自動データ作成", "generate related rows along the relation lines"},
    {"btnCopyDataToEverySheet", "copy-relation-data", "関係シートからシートへデータコピー", kEditing,
     "テーブル関係シートから各シートへコピー", "copy the relation sheet's rows to the table sheets"},
    {"btnReplaceData", "replace-data", "表データ入換", "", "現在のシートのデータを入換",
     "replace the current sheet's table rows"},
    {"btnReplaceDataSelectedSheets", "replace-data-selected-sheets", "選択されたシートの表データ入換", "",
     "選択されたシートのデータを入換", "replace the table rows of the selected sheets"},
    {"btnReplaceDataAllSheets", "replace-data-all-sheets", "表データ入換全シート", "", "全てのシートのデータを入換",
     "replace the table rows of all sheets"},
    {"btnAddData", "add-data", "表データ追加", "", "現在のシートのデータを追加", "insert the current sheet's rows"},
    {"btnAddSelectData", "add-selected-rows", "選択された行データ追加", "", "選択された行データを追加",
     "insert the selected rows"},
    {"btnAddDataSelectedSheets", "add-data-selected-sheets", "選択されたｼｰﾄの表データ追加", "",
     "選択されたシートのデータを追加", "insert the rows of the selected sheets"},
    {"btnAddDataAllSheets", "add-data-all-sheets", "表データ追加全シート", "", "全てのシートのデータを追加",
     "insert the rows of all sheets"},
    {"btnDeleteSelectData", "delete-selected-rows", "選択されたデータ削除", "", "選択された行データを削除",
     "delete the selected rows from the table"},
    {"btnDeleteDataByCondition", "delete-by-condition", "条件で削除", "編集中では削除できません。", "条件でデータを削除",
     "delete rows by a condition"},
    {"btnClearDataAllSheets", "clear-all-sheets", "全シートデータクリア", "", "全てのシートのデータをクリア（DB更新なし）",
     "clear the data rows of all sheets (database untouched)"},
    {"btnChangeDb", "change-db", "", "", "DB接続情報変更", "open the login dialog"},
    {"btnCloseDb", "disconnect", "", "", "DB切断", "disconnect from the database"},
}};

using K = MenuEntry::Kind;

// Menu bar layout in display order. Each Popup row leaves the last field empty and is followed by
// the rows whose second field is 1. On buttons, the fifth field repeats the command name given in
// the last field, and every last field names a row of kCommands. btnReplaceData and btnAddData
// appear only on the toolbar, not here.
constexpr MenuEntry kMenuBar[] = {
    {K::Button, 0, "ﾃｰﾌﾞﾙを選択(&S)...", 3897, "btnSelectTable", false, "btnSelectTable"},
    {K::Button, 0, "全てのｼｰﾄのﾃｰﾌﾞﾙ定義を取得(ｼｰﾄ名で)", 623, "btnGetAllSheetsSchemaBySheetName", false,
     "btnGetAllSheetsSchemaBySheetName"},
    {K::Popup, 0, "その他のテーブル操作", 0, "btnTableOperationsMenu", false, ""},
    {K::Button, 1, "テーブル一覧取得", 0, "btnGetAllTables", false, "btnGetAllTables"},
    {K::Button, 1, "選択されたﾃｰﾌﾞﾙ論理名(ｺﾒﾝﾄ)を変更", 0, "btnModifyAllTablesDefine", false, "btnModifyAllTablesDefine"},
    {K::Button, 1, "カラム一覧取得", 0, "btnGetAllColumns", false, "btnGetAllColumns"},
    {K::Button, 1, "選択されたｶﾗﾑの論理名(ｺﾒﾝﾄ)を変更", 0, "btnModifyAllColumnsDefine", false, "btnModifyAllColumnsDefine"},
    {K::Button, 0, "条件でﾃﾞｰﾀを取得(&C)...", 640, "btnGetDataBySql", true, "btnGetDataBySql"},
    {K::Button, 0, "選択されたｼｰﾄのﾃﾞｰﾀを取得", 0, "btnGetDataSelectedSheets", false, "btnGetDataSelectedSheets"},
    {K::Button, 0, "全てのｼｰﾄのﾃﾞｰﾀを取得(&A)", 4181, "btnGetDataAllSheets", false, "btnGetDataAllSheets"},
    {K::Button, 0, "論理名を取得", 0, "btnGetJpnNameAllSheets", false, "btnGetJpnNameAllSheets"},
    {K::Popup, 0, "その他の方法でﾃﾞｰﾀ取得", 0, "btnGetDataMenu", false, ""},
    {K::Button, 1, "現在のｼｰﾄのﾃﾞｰﾀを取得(&G)", 4005, "btnGetData", false, "btnGetData"},
    {K::Button, 1, "ｺﾒﾝﾄ条件で現在のｼｰﾄのﾃﾞｰﾀを取得", 3826, "btnGetDataByComment", false, "btnGetDataByComment"},
    {K::Button, 1, "ｺﾒﾝﾄ条件で全てのｼｰﾄのﾃﾞｰﾀを取得", 0, "btnGetDataByCommentAllSheets", false,
     "btnGetDataByCommentAllSheets"},
    {K::Button, 0, "SQL実行(&E)...", 528, "btnExecuteSql", true, "btnExecuteSql"},
    {K::Popup, 0, "自動データ作成", 0, "btnMakeDataMenu", true, ""},
    {K::Button, 1, "他のｼｰﾄﾃﾞｰﾀから1件のﾃﾞｰﾀを作成", 620, "btnMake1DataFromOtherSheet", false, "btnMake1DataFromOtherSheet"},
    {K::Button, 1, "選択された範囲にﾃﾞｰﾀを自動作成", 59, "btnMakeDataSelectedColumn", true, "btnMakeDataSelectedColumn"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係ｼｰﾄ作成", 6703, "btnGetMakeDataSheet", true, "btnGetMakeDataSheet"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係自動作成(同名列のみ)", 6132, "btnGenerateDataRalation", false, "btnGenerateDataRalation"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係定義で自動ﾃﾞｰﾀ関係線生成", 0, "btnDrawLinesByRelationDefination", false,
     "btnDrawLinesByRelationDefination"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係で自動ﾃﾞｰﾀ作成", 3841, "btnGenerateDataByRalation", false, "btnGenerateDataByRalation"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係ｼｰﾄから各ｼｰﾄへｺﾋﾟｰ", 0, "btnCopyDataToEverySheet", false, "btnCopyDataToEverySheet"},
    {K::Button, 0, "選択された【ｼｰﾄ】のﾃﾞｰﾀを入換", 0, "btnReplaceDataSelectedSheets", true,
     "btnReplaceDataSelectedSheets"},
    {K::Button, 0, "【全てのｼｰﾄ】のﾃﾞｰﾀを入換", 5898, "btnReplaceDataAllSheets", false, "btnReplaceDataAllSheets"},
    {K::Button, 0, "選択された【行】ﾃﾞｰﾀを追加", 6455, "btnAddSelectData", false, "btnAddSelectData"},
    {K::Button, 0, "選択された【ｼｰﾄ】のﾃﾞｰﾀを追加", 0, "btnAddDataSelectedSheets", false, "btnAddDataSelectedSheets"},
    {K::Button, 0, "【全てのｼｰﾄ】のﾃﾞｰﾀを追加", 2134, "btnAddDataAllSheets", false, "btnAddDataAllSheets"},
    {K::Button, 0, "選択された【行】ﾃﾞｰﾀを削除(&D)", 644, "btnDeleteSelectData", true, "btnDeleteSelectData"},
    {K::Button, 0, "条件でﾃﾞｰﾀを削除", 536, "btnDeleteDataByCondition", false, "btnDeleteDataByCondition"},
    {K::Button, 0, "【全てのｼｰﾄ】のﾃﾞｰﾀをｸﾘｱ(DB更新なし)", 0, "btnClearDataAllSheets", true, "btnClearDataAllSheets"},
    {K::Button, 0, "SQL実行履歴...", 0, "btnSqlHistory", false, "btnSqlHistory"},
    {K::Popup, 0, "DB接続", 0, "btnDbConn", true, ""},
    {K::Button, 1, "DB接続情報変更(&X)...", 2104, "btnChangeDb", true, "btnChangeDb"},
    {K::Button, 1, "DB切断", 348, "btnCloseDb", false, "btnCloseDb"},
};

// Toolbar layout, where each fifth field carries a "barBtn" prefix and the last field names the
// command to run. Captions with "\r\n" are the two-line ones the window splits onto a button and
// joins in tooltips. The two rows with an extra trailing true are the two commands
// toolbarConfirmation has a question for.
constexpr MenuEntry kToolbar[] = {
    {K::Button, 0, "ﾃｰﾌﾞﾙを選択&定義ﾃﾞｰﾀ取得...", 3897, "barBtnSelectTable", false, "btnSelectTable"},
    {K::Button, 0, "全てのｼｰﾄのﾃｰﾌﾞﾙ定義を取得(ｼｰﾄ名で)", 623, "barBtnGetAllSheetsSchemaBySheetName", false,
     "btnGetAllSheetsSchemaBySheetName", true},
    {K::Button, 0, "条件でﾃﾞｰﾀを取得...", 640, "barBtnGetDataBySql", true, "btnGetDataBySql"},
    {K::Button, 0, "現在のｼｰﾄのﾃﾞｰﾀを取得", 4005, "barBtnGetData", false, "btnGetData"},
    {K::Button, 0, "全てのｼｰﾄのﾃﾞｰﾀを取得", 4181, "barBtnGetDataAllSheets", false, "btnGetDataAllSheets", true},
    {K::Button, 0, "現在のｼｰﾄのﾃﾞｰﾀを取得(ｺﾒﾝﾄ条件)\r\n(※一番目のｾﾙのｺﾒﾝﾄはWHERE条件です。)", 3826,
     "barBtnGetDataByCommentAllSheets", false, "btnGetDataByComment"},
    {K::Button, 0, "SQLを実行\r\n(※SELECTは【;】で分割すると、シート毎に結果を出力します。)", 528, "barBtnExecuteSql", true,
     "btnExecuteSql"},
    {K::Button, 0, "現在の【ｼｰﾄ】のﾃﾞｰﾀを入換(&R)", 2135, "barBtnReplaceData", true, "btnReplaceData"},
    {K::Button, 0, "【全てのｼｰﾄ】のﾃﾞｰﾀを入換", 5898, "barBtnReplaceDataAllSheets", false, "btnReplaceDataAllSheets"},
    {K::Button, 0, "現在の【ｼｰﾄ】のﾃﾞｰﾀを追加", 137, "barBtnAddData", true, "btnAddData"},
    {K::Button, 0, "選択された【行】ﾃﾞｰﾀを追加", 6455, "barBtnAddSelectData", false, "btnAddSelectData"},
    {K::Button, 0, "【全てのｼｰﾄ】のﾃﾞｰﾀを追加", 2134, "barBtnAddDataAllSheets", false, "btnAddDataAllSheets"},
    {K::Button, 0, "選択された【行】ﾃﾞｰﾀを削除", 644, "barBtnDeleteSelectData", true, "btnDeleteSelectData"},
    {K::Button, 0, "全てのｼｰﾄのﾃﾞｰﾀをｸﾘｱ\r\n(※DB更新なし)", 2060, "barBtnClearDataAllSheets", true, "btnClearDataAllSheets"},
    {K::Button, 0, "DB接続情報変更...", 2104, "barBtnChangeDb", true, "btnChangeDb"},
};

// Cell menu layout: Popup rows carry kCellMenuTag in the fifth field while buttons leave it empty
// and name their command in the last field. Several commands appear under more than one popup
// group. The final row has second field 0 and so stands after the last popup rather than under it.
constexpr MenuEntry kCellMenu[] = {
    {K::Popup, 0, "データ取得", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "ﾃｰﾌﾞﾙを選択(&S)...", 3897, "", false, "btnSelectTable"},
    {K::Button, 1, "現在のｼｰﾄのﾃﾞｰﾀを取得(&G)", 4005, "", false, "btnGetData"},
    {K::Button, 1, "全てのｼｰﾄのﾃﾞｰﾀを取得(&A)", 4181, "", false, "btnGetDataAllSheets"},
    {K::Button, 1, "条件でﾃﾞｰﾀを取得(&C)...", 640, "", false, "btnGetDataBySql"},
    {K::Button, 1, "選択されたｼｰﾄのﾃﾞｰﾀを取得", 0, "", false, "btnGetDataSelectedSheets"},
    {K::Button, 1, "ｺﾒﾝﾄ条件で現在のｼｰﾄのﾃﾞｰﾀを取得", 3826, "", false, "btnGetDataByComment"},
    {K::Button, 1, "ｺﾒﾝﾄ条件で全てのｼｰﾄのﾃﾞｰﾀを取得", 0, "", false, "btnGetDataByCommentAllSheets"},
    {K::Popup, 0, "テーブル定義取得", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "テーブル一覧取得", 0, "", false, "btnGetAllTables"},
    {K::Button, 1, "選択されたﾃｰﾌﾞﾙ論理名(ｺﾒﾝﾄ)を変更", 0, "", false, "btnModifyAllTablesDefine"},
    {K::Button, 1, "カラム一覧取得", 0, "", false, "btnGetAllColumns"},
    {K::Button, 1, "全てのｼｰﾄのﾃｰﾌﾞﾙ定義を取得(ｼｰﾄ名で)", 623, "", false, "btnGetAllSheetsSchemaBySheetName"},
    {K::Button, 1, "論理名を取得", 0, "", false, "btnGetJpnNameAllSheets"},
    {K::Popup, 0, "SQL実行", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "SQL実行(&E)...", 528, "", false, "btnExecuteSql"},
    {K::Button, 1, "SQL実行履歴...", 0, "", false, "btnSqlHistory"},
    {K::Popup, 0, "データ更新", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "選択された【ｼｰﾄ】のﾃﾞｰﾀを入換", 0, "", true, "btnReplaceDataSelectedSheets"},
    {K::Button, 1, "【全てのｼｰﾄ】のﾃﾞｰﾀを入換", 5898, "", false, "btnReplaceDataAllSheets"},
    {K::Button, 1, "選択された【ｼｰﾄ】のﾃﾞｰﾀを追加", 0, "", false, "btnAddDataSelectedSheets"},
    {K::Button, 1, "選択された【行】ﾃﾞｰﾀを追加", 6455, "", false, "btnAddSelectData"},
    {K::Button, 1, "【全てのｼｰﾄ】のﾃﾞｰﾀを追加", 2134, "", false, "btnAddDataAllSheets"},
    {K::Button, 1, "選択されたｶﾗﾑの論理名(ｺﾒﾝﾄ)を変更", 0, "", false, "btnModifyAllColumnsDefine"},
    {K::Popup, 0, "データ削除", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "選択された【行】ﾃﾞｰﾀを削除(&D)", 644, "", false, "btnDeleteSelectData"},
    {K::Button, 1, "条件でﾃﾞｰﾀを削除", 536, "", false, "btnDeleteDataByCondition"},
    {K::Popup, 0, "データ作成", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "選択された範囲にﾃﾞｰﾀを自動作成", 59, "", false, "btnMakeDataSelectedColumn"},
    {K::Button, 1, "【全てのｼｰﾄ】のﾃﾞｰﾀをｸﾘｱ(DB更新なし)", 0, "", true, "btnClearDataAllSheets"},
    {K::Button, 1, "他のｼｰﾄﾃﾞｰﾀから1件のﾃﾞｰﾀを作成", 620, "", false, "btnMake1DataFromOtherSheet"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係ｼｰﾄ作成", 6703, "", true, "btnGetMakeDataSheet"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係自動作成(同名列のみ)", 6132, "", false, "btnGenerateDataRalation"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係定義で自動ﾃﾞｰﾀ関係線生成", 0, "", false, "btnDrawLinesByRelationDefination"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係で自動ﾃﾞｰﾀ作成", 3841, "", false, "btnGenerateDataByRalation"},
    {K::Button, 1, "ﾃｰﾌﾞﾙ関係ｼｰﾄから各ｼｰﾄへｺﾋﾟｰ", 0, "", false, "btnCopyDataToEverySheet"},
    {K::Popup, 0, "DB接続", 0, kCellMenuTag, false, ""},
    {K::Button, 1, "DB接続情報変更(&X)...", 2104, "", false, "btnChangeDb"},
    {K::Button, 1, "DB切断", 348, "", false, "btnCloseDb"},
    {K::Button, 0, "選択範囲にﾃﾞｰﾀ作成", 59, "", false, "btnMakeDataSelectedColumn"},
};

}  // namespace

// Gives every command in table order, without copying.
std::span<const CommandInfo> commandTable() { return kCommands; }

// Linear scan matching either name: "get-data" and "btnGetData" find the same row. An unknown name
// gives null.
const CommandInfo* findCommand(std::string_view name) {
  for (const auto& c : kCommands)
    if (c.name == name || c.cliName == name) return &c;
  return nullptr;
}

// The accessors expose the layouts in table order; callers rely on that order for display and
// nesting.
std::span<const MenuEntry> menuBarEntries() { return kMenuBar; }
std::span<const MenuEntry> toolbarEntries() { return kToolbar; }
std::span<const MenuEntry> cellMenuEntries() { return kCellMenu; }

// Matches the command name from the table rows, not the "barBtn" name. Any other command gets a
// default-constructed, empty view, meaning no question is asked.
std::string_view toolbarConfirmation(std::string_view command) {
  if (command == "btnGetAllSheetsSchemaBySheetName") return "全てのシートのDB定義情報を取得しますか。";
  if (command == "btnGetDataAllSheets") return "全てのシートのデータを取得しますか。";
  return {};
}

}  // namespace tabrix
