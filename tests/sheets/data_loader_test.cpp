/*
 * Tests the loader that writes database results into sheets. setTableMetaData turns the rows of a
 * column query into the definition block in rows 1 to 7, and setTableColumnDefinationData lists
 * one column per row instead. setTableData writes rows from row 8 with per-type conversion,
 * clearing, borders, sheet limits, cancel and escape questions, read-ahead and fetch failures.
 * setSqlResultHeader and GetDataBySQL build result sheets from free SQL. Each test logs in for one
 * database kind first, because the conversions and markers depend on it.
 */
#include "sheets/data_loader.h"

#include "platform/host_error.h"
#include "tests/sheets/sheets_fixture.h"
#include "tests/support/generated_recordset.h"

namespace tabrix::testing {
namespace {

// A default DbValue stands for a database NULL.
const DbValue kNull;
DbValue s(const char* text) { return DbValue(std::string(text)); }

// The column query's rows, each after the column's position.
ScriptedResult columnQuery(std::vector<std::vector<DbValue>> rows, size_t extraFields = 0) {
  // Prepends the position 1, 2, 3 … as COLUMN_ID. extraFields adds EXTRA fields to the field list
  // only, so rows carrying a ninth value, as in the SQL Server case, have a field for it.
  int64_t position = 0;
  for (auto& row : rows) row.insert(row.begin(), DbValue(++position));
  ScriptedResult result{textFields({"COLUMN_ID", "COLUMN_NAME", "DATA_TYPE", "LENGTH", "NULLABLE", "DATA_DEFAULT",
                                "COMMENTS", "KEY_TYPE"}),
                    std::move(rows)};
  for (size_t i = 0; i < extraFields; ++i) result.fields.push_back(FieldInfo{"EXTRA", ado_type::kVarChar, 10});
  return result;
}

class TableMetaData : public SheetsFixture {};

TEST_F(TableMetaData, WritesTheDefinitionBlockWithMarkersNotesAndFormats) {
  login(dct_oracle);
  // ORDER is made a reserved word, so the column named order below is expected back quoted.
  context.session.reservedWords = {"ORDER"};
  // A note on A1 set before the load, which the load must keep while replacing the stale note on
  // row 4.
  sheet->setComment(1, 1, CellComment{"WHERE EMPNO=1", true});
  sheet->setComment(4, 3, CellComment{"stale note"});
  // Key types: P becomes "N(P)" in bold, R becomes "Y(F)", and U adds no marker. The default "
  // 'ABC' " is expected trimmed.
  ScriptedRecordset rst(columnQuery({
      {s("EMPNO"), s("NUMBER"), s("4"), s("N"), kNull, s("社員番号"), s("P")},
      {s("order"), s("VARCHAR2"), s("10"), s("Y"), s(" 'ABC' "), kNull, s("R")},
      {s("PHOTO"), s("BLOB"), s("4000"), s("Y"), kNull, kNull, s("U")},
  }));
  loader->setTableMetaData(*sheet, &rst, std::string("SCOTT"), std::string("EMP"));

  EXPECT_EQ(sheet->name(), "EMP");
  EXPECT_EQ(text(1, 1), "SCOTT.EMP");
  EXPECT_EQ(noteAt(1, 1), "WHERE EMPNO=1");  // the row condition survives
  EXPECT_EQ(text(2, 1), "EMPNO");
  EXPECT_EQ(text(2, 2), "\"order\"");
  EXPECT_EQ(text(3, 1), "社員番号");
  EXPECT_EQ(text(4, 3), "BLOB");
  EXPECT_EQ(noteAt(4, 3), "未対応 バイナリ");
  EXPECT_EQ(noteAt(4, 1), "<none>");
  EXPECT_EQ(text(5, 2), "10");
  EXPECT_EQ(text(6, 1), "N(P)");
  EXPECT_TRUE(sheet->style(6, 1).bold);
  EXPECT_EQ(text(6, 2), "Y(F)");
  EXPECT_EQ(text(6, 3), "Y");
  EXPECT_FALSE(sheet->style(6, 3).bold);
  EXPECT_EQ(text(7, 2), "'ABC'");
  EXPECT_EQ(noteAt(3, 1), "論理名を表示");
  EXPECT_EQ(noteAt(5, 1), "桁数");
  EXPECT_EQ(noteAt(6, 1), "NULL可否（主キー）");
  EXPECT_EQ(noteAt(7, 1), "デフォルト値");
  // Row 7 of the third column is inside the block and gets the grey fill, border and "@" text
  // format; column 4 lies outside it and gets no fill.
  const CellStyle block = sheet->style(7, 3);
  EXPECT_EQ(block.interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(block.borderLineStyle, line_style::kContinuous);
  EXPECT_EQ(block.numberFormat, "@");
  EXPECT_EQ(sheet->style(7, 4).interiorColorIndex, colour_index::kNone);
  EXPECT_EQ(sheet->columnWidth(3), 20);
  EXPECT_TRUE(app.screenUpdating());
  EXPECT_EQ(app.statusBar(), "");
}

TEST_F(TableMetaData, MySqlSizesComeOutOfTheType) {
  login(dct_mysql);
  // Sizes are taken out of the MySQL type: "decimal(10,2)" splits into decimal and "10,2", "int(5)
  // …" gives size 5 though LENGTH is NULL, and enum keeps its parentheses with no size. PRI, MUL
  // and UNI map to the (P), (F) and no markers.
  ScriptedRecordset rst(columnQuery({
      {s("PRICE"), s("decimal(10,2)"), s("10"), s("NO"), kNull, kNull, s("PRI")},
      {s("KIND"), s("enum('a','b')"), s("1"), s("YES"), kNull, kNull, s("MUL")},
      {s("QTY"), s("int(5) unsigned zerofill"), kNull, s("YES"), kNull, kNull, s("UNI")},
  }));
  loader->setTableMetaData(*sheet, &rst);
  EXPECT_EQ(text(4, 1), "decimal");
  EXPECT_EQ(text(5, 1), "10,2");
  EXPECT_EQ(text(6, 1), "NO(P)");
  EXPECT_EQ(text(4, 2), "enum('a','b')");
  EXPECT_EQ(text(5, 2), "");
  EXPECT_EQ(text(6, 2), "YES(F)");
  EXPECT_EQ(text(4, 3), "int unsigned zerofill");
  EXPECT_EQ(text(5, 3), "5");
  EXPECT_EQ(text(6, 3), "YES");
  EXPECT_EQ(sheet->name(), "Sheet1");  // without names the sheet keeps its name and A1
}

TEST_F(TableMetaData, SqliteReadsThePragmaByFieldName) {
  login(dct_sqlite);
  ScriptedRecordset rst({textFields({"cid", "name", "type", "notnull", "dflt_value", "pk"}),
                     {{DbValue(int64_t{0}), s("ID"), s("INTEGER"), DbValue(int64_t{0}), kNull, DbValue(int64_t{1})},
                      {DbValue(int64_t{1}), s("NAME"), s("TEXT"), DbValue(int64_t{1}), s("'x'"), DbValue(int64_t{0})},
                      {DbValue(int64_t{2}), s("MEMO"), s("TEXT"), DbValue(int64_t{0}), kNull, DbValue(int64_t{0})}}});
  loader->setTableMetaData(*sheet, &rst, std::string("main"), std::string("EMPLOYEES"));
  EXPECT_EQ(text(1, 1), "EMPLOYEES");
  EXPECT_EQ(text(6, 1), "NO(P)");
  EXPECT_EQ(text(6, 2), "NO");
  EXPECT_EQ(text(6, 3), "YES");
  EXPECT_EQ(text(7, 2), "'x'");
  EXPECT_EQ(text(5, 1), "");
}

TEST_F(TableMetaData, SqlServerIdentityColumnsAreMarked) {
  login(dct_sqlsrv);
  // The eighth value "1" marks ID as an identity column with "(I)"; "0" leaves NAME plain.
  ScriptedRecordset rst(columnQuery({{s("ID"), s("int"), s("4"), s("NO"), kNull, kNull, s("P"), s("1")},
                                 {s("NAME"), s("varbinary"), s("4"), s("NO"), kNull, kNull, kNull, s("0")}},
                                1));
  loader->setTableMetaData(*sheet, &rst, std::string("dbo"), std::string("T"));
  EXPECT_EQ(text(2, 1), "ID(I)");
  EXPECT_EQ(text(2, 2), "NAME");
  EXPECT_EQ(noteAt(4, 2), "未対応");
}

TEST_F(TableMetaData, LongTableNamesAreCutForTheSheetOnly) {
  login(dct_postgre);
  // 36 characters: the sheet name keeps the first 30, while A1 keeps schema and full name.
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  ScriptedRecordset rst(columnQuery({{s("A"), s("text"), kNull, s("YES"), kNull, kNull, kNull}}));
  loader->setTableMetaData(*sheet, &rst, std::string("public"), name);
  EXPECT_EQ(sheet->name(), name.substr(0, 30));
  EXPECT_EQ(text(1, 1), "public." + name);
}

TEST_F(TableMetaData, AnEmptyResultLeavesTheSheetAloneAndAMissingOneIsReported) {
  login(dct_oracle);
  sheet->setValue(2, 1, std::string("OLD"));
  // A query with no rows changes nothing and shows nothing. A null recordset shows one error
  // naming the method and also writes nothing.
  ScriptedRecordset empty(columnQuery({}));
  loader->setTableMetaData(*sheet, &empty, std::string("S"), std::string("T"));
  EXPECT_EQ(text(2, 1), "OLD");
  EXPECT_EQ(sheet->name(), "Sheet1");
  EXPECT_TRUE(ui.messages.empty());

  loader->setTableMetaData(*sheet, nullptr);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：DataManager.setTableMetaData"), std::string::npos);
  EXPECT_EQ(text(2, 1), "OLD");
}

TEST_F(TableMetaData, ColumnListSheetOneColumnPerRow) {
  login(dct_oracle);
  ScriptedRecordset rst(columnQuery({
      {s("EMPNO"), s("NUMBER"), s("4"), s("N"), kNull, s("社員番号"), s("P")},
      {s("DEPTNO"), s("NUMBER"), s("2"), s("Y"), s("'10'"), kNull, s("R")},
  }));
  sheet->setValue(20, 5, std::string("old"));
  // The sheet name is "TABLE一覧" (7 characters) plus the table name, cut to 30 characters in all:
  // 23 characters of the table name survive.
  loader->setTableColumnDefinationData(*sheet, &rst, std::string("SCOTT"), std::string("EMPLOYEE_HISTORY_OF_THE_COMPANY"));
  EXPECT_EQ(sheet->name(), "TABLE一覧EMPLOYEE_HISTORY_OF_THE");
  EXPECT_EQ(text(1, 1), "SCOTT.EMPLOYEE_HISTORY_OF_THE_COMPANY");
  const char* headers[] = {"列名", "論理名", "型", "桁数", "NULL(キー)", "DEFAULT"};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(text(2, c), headers[c - 1]);
  EXPECT_EQ(text(3, 1), "EMPNO");
  EXPECT_EQ(text(3, 2), "社員番号");
  EXPECT_EQ(text(3, 5), "N(P)");
  EXPECT_TRUE(sheet->style(3, 5).bold);
  EXPECT_EQ(text(4, 5), "Y(F)");
  EXPECT_EQ(text(4, 6), "'10'");
  // The old cell at row 20 is cleared, and borders end with the last listed column at row 4.
  EXPECT_EQ(text(20, 5), "");
  EXPECT_EQ(sheet->style(2, 6).interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(sheet->style(4, 6).borderLineStyle, line_style::kContinuous);
  EXPECT_EQ(sheet->style(5, 1).borderLineStyle, line_style::kNone);
}

// ---- rows

class TableData : public SheetsFixture {
 protected:
  // A table sheet whose row 4 holds the given types.
  void defineColumns(std::initializer_list<std::pair<const char*, const char*>> columns) {
    // Column names go into row 2 and types into row 4, from column 1 across.
    int c = 1;
    for (const auto& [name, type] : columns) {
      sheet->setValue(2, c, std::string(name));
      sheet->setValue(4, c, std::string(type));
      ++c;
    }
  }
  // Each value is row × 10 + column as text, so row 3 column 1 is "31". Fields are resized to
  // `columns`, and only three names are given.
  ScriptedResult rows(int count, int columns = 2) {
    ScriptedResult result{textFields({"A", "B", "C"}), {}};
    result.fields.resize(static_cast<size_t>(columns));
    for (int r = 1; r <= count; ++r) {
      std::vector<DbValue> row;
      for (int c = 1; c <= columns; ++c) row.push_back(DbValue(std::to_string(r * 10 + c)));
      result.rows.push_back(row);
    }
    return result;
  }
  // Passed by reference as the stop flag; no question changes it in these tests.
  bool noCancel = false;
};

TEST_F(TableData, ConvertsByColumnTypeClearsOldRowsAndBordersTheNewOnes) {
  login(dct_postgre);
  defineColumns({{"ID", "integer"}, {"NAME", "text"}, {"PIC", "bytea"}});
  for (int r = 8; r <= 20; ++r) sheet->setValue(r, 1, std::string("old"));
  // A border on old row 20 that the load must remove along with the old values.
  sheet->setBorderLineStyle({20, 1, 1, 3}, line_style::kContinuous);
  ScriptedRecordset rst({{FieldInfo{"ID", ado_type::kInteger}, FieldInfo{"NAME", ado_type::kVarChar, 20},
                      FieldInfo{"PIC", ado_type::kLongVarBinary}},
                     {{DbValue(int64_t{1}), s("'quoted"), DbValue(Bytes{0x0A, 0xFF})},
                      {DbValue(int64_t{2}), kNull, kNull}}});
  loader->setTableData(sheet, &rst, noCancel, false);

  EXPECT_EQ(sheet->value(8, 1), CellValue(std::string("1")));
  EXPECT_EQ(text(8, 2), "'quoted");
  EXPECT_EQ(text(8, 3), "0x0AFF");
  EXPECT_EQ(text(9, 1), "2");
  EXPECT_TRUE(isEmpty(sheet->value(9, 2)));
  EXPECT_TRUE(isEmpty(sheet->value(10, 1)));
  EXPECT_EQ(sheet->style(20, 1).borderLineStyle, line_style::kNone);
  EXPECT_EQ(sheet->style(9, 3).borderLineStyle, line_style::kContinuous);
  EXPECT_EQ(sheet->style(10, 1).borderLineStyle, line_style::kNone);
  // The text format is expected on a cell far below and right of the data, so the format covers
  // more than the written rows.
  EXPECT_EQ(sheet->style(500, 9).numberFormat, "@");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(app.screenUpdating());
  EXPECT_EQ(app.statusBar(), "");
}

TEST_F(TableData, MySqlZerofillPadsToTheWidthOfRowFive) {
  login(dct_mysql);
  defineColumns({{"QTY", "int unsigned zerofill"}});
  // Row 5 holds the width, 5, so 42 is padded to five digits.
  sheet->setValue(5, 1, std::string("5"));
  ScriptedRecordset rst({{FieldInfo{"QTY", ado_type::kUnsignedInt}}, {{DbValue(int64_t{42})}}});
  loader->setTableData(sheet, &rst, noCancel, false);
  EXPECT_EQ(text(8, 1), "00042");
}

// Whatever rows the sheet held, each loaded cell shows the database's value (NULL an empty cell)
// and nothing of the old rows survives below the new ones.
TEST_F(TableData, AReloadLeavesNoOldCellWhateverTheSheetHeld) {
  struct Case {
    int oldRows;
    int newRows;
  };
  login(dct_sqlite);
  defineColumns({{"A", "TEXT"}, {"B", "TEXT"}});
  // Covers fewer, as many as, and more new rows than old. The third column, beyond the two fields,
  // must be cleared too.
  for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{1, 3}, Case{4, 1}, Case{4, 4}, Case{2, 5}}) {
    SCOPED_TRACE(std::to_string(c.oldRows) + " old rows, " + std::to_string(c.newRows) + " new");
    // Each case starts from only its own old rows.
    sheet->clear({8, 1, 20, 3});
    for (int32_t r = 8; r < 8 + c.oldRows; ++r)
      for (int32_t column = 1; column <= 3; ++column) sheet->setValue(r, column, std::string("old"));
    ScriptedResult result{textFields({"A", "B"}), {}};
    for (int r = 1; r <= c.newRows; ++r) result.rows.push_back({DbValue("new" + std::to_string(r)), kNull});
    ScriptedRecordset rst(result);
    loader->setTableData(sheet, &rst, noCancel, false);

    // Up to the larger of the two counts, loaded rows show newN for row 7 + N and the rest are
    // empty; column B is NULL in every loaded row.
    for (int32_t r = 8; r < 8 + std::max(c.oldRows, c.newRows); ++r) {
      const bool loaded = r < 8 + c.newRows;
      EXPECT_EQ(text(r, 1), loaded ? "new" + std::to_string(r - 7) : "") << "row " << r;
      EXPECT_TRUE(isEmpty(sheet->value(r, 2))) << "row " << r;
      EXPECT_TRUE(isEmpty(sheet->value(r, 3))) << "row " << r;
    }
  }
}

TEST_F(TableData, AnEmptyResultClearsTheDataAreaWithoutBorders) {
  login(dct_sqlite);
  defineColumns({{"A", "TEXT"}});
  sheet->setValue(9, 1, std::string("old"));
  ScriptedRecordset rst(rows(0, 1));
  loader->setTableData(sheet, &rst, noCancel, false);
  EXPECT_TRUE(isEmpty(sheet->value(9, 1)));
  EXPECT_EQ(sheet->style(8, 1).borderLineStyle, line_style::kNone);
  EXPECT_EQ(text(2, 1), "A");
}

// With the last row at 10, rows 8 to 10 hold exactly three rows. Three rows fit with no message;
// five rows stop at row 10 and warn once.
TEST_F(TableData, StopsAtTheSheetsLastRowWithAMessageOnlyWhenRowsAreLeft) {
  login(dct_sqlite);
  defineColumns({{"A", "TEXT"}, {"B", "TEXT"}});
  context.session.maxSheetRows = 10;
  ScriptedRecordset exact(rows(3));
  loader->setTableData(sheet, &exact, noCancel, false);
  EXPECT_EQ(text(10, 1), "31");
  EXPECT_TRUE(ui.messages.empty());

  ScriptedRecordset more(rows(5));
  loader->setTableData(sheet, &more, noCancel, false);
  EXPECT_EQ(text(10, 2), "32");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text, "出力可能な最大件数に達しました。以降のデータは切り捨てられます。");
  EXPECT_EQ(ui.lastMessage().title, "Tabrix");
  EXPECT_EQ(sheet->style(10, 2).borderLineStyle, line_style::kContinuous);
}

TEST_F(TableData, FieldsBeyondTheLastColumnAreDropped) {
  login(dct_sqlite);
  // Only two columns fit, so the third field "13" is dropped.
  context.session.maxSheetColumns = 2;
  ScriptedRecordset rst(rows(1, 3));
  loader->setTableData(sheet, &rst, noCancel, false);
  EXPECT_EQ(text(8, 2), "12");
  EXPECT_TRUE(isEmpty(sheet->value(8, 3)));
}

TEST_F(TableData, TheStopQuestion) {
  struct Case {
    const char* name;
    Answer answer;
    int rowsLoaded;
    bool flagAfter;
  };
  // With a cancel already requested, the question comes before the second row. Yes keeps one row
  // and both flags; No clears the flags and loads all three.
  const Case cases[] = {{"Yes keeps the rows so far", Answer::Yes, 1, true},
                        {"No goes on and clears the flags", Answer::No, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    login(dct_sqlite);
    // Cleared so the single expected question is counted per case.
    ui.messages.clear();
    ui.answers = {c.answer};
    bool stop = true;
    context.session.loadCancelRequested = true;
    ScriptedRecordset rst(rows(3));
    loader->setTableData(sheet, &rst, stop, false);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.lastMessage().text, "データ取得を中止しますか。");
    EXPECT_EQ(ui.lastMessage().title, "データ取得");
    EXPECT_EQ(stop, c.flagAfter);
    EXPECT_EQ(context.session.loadCancelRequested, c.flagAfter);
    // The last loaded row is 7 + n and the next one is empty, and the loaded rows get borders even
    // when stopped.
    EXPECT_FALSE(isEmpty(sheet->value(7 + c.rowsLoaded, 1)));
    EXPECT_TRUE(isEmpty(sheet->value(8 + c.rowsLoaded, 1)));
    EXPECT_EQ(sheet->style(7 + c.rowsLoaded, 2).borderLineStyle, line_style::kContinuous);
  }
}

// The escape is seen at the second poll. Yes ends after two rows, sets the cancel flag and draws
// no borders.
TEST_F(TableData, EscapeAsksAndYesEndsAtOnceWithoutBorders) {
  login(dct_sqlite);
  ui.escapePresses = {false, true};
  ui.answers = {Answer::Yes};
  ScriptedRecordset rst(rows(5));
  loader->setTableData(sheet, &rst, noCancel, false);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text, "中断キーが押されました。\r終了しますか？");
  EXPECT_TRUE(context.session.loadCancelRequested);
  EXPECT_EQ(text(9, 1), "21");
  EXPECT_TRUE(isEmpty(sheet->value(10, 1)));
  EXPECT_EQ(sheet->style(8, 1).borderLineStyle, line_style::kNone);
  EXPECT_TRUE(app.screenUpdating());
  EXPECT_EQ(app.statusBar(), "");
}

