// Related rows made from sample rows along the relation lines, copied to the table sheets, and
// row 8 made from other sheets.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/connect.h"
#include "relations/data_ralation.h"
#include "relations/frm_create_data_by_relation.h"
#include "relations/relation_commands.h"
#include "tests/relations/relations_fixture.h"

namespace tabrix {
namespace {

using testing::ColumnSpec;
using Rows = std::vector<std::vector<std::string>>;
using RunEnd = frmCreateDataByRelation::RunEnd;

// Parent table whose P_ID carries the "(P)" key marker in its nullability field, so lines drawn
// from it count as references to a key.
const std::vector<ColumnSpec> kParent = {{"P_ID", "INTEGER", "", "NO(P)"}, {"PNAME", "VARCHAR", "10", "YES"}};
// Child table: C_ID is its own key and P_ID is the nullable column that relation lines from the
// parent point at.
const std::vector<ColumnSpec> kChild = {
    {"C_ID", "INTEGER", "", "NO(P)"}, {"P_ID", "INTEGER", "", "YES"}, {"CNAME", "VARCHAR", "10", "YES"}};

// Calls must come in order: tables builds the relation sheet that relate draws on and create
// reads, and each test fills the sheet before drawing lines or running.
class RelatedData : public testing::RelationsFixture {
 protected:
  // Tables in the given order, gathered; then the relation sheet's sample rows replaced by `samples`.
  void tables(const std::vector<std::pair<std::string, std::vector<ColumnSpec>>>& specs,
              const std::vector<Rows>& samples) {
    // The samples are applied by block index, so `samples` must list one entry per block, in the
    // order the blocks stand, even when an entry is empty.
    for (const auto& [name, columns] : specs) addTable(name, columns);
    // Queued before the command so that the first question it puts to the scripted user is
    // answered OK.
    ui.answers.push_back(Answer::Ok);
    RelationCommands(context).btnGetMakeDataSheet_Click();
    Worksheet& sheet = relationSheet();
    // Each block's first data row is its top row plus 7. A block at row 1 takes its first sample
    // row at row 8, and sample column 0 goes to sheet column 1.
    const std::vector<int32_t> blocks = getTableBlockRows(sheet);
    // Empty sample cells are skipped, so "" leaves that cell blank for the run to fill, as the
    // empty P_ID in {"1", "", "子"} does.
    for (size_t b = 0; b < blocks.size(); ++b)
      for (size_t r = 0; r < samples[b].size(); ++r)
        for (size_t c = 0; c < samples[b][r].size(); ++c)
          if (!samples[b][r][c].empty())
            sheet.setValue(blocks[b] + 7 + static_cast<int32_t>(r), static_cast<int32_t>(c + 1), samples[b][r][c]);
  }
  void relate(const std::string& startTable, const std::string& startColumn, const std::string& endTable,
              const std::string& endColumn) {
    Worksheet& sheet = relationSheet();
    // Block rows are read again on every call, so each line finds its cells where they stand now.
    const auto blocks = getTableBlockRows(sheet);
    drawRelationLine(sheet, findColumnCell(startTable, startColumn, blocks, sheet),
                     findColumnCell(endTable, endColumn, blocks, sheet), context.random);
  }
  // `copy` ticks copying to the table sheets, `fill` ticks making the missing data, and `answer`
  // is queued for the question asked before the run.
  RunEnd create(bool copy = false, bool fill = true, Answer answer = Answer::Ok) {
    frmCreateDataByRelation dialog(context);
    dialog.setWorkbook(book);
    // Pinned to time 0, so anything the run derives from the clock is the same on every run.
    dialog.clock = [] { return std::time_t{0}; };
    dialog.chkCopyToEverySheet.Value = copy;
    dialog.chkDataAutoMaking.Value = fill;
    ui.answers.push_back(answer);
    dialog.cmdCreateData_Click();
    return dialog.lastRunEnd();
  }
  // Read again after a run, because a run may insert rows and move later blocks down.
  std::vector<int32_t> blocks() { return getTableBlockRows(relationSheet()); }
};

TEST_F(RelatedData, OneSampleRowReferringToThreeRowsBecomesThreeRowsWithKeysOfTheirOwn) {
  // C's one sample has no P_ID and P has three rows, so the sample is repeated once per parent
  // row.
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}, {"20", "乙"}, {"30", "丙"}}});
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(), RunEnd::Done);
  // The sample keeps C_ID 1, the copies get 2 and 3, each takes one parent's P_ID, and the fourth
  // row of room stays empty.
  EXPECT_EQ(blockRowsOf("C", 4, 3), (Rows{{"1", "10", "子"}, {"2", "20", "子"}, {"3", "30", "子"}, {"", "", ""}}));
  EXPECT_EQ(blocks(), (std::vector<int32_t>{1, 12}));  // four rows of room: nothing inserted
  EXPECT_EQ(blockRowsOf("P", 3, 2), (Rows{{"10", "甲"}, {"20", "乙"}, {"30", "丙"}}));
  EXPECT_EQ(ui.messages.back().text, "データ作成完了しました。");
}