TEST_F(TableData, EscapeAnsweredNoGoesOn) {
  login(dct_sqlite);
  // Escape at the first poll answered No: the load goes on through all three rows and clears the
  // cancel flag.
  ui.escapePresses = {true};
  ui.answers = {Answer::No};
  ScriptedRecordset rst(rows(3));
  loader->setTableData(sheet, &rst, noCancel, false);
  EXPECT_FALSE(context.session.loadCancelRequested);
  EXPECT_EQ(text(10, 1), "31");
}

// The rows come through a second thread that reads them ahead in blocks of about a thousand.
TEST_F(TableData, RowsReadAheadReachTheSheetInOrderWithTheRepairedCount) {
  login(dct_sqlite);
  defineColumns({{"ID", "INTEGER"}, {"NAME", "TEXT"}});
  // One value in every 1000 rows is repaired, so 5000 rows report 5 of them. The checked rows sit
  // on either side of the multiples of 1024.
  GeneratedRecordset rst({.rows = 5000, .repairedEvery = 1000});
  EXPECT_EQ(loader->setTableData(sheet, &rst, noCancel, false), 5000);
  for (const int64_t r : {1, 1024, 1025, 2048, 4097, 5000}) {
    EXPECT_EQ(text(7 + static_cast<int32_t>(r), 1), std::to_string(r));
    EXPECT_EQ(text(7 + static_cast<int32_t>(r), 2), GeneratedRecordset::textOf(r, 0));
  }
  // Row 5008 is 7 + 5001, the first row past the data.
  EXPECT_TRUE(isEmpty(sheet->value(5008, 1)));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text.rfind("5 個の値に UTF-8 として読めないバイトがあった", 0), 0u);
}

TEST_F(TableData, AFetchFailureInTheMiddleIsRaisedAfterTheRowsBeforeIt) {
  login(dct_sqlite);
  defineColumns({{"ID", "INTEGER"}, {"NAME", "TEXT"}});
  // The failure comes after 3000 rows, which fill rows 8 to 3007 and are kept.
  GeneratedRecordset rst({.rows = 5000, .failAfter = 3000});
  try {
    loader->setTableData(sheet, &rst, noCancel, false);
    ADD_FAILURE() << "no failure";
  } catch (const DbFailure& failure) {
    EXPECT_EQ(failure.error().description, linkFailure().description);
  }
  EXPECT_EQ(text(3007, 1), "3000");
  EXPECT_TRUE(isEmpty(sheet->value(3008, 1)));
  EXPECT_TRUE(app.screenUpdating());
  EXPECT_EQ(app.statusBar(), "");
}

TEST_F(TableData, EscapeWithRowsReadAheadEndsAtOnce) {
  login(dct_sqlite);
  defineColumns({{"ID", "INTEGER"}, {"NAME", "TEXT"}});
  ui.escapePresses = {false, true};
  ui.answers = {Answer::Yes};
  // Repairing every second row, the two rows written hold one repaired value. The messages are the
  // escape question and that count.
  GeneratedRecordset rst({.rows = 1'000'000, .repairedEvery = 2});
  EXPECT_EQ(loader->setTableData(sheet, &rst, noCancel, false), 2);
  EXPECT_TRUE(context.session.loadCancelRequested);
  EXPECT_EQ(text(9, 1), "2");
  EXPECT_TRUE(isEmpty(sheet->value(10, 1)));
  // Only the rows up to the one it stopped on count, not those read ahead.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.lastMessage().text.rfind("1 個の値に UTF-8", 0), 0u);
  // At most the blocks in flight were read.
  EXPECT_LE(rst.moves(), 4 * 1024);
}