// P comes first here and refers to nothing, yet holds three rows, so the run is refused and C
// keeps its sample untouched.
TEST_F(RelatedData, TheFirstTableWithDataMayHaveOneRowUnlessItRefersToAnother) {
  tables({{"P", kParent}, {"C", kChild}}, {{{"10", "甲"}, {"20", "乙"}, {"30", "丙"}}, {{"1", "", "子"}}});
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(), RunEnd::Refused);
  EXPECT_TRUE(shown("他のテーブルデータを参照していないテーブルは１件のデータしか入力できません。"));
  EXPECT_EQ(blockRowsOf("C", 2, 3), (Rows{{"1", "", "子"}, {"", "", ""}}));
}

TEST_F(RelatedData, TwoSampleRowsMakeTwoGroupsAndRoomIsMadeBeforeTheNextBlock) {
  // Two samples times three parent rows make six C rows.
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "一"}, {"5", "", "二"}}, {{"10", "甲"}, {"20", "乙"}, {"30", "丙"}}});
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(), RunEnd::Done);
  // Six rows from row 8 fill rows 8 to 13, so P's block moves from 12 to 14, two rows lower.
  EXPECT_EQ(blocks(), (std::vector<int32_t>{1, 14}));
  // Each sample's first copy keeps its own key (1, then 5). The other copies are numbered from one
  // above the largest key, 5, giving 6 to 9.
  EXPECT_EQ(blockRowsOf("C", 6, 3), (Rows{{"1", "10", "一"},
                                          {"6", "20", "一"},
                                          {"7", "30", "一"},
                                          {"5", "10", "二"},
                                          {"8", "20", "二"},
                                          {"9", "30", "二"}}));
  EXPECT_EQ(blockRowsOf("P", 3, 2), (Rows{{"10", "甲"}, {"20", "乙"}, {"30", "丙"}}));
  // The line moved with its cells.
  Worksheet& sheet = relationSheet();
  // Reading the lines back after the insert still finds exactly the one relation between the same
  // columns.
  const auto relations = readRelations(sheet, blocks());
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(describeRelation(sheet, relations[0]), "P.P_ID → C.P_ID");
}

TEST_F(RelatedData, SampleRowsApartArePackedFirstAndNoneIsOverwritten) {
  // The empty middle sample leaves row 9 blank. With one parent row, each sample stays one row
  // once the two are packed into rows 8 and 9.
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "一"}, {}, {"5", "", "二"}}, {{"10", "甲"}}});
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(), RunEnd::Done);
  EXPECT_EQ(blockRowsOf("C", 3, 3), (Rows{{"1", "10", "一"}, {"5", "10", "二"}, {"", "", ""}}));
}

TEST_F(RelatedData, ReferencedTablesComeFirstWhereverTheyStand) {
  // The parent's key is left empty: it is made before the child copies it.
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"", "甲"}}});
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(), RunEnd::Done);
  // P's empty key is made as 1 before C is handled, so C's P_ID copies that 1.
  EXPECT_EQ(blockRowsOf("P", 1, 2), (Rows{{"1", "甲"}}));
  EXPECT_EQ(blockRowsOf("C", 1, 3), (Rows{{"1", "1", "子"}}));
}

TEST_F(RelatedData, AChildWithoutSamplesStillGetsTheReferencedKeys) {
  struct Case {
    const char* name;
    bool fill;
    Rows expected;
  };
  // With filling, C_ID and CNAME are made too; CNAME is expected as ten characters, the column's
  // length. Without filling, only the referenced P_ID arrives.
  const Case cases[] = {
      {"filled", true, {{"1", "10", "0000000001"}, {"", "", ""}}},
      {"not filled", false, {{"", "10", ""}, {"", "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp reseeds the random source and points `book` at a new workbook, so the second case
    // starts without the first case's sheets.
    SetUp();
    tables({{"C", kChild}, {"P", kParent}}, {{}, {{"10", "甲"}}});
    relate("P", "P_ID", "C", "P_ID");
    EXPECT_EQ(create(false, c.fill), RunEnd::Done);
    EXPECT_EQ(blockRowsOf("C", 2, 3), c.expected);
  }
}

TEST_F(RelatedData, SeveralStartTablesGiveEveryCombinationOnce) {
  const std::vector<ColumnSpec> line = {
      {"L_ID", "INTEGER", "", "NO(P)"}, {"O_ID", "INTEGER", "", "YES"}, {"PR_ID", "INTEGER", "", "YES"}};
  // LINE refers to both ORD (two rows) and PROD (three rows), so its one sample should become 2 ×
  // 3 = 6 rows.
  tables({{"LINE", line}, {"ORD", {{"O_ID", "INTEGER", "", "NO(P)"}}}, {"PROD", {{"PR_ID", "INTEGER", "", "NO(P)"}}}},
         {{{"1", "", ""}}, {{"100"}, {"200"}}, {{"7"}, {"8"}, {"9"}}});
  relate("ORD", "O_ID", "LINE", "O_ID");
  relate("PROD", "PR_ID", "LINE", "PR_ID");
  EXPECT_EQ(create(), RunEnd::Done);
  const Rows rows = blockRowsOf("LINE", 6, 3);
  std::set<std::pair<std::string, std::string>> pairs;
  std::set<std::string> keys;
  // Sets are used because the order of the combinations is not fixed by the test; only which pairs
  // appear counts.
  for (const auto& row : rows) {
    pairs.insert({row[1], row[2]});
    keys.insert(row[0]);
  }
  EXPECT_EQ(pairs, (std::set<std::pair<std::string, std::string>>{
                       {"100", "7"}, {"100", "8"}, {"100", "9"}, {"200", "7"}, {"200", "8"}, {"200", "9"}}));
  // Six distinct keys over six rows means no made key is reused.
  EXPECT_EQ(keys.size(), 6u);
}

TEST_F(RelatedData, ACompositeReferenceTakesBothColumnsFromTheSameRow) {
  const std::vector<ColumnSpec> child = {{"P_ID", "INTEGER", "", "NO(P)"}, {"C_NO", "INTEGER", "", "NO(P)"}};
  const std::vector<ColumnSpec> grand = {
      {"G_ID", "INTEGER", "", "NO(P)"}, {"P_ID", "INTEGER", "", "YES"}, {"C_NO", "INTEGER", "", "YES"}};
  // G refers to CH through both key columns, so each of CH's three rows gives one G row with both
  // values from that same row.
  tables({{"G", grand}, {"CH", child}}, {{{"1", "", ""}}, {{"1", "1"}, {"1", "2"}, {"2", "1"}}});
  relate("CH", "P_ID", "G", "P_ID");
  relate("CH", "C_NO", "G", "C_NO");
  EXPECT_EQ(create(), RunEnd::Done);
  EXPECT_EQ(blockRowsOf("G", 4, 3), (Rows{{"1", "1", "1"}, {"2", "1", "2"}, {"3", "2", "1"}, {"", "", ""}}));
}

TEST_F(RelatedData, LinesFromAColumnThatIsNoKeyAreIgnored) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}, {"20", "乙"}}});
  // PNAME carries no key marker, so this line is no reference. C's empty P_ID is then made as 1
  // rather than taken from P, and the sample stays one row.
  relate("P", "PNAME", "C", "CNAME");
  EXPECT_EQ(create(), RunEnd::Done);
  EXPECT_EQ(blockRowsOf("C", 2, 3), (Rows{{"1", "1", "子"}, {"", "", ""}}));
}

TEST_F(RelatedData, TablesReferringToEachOtherAreRefusedAndNothingChanges) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}}});
  relate("P", "P_ID", "C", "P_ID");
  // Together with the line above, each table now refers to the other.
  relate("C", "C_ID", "P", "PNAME");
  EXPECT_EQ(create(), RunEnd::Refused);
  EXPECT_EQ(ui.messages.back().text,
            "データ関係は正しくありません。\r\nお互いに参照することができません。\r\n自動生成するために、循環参照を削除してください。");
  // The two lines that form the cycle are left selected on the relation sheet.
  EXPECT_EQ(relationSheet().selectedShapes().size(), 2u);
  EXPECT_EQ(blockRowsOf("C", 2, 3), (Rows{{"1", "", "子"}, {"", "", ""}}));
}

TEST_F(RelatedData, ALongerCycleIsRefusedToo) {
  const std::vector<ColumnSpec> spec = {{"ID", "INTEGER", "", "NO(P)"}, {"REF", "INTEGER", "", "YES"}};
  // Each table has one sample row holding only its ID.
  tables({{"A", spec}, {"B", spec}, {"C", spec}}, {{{"1"}}, {{"2"}}, {{"3"}}});
  relate("A", "ID", "B", "REF");
  relate("B", "ID", "C", "REF");
  relate("C", "ID", "A", "REF");
  EXPECT_EQ(create(), RunEnd::Refused);
  EXPECT_TRUE(shown("お互いに参照することができません。"));
}