TEST_F(TableData, MissingPiecesAreReported) {
  login(dct_sqlite);
  // A null recordset is reported with the method's name. A null sheet gets its own message, and a
  // closed recordset is skipped silently, writing nothing.
  loader->setTableData(sheet, nullptr, noCancel, false);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：DataManager.setTableData"), std::string::npos);
  ScriptedRecordset rst(rows(1));
  loader->setTableData(nullptr, &rst, noCancel, false);
  EXPECT_EQ(ui.lastMessage().text, "対象ワークシートにデータを設定できません。再度ログインしてみて下さい。");
  rst.close();
  const size_t shown = ui.messages.size();
  loader->setTableData(sheet, &rst, noCancel, false);
  EXPECT_EQ(ui.messages.size(), shown);
  EXPECT_TRUE(isEmpty(sheet->value(8, 1)));
}

// ---- result sheets and free SQL

class ResultSheets : public SheetsFixture {};

TEST_F(ResultSheets, HeaderFromTheFieldsAndValuesWithTheirOwnTypes) {
  login(dct_postgre);
  sheet->setValue(30, 30, std::string("old"));
  ScriptedRecordset rst({{FieldInfo{"ID", ado_type::kInteger}, FieldInfo{"PRICE", ado_type::kNumeric, 0, 10, 2},
                      FieldInfo{"NAME", ado_type::kVarChar, 20}, FieldInfo{"PIC", ado_type::kLongVarBinary}},
                     {{DbValue(int64_t{1}), s("12.50"), s("x"), DbValue(Bytes{1})}}});
  // The 40-character name is cut to 31 characters for the sheet and kept whole in A1. The header
  // rows come from the field types and sizes, with "10,2" from precision and scale.
  loader->setSqlResultHeader(*sheet, rst, "A_VERY_LONG_RESULT_SHEET_NAME_OF_40_CHARS", "select");
  bool stop = false;
  // With the last argument true, the values are expected as numbers where the field is numeric,
  // and the binary field stays empty.
  loader->setTableData(sheet, &rst, stop, true);

  EXPECT_EQ(sheet->name(), "A_VERY_LONG_RESULT_SHEET_NAME_O");
  EXPECT_EQ(text(1, 1), "A_VERY_LONG_RESULT_SHEET_NAME_OF_40_CHARS");
  EXPECT_TRUE(isEmpty(sheet->value(30, 30)));
  EXPECT_EQ(text(2, 2), "PRICE");
  EXPECT_EQ(text(4, 1), "INTEGER");
  EXPECT_EQ(text(4, 2), "NUMERIC");
  EXPECT_EQ(text(5, 2), "10,2");
  EXPECT_EQ(text(5, 3), "20");
  EXPECT_EQ(text(4, 4), "BLOB/LONG/OTHER");
  EXPECT_EQ(noteAt(4, 4), "未対応 データタイプ不明");
  EXPECT_EQ(noteAt(6, 1), "NULL可否（主キー/外部キー）");
  EXPECT_EQ(noteAt(7, 1), "省略時値");
  // The numeric column's format reaches row 100, beyond the one data row.
  EXPECT_EQ(sheet->style(100, 2).numberFormat, "#,##0.00 _ ;[赤]-#,##0.00 ");
  EXPECT_EQ(sheet->value(8, 1), CellValue(1.0));
  EXPECT_EQ(sheet->value(8, 2), CellValue(12.5));
  EXPECT_EQ(sheet->value(8, 3), CellValue(std::string("x")));
  EXPECT_TRUE(isEmpty(sheet->value(8, 4)));
}

TEST_F(ResultSheets, GetDataBySqlRunsEachStatementAndLoadsEveryQuery) {
  login(dct_sqlite);
  database.answer("select * from t", ScriptedResult{textFields({"X"}), {{s("1")}, {s("2")}}});
  // The update runs first with the statement end and comment removed. The select's result goes to
  // a sheet named T, whose second row lands in row 9.
  loader->GetDataBySQL("update t set x=1; -- note\nselect * from t where x=1 /* c */", *book);
  ASSERT_EQ(database.executed.size(), 2u);
  EXPECT_EQ(database.executed[0], "update t set x=1");
  Worksheet* result = book->findSheet("T");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->value(1, 1), CellValue(std::string("T")));
  EXPECT_EQ(result->value(9, 1), CellValue(std::string("2")));

  // Run again: T exists, so the rows go to a sheet of a generated name.
  loader->GetDataBySQL("select * from t", *book);
  // Sheet1, T and a new sheet whose name starts "T_".
  EXPECT_EQ(book->sheetCount(), 3);
  EXPECT_EQ(book->sheet(3).name().rfind("T_", 0), 0u);
}

TEST_F(ResultSheets, GetDataBySqlRaisesFailures) {
  login(dct_sqlite);
  database.refuse("broken", missingTable());
  // A failing query and an unclosed comment raise HostError, a failing statement without results
  // raises DbFailure, and none of them adds a sheet.
  EXPECT_THROW(loader->GetDataBySQL("select * from broken", *book), HostError);
  EXPECT_THROW(loader->GetDataBySQL("delete from broken", *book), DbFailure);
  EXPECT_THROW(loader->GetDataBySQL("select 1 /* never closed", *book), HostError);
  EXPECT_EQ(book->sheetCount(), 1);
}

}  // namespace
}  // namespace tabrix::testing