TEST_F(RelatedData, CancelChangesNothingEvenWithCopyingTicked) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}, {"20", "乙"}}});
  relate("P", "P_ID", "C", "P_ID");
  // Cancelling the question before the run ends it as Declined, with neither the relation sheet
  // nor the table sheets written.
  EXPECT_EQ(create(true, true, Answer::Cancel), RunEnd::Declined);
  EXPECT_EQ(blockRowsOf("C", 2, 3), (Rows{{"1", "", "子"}, {"", "", ""}}));
  EXPECT_EQ(book->sheet("C").text(8, 1), "");
  EXPECT_EQ(book->sheet("P").text(8, 1), "");
}

TEST_F(RelatedData, EscapeAnsweredYesEndsTheRunWithTheClosingMessage) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}, {"20", "乙"}}});
  relate("P", "P_ID", "C", "P_ID");
  // The first escape poll finds nothing and the second finds the key pressed.
  ui.escapePresses = {false, true};
  ui.answers.push_back(Answer::Ok);   // the question before the run
  ui.answers.push_back(Answer::Yes);  // "中断キーが押されました。"
  frmCreateDataByRelation dialog(context);
  dialog.setWorkbook(book);
  dialog.cmdCreateData_Click();
  EXPECT_EQ(dialog.lastRunEnd(), RunEnd::Stopped);
  EXPECT_EQ(ui.messages.back().text, "データ作成完了しました。");
  EXPECT_EQ(blockRowsOf("C", 2, 3), (Rows{{"1", "", "子"}, {"", "", ""}}));
  // Screen updating is turned back on even though the run was stopped partway.
  EXPECT_TRUE(app.screenUpdating());
}

TEST_F(RelatedData, CopyingAppendsEachBlocksRowsBelowItsSheetsData) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}, {"20", "乙"}}});
  // An existing data row on P's sheet: the copy must go below it, not over it.
  book->sheet("P").setValue(8, 1, std::string("5"));
  book->sheet("P").setValue(8, 2, std::string("既存"));
  relate("P", "P_ID", "C", "P_ID");
  EXPECT_EQ(create(true), RunEnd::Done);
  Worksheet& c = book->sheet("C");
  Worksheet& p = book->sheet("P");
  // C's sheet had no data, so its two made rows land in rows 8 and 9.
  EXPECT_EQ(c.text(8, 2), "10");
  EXPECT_EQ(c.text(9, 2), "20");
  EXPECT_EQ(c.text(10, 1), "");
  EXPECT_EQ(p.text(8, 2), "既存");
  // P's rows start at row 9, under the existing row 8.
  EXPECT_EQ(p.text(9, 1), "10");
  EXPECT_EQ(p.text(10, 1), "20");
}

TEST_F(RelatedData, CopyingWithABlockWithoutItsSheetCopiesNothing) {
  tables({{"C", kChild}, {"P", kParent}}, {{{"1", "", "子"}}, {{"10", "甲"}}});
  // With A1 no longer naming table P, block P has no sheet. The command throws, and C's sheet
  // shows that nothing was copied for any block.
  book->sheet("P").setValue(1, 1, std::string("OTHER"));
  EXPECT_THROW(btnCopyDataToEverySheet_Click(context), CommandRefused);
  EXPECT_TRUE(shown("テーブル「P」のシートがブックにありません。"));
  EXPECT_EQ(book->sheet("C").text(8, 1), "");
}

TEST_F(RelatedData, RowEightIsTakenFromSameNamedColumnsOfOtherSheets) {
  addTable("C", kChild, {{"", "", "既にある"}});
  addTable("P", kParent, {{"10", "甲"}});
  // The column "c_id " still supplies C_ID despite its lower case and trailing space.
  addTable("Q", {{"c_id ", "INTEGER", "", "NO(P)"}}, {{"77"}});
  book->sheet("C").activate();
  btnMake1DataFromOtherSheet_Click(context);
  Worksheet& c = book->sheet("C");
  EXPECT_EQ(c.text(8, 1), "77");
  EXPECT_EQ(c.text(8, 2), "10");
  // A value already in row 8 is kept rather than overwritten.
  EXPECT_EQ(c.text(8, 3), "既にある");
  EXPECT_EQ(ui.messages.back().text, "他のシートを参照して、同じ列名のデータを8行目にコピーしました。");
}

}  // namespace
}  // namespace tabrix
