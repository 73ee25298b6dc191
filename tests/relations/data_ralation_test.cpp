// The relation sheet: gathering blocks, reading lines back, drawing them automatically and from
// the definition sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/connect.h"
#include "relations/data_ralation.h"
#include "relations/relation_commands.h"
#include "tests/relations/relations_fixture.h"

namespace tabrix {
namespace {

using testing::ColumnSpec;

// Fixture for the relation sheet: commands is bound to the fixture's context. Each helper queues
// an Ok answer before pressing its button, so any question the command puts to the user is
// answered Ok.
class RelationSheet : public testing::RelationsFixture {
 protected:
  RelationCommands commands{context};

  void gather() {
    ui.answers.push_back(Answer::Ok);
    commands.btnGetMakeDataSheet_Click();
  }
  void generateRelations() {
    ui.answers.push_back(Answer::Ok);
    commands.btnGenerateDataRalation_Click();
  }
  // Reads the lines between the table blocks back as relations and describes each one as
  // "START.COLUMN → END.COLUMN", in the order readRelations returns them.
  std::vector<std::string> relations() {
    Worksheet& sheet = relationSheet();
    std::vector<std::string> texts;
    for (const Relation& r : readRelations(sheet, getTableBlockRows(sheet))) texts.push_back(describeRelation(sheet, r));
    return texts;
  }
  // The centre of a cell, in points.
  std::pair<double, double> centre(Worksheet& sheet, int32_t row, int32_t column) {
    // Midway between the column's left edge and the next column's, and between the row's top and
    // the next row's, so a line drawn between centres starts and ends inside its cells.
    return {(sheet.columnLeft(column) + sheet.columnLeft(column + 1)) / 2, (sheet.rowTop(row) + sheet.rowTop(row + 1)) / 2};
  }
};

// Each spec gives a name, a type, a length and a fourth field in which "NO(P)" marks a key column;
// two such columns make a composite key.
const std::vector<ColumnSpec> kCustomer = {{"CUST_ID", "INTEGER", "", "NO(P)"}, {"NAME", "TEXT", "", "YES"}};
const std::vector<ColumnSpec> kOrders = {
    {"CUST_ID", "INTEGER", "", "YES"}, {"ORDER_ID", "INTEGER", "", "NO(P)"}, {"NOTE", "TEXT", "", "YES"}};

TEST_F(RelationSheet, GatheringPlacesOneBlockPerTableWithALinkThatNamesTheSheet) {
  addTable("T1", kCustomer, {{"1", "甲"}, {"2", "乙"}, {"3", "丙"}});
  addTable("DEPT", kOrders);
  gather();
  Worksheet& sheet = relationSheet();
  // Blocks sit 11 rows apart in the order the tables were added: T1 at row 1 and DEPT at row 12.
  EXPECT_EQ(getTableBlockRows(sheet), (std::vector<int32_t>{1, 12}));
  EXPECT_EQ(sheet.text(1, 1), "TABLE=T1");
  EXPECT_EQ(sheet.text(12, 1), "TABLE=DEPT");
  // A sheet named like a cell is still the sheet the link goes to.
  ASSERT_TRUE(sheet.hyperlink(1, 1).has_value());
  // The sheet name T1 is quoted in the link's address even though it reads like a cell reference.
  EXPECT_EQ(sheet.hyperlink(1, 1)->subAddress, "'T1'!A1");
  EXPECT_EQ(sheet.hyperlink(1, 1)->text, "TABLE=T1");
  EXPECT_TRUE(sheet.style(1, 1).bold);
  EXPECT_TRUE(sheet.style(1, 2).bold);
  EXPECT_EQ(sheet.columnWidth(1), 20);
  // The first two data rows come along as samples, no more.
  EXPECT_EQ(sheet.text(8, 1), "1");
  EXPECT_EQ(sheet.text(9, 1), "2");
  EXPECT_EQ(sheet.text(10, 1), "");
  // Row 6 of a block carries the fourth spec field of each column, here the key mark of CUST_ID.
  EXPECT_EQ(sheet.text(6, 1), "NO(P)");
}

// Gathering a second time copies the changed type into row 4 of T1's block, but the sample text
// typed into row 9 and the line drawn between the blocks both survive it.
TEST_F(RelationSheet, GatheringAgainRefreshesTheDefinitionsAndKeepsSamplesAndLines) {
  Worksheet& t1 = addTable("T1", kCustomer, {{"1", "甲"}});
  addTable("DEPT", kOrders);
  gather();
  generateRelations();
  Worksheet& sheet = relationSheet();
  sheet.setValue(9, 2, std::string("手で入れた行"));
  t1.setValue(4, 2, std::string("VARCHAR"));
  gather();
  EXPECT_EQ(getTableBlockRows(sheet), (std::vector<int32_t>{1, 12}));
  EXPECT_EQ(sheet.text(4, 2), "VARCHAR");
  EXPECT_EQ(sheet.text(9, 2), "手で入れた行");
  EXPECT_EQ(relations(), (std::vector<std::string>{"T1.CUST_ID → DEPT.CUST_ID"}));
}

TEST_F(RelationSheet, HandDrawnLinesAreReadFromWhereTheyWereBegun) {
  addTable("A", kCustomer);
  addTable("B", kOrders);
  gather();
  Worksheet& sheet = relationSheet();
  struct Case {
    const char* name;
    CellPos from, to;
    int flipState;
  };
  // Flip states 1 to 4 stand for down right, up right, up left and down left. The start cell is
  // read back correctly even when the line runs up or left from where it was begun.
  const Case cases[] = {
      {"down right", {2, 1}, {13, 2}, 1},
      {"up right", {13, 1}, {2, 2}, 2},
      {"up left", {13, 2}, {2, 1}, 3},
      {"down left", {2, 2}, {13, 1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [bx, by] = centre(sheet, c.from.row, c.from.column);
    const auto [ex, ey] = centre(sheet, c.to.row, c.to.column);
    LineShape& line = sheet.addLine(bx, by, ex, ey);
    const std::string name = line.name;
    EXPECT_EQ(getLineFlipState(line), c.flipState);
    EXPECT_TRUE(isSameCellPos(getLineStartCell(sheet, line), c.from));
    EXPECT_TRUE(isSameCellPos(getLineEndCell(sheet, line), c.to));
    EXPECT_TRUE(hasLineStartAt(CellPos{c.from.row, c.from.column}, getTableBlockRows(sheet), sheet));
    // The line is deleted by its name, so the next case finds only its own line.
    sheet.deleteShape(name);
  }
}

TEST_F(RelationSheet, AutomaticRelationsStartAtTheKeyOfItsOwnTableWhateverTheOrder) {
  struct Case {
    const char* name;
    bool ordersFirst;
  };
  for (const Case& c : {Case{"customer above", false}, Case{"orders above", true}}) {
    SCOPED_TRACE(c.name);
    // SetUp runs again so that each order starts from a fresh book. In both orders the relation
    // starts at CUSTOMER, the table whose key CUST_ID is.
    SetUp();
    if (c.ordersFirst) addTable("ORDERS", kOrders);
    addTable("CUSTOMER", kCustomer);
    if (!c.ordersFirst) addTable("ORDERS", kOrders);
    gather();
    generateRelations();
    EXPECT_EQ(relations(), (std::vector<std::string>{"CUSTOMER.CUST_ID → ORDERS.CUST_ID"}));
    Worksheet& definition = book->sheet(kRelationDefinitionSheetName);
    // Row 1 of the definition sheet holds the headers and row 2 the one relation; row 3 stays
    // empty because no other relation is found.
    EXPECT_EQ(definition.text(1, 1), "始点ﾃｰﾌﾞﾙ");
    EXPECT_EQ(definition.text(2, 1), "CUSTOMER");
    EXPECT_EQ(definition.text(2, 2), "CUST_ID");
    EXPECT_EQ(definition.text(2, 4), "CUST_ID名");
    EXPECT_EQ(definition.text(2, 5), "ORDERS");
    EXPECT_EQ(definition.text(2, 6), "CUST_ID");
    EXPECT_EQ(definition.text(3, 1), "");
    EXPECT_TRUE(shown("データ関係を作成しました。"));
  }
}

TEST_F(RelationSheet, APartOfACompositeKeyIsNotTheStartOfItsParentsKey) {
  // CHILD's P_ID is only one part of a two-column key, so only PARENT's single-column key can
  // start the relation.
  addTable("CHILD", {{"P_ID", "INTEGER", "", "NO(P)"}, {"C_NO", "INTEGER", "", "NO(P)"}});
  addTable("PARENT", {{"P_ID", "INTEGER", "", "NO(P)"}, {"NAME", "TEXT", "", "YES"}});
  gather();
  generateRelations();
  EXPECT_EQ(relations(), (std::vector<std::string>{"PARENT.P_ID → CHILD.P_ID"}));
}

TEST_F(RelationSheet, WithoutTablesTheAutomaticRelationsSayThereIsNone) {
  // The only sheet holds plain text and no table, so gathering finds no blocks.
  book->sheet(1).setValue(1, 1, std::string("ただのシート"));
  gather();
  generateRelations();
  EXPECT_TRUE(shown("データ関係シートにテーブルは存在しません。"));
}

TEST_F(RelationSheet, LineEndsLieInsideTheHeaderCellsHoweverWideTheColumns) {
  addTable("CUSTOMER", kCustomer);
  addTable("ORDERS", kOrders);
  gather();
  Worksheet& sheet = relationSheet();
  for (double width : {1.0, 2.5, 60.0}) {
    SCOPED_TRACE(width);
    // Old lines are removed at each width so that each width starts empty. Twenty random draws per
    // width check that both ends stay inside the header cells even when the columns are 1 point
    // wide.
    deleteRelationLines(sheet);
    for (int32_t c = 1; c <= 3; ++c) sheet.setColumnWidth(c, width);
    for (int i = 0; i < 20; ++i) {
      LineShape& line = drawRelationLine(sheet, CellPos{2, 1}, CellPos{13, 2}, context.random);
      EXPECT_EQ(sheet.cellAtPoint(line.beginX, line.beginY), std::make_pair(2, 1));
      EXPECT_EQ(sheet.cellAtPoint(line.endX, line.endY), std::make_pair(13, 2));
      EXPECT_EQ(line.endArrowheadStyle, 3);
    }
  }
}

TEST_F(RelationSheet, ASeededRunDrawsTheSameColoursAndLinesDrawnTogetherDiffer) {
  addTable("CUSTOMER", kCustomer);
  addTable("ORDERS", kOrders);
  gather();
  Worksheet& sheet = relationSheet();
  // Reseeding with the same seed must give back the same three colours. The first two lines must
  // differ in colour, and each colour's low byte must lie between 1 and 100.
  auto draw = [&](uint64_t seed) {
    context.random.seed(seed);
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3; ++i) colours.push_back(drawRelationLine(sheet, {2, 1}, {13, 1}, context.random).rgbColor);
    return colours;
  };
  const std::vector<uint32_t> first = draw(5);
  EXPECT_EQ(draw(5), first);
  EXPECT_NE(first[0], first[1]);
  for (uint32_t rgb : first) {
    EXPECT_GE(rgb & 0xFF, 1u);
    EXPECT_LE(rgb & 0xFF, 100u);
  }
}

// Adds a third table, ITEMS, whose block starts at row 23, and an empty definition sheet. The row
// after a block's first row holds its column names in order, so (13,2) is ORDERS.ORDER_ID and
// (24,1) is ITEMS.ORDER_ID.
class DefinitionSheet : public RelationSheet {
 protected:
  Worksheet* definition = nullptr;
  void SetUp() override {
    RelationSheet::SetUp();
    addTable("CUSTOMER", kCustomer);
    addTable("ORDERS", kOrders);
    addTable("ITEMS", {{"ORDER_ID", "INTEGER", "", "NO(P)"}, {"CUST_ID", "INTEGER", "", "YES"}});
    gather();
    definition = &book->addSheet(nullptr, kRelationDefinitionSheetName);
  }
  // Fills only the start table and column (columns 1 and 2) and the end table and column (columns
  // 5 and 6).
  void row(int32_t r, const std::string& startTable, const std::string& startColumn, const std::string& endTable,
           const std::string& endColumn) {
    definition->setValue(r, 1, startTable);
    definition->setValue(r, 2, startColumn);
    definition->setValue(r, 5, endTable);
    definition->setValue(r, 6, endColumn);
  }
};

TEST_F(DefinitionSheet, ABadRowIsReportedAndNothingChanges) {
  Worksheet& sheet = relationSheet();
  const auto [bx, by] = centre(sheet, 13, 2);
  const auto [ex, ey] = centre(sheet, 24, 1);
  sheet.addLine(bx, by, ex, ey);  // ORDERS.ORDER_ID → ITEMS.ORDER_ID, by hand
  // Row 2 gives its names in lower case; row 3 names a column that does not exist. The error
  // message names row 3's relation, and not even row 2's line is drawn.
  row(2, "customer", "cust_id", "ORDERS", "CUST_ID");
  row(3, "CUSTOMER", "NO_SUCH", "ITEMS", "CUST_ID");
  commands.btnDrawLinesByRelationDefination_Click();
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().icon, MessageIcon::Error);
  EXPECT_NE(ui.messages.back().text.find("対象：CUSTOMER.NO_SUCH→ITEMS.CUST_ID"), std::string::npos)
      << ui.messages.back().text;
  EXPECT_EQ(relations(), (std::vector<std::string>{"ORDERS.ORDER_ID → ITEMS.ORDER_ID"}));
}

TEST_F(DefinitionSheet, LinesAreDrawnAgainFromTheRowsAndHandDrawnLinesStay) {
  Worksheet& sheet = relationSheet();
  const auto [bx, by] = centre(sheet, 13, 2);
  const auto [ex, ey] = centre(sheet, 24, 1);
  sheet.addLine(bx, by, ex, ey);
  row(2, "customer", "cust_id", "ORDERS", "CUST_ID");
  // Both runs must give the same result, so lines drawn from the rows are not added a second time.
  // Row 3 repeats row 2 and is marked in column 9 and in light yellow; the hand-drawn line stays
  // and is not drawn twice.
  row(3, "CUSTOMER", "CUST_ID", "ORDERS", "CUST_ID");  // the same end again
  row(4, "ORDERS", "ORDER_ID", "ITEMS", "ORDER_ID");   // already drawn by hand
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    commands.btnDrawLinesByRelationDefination_Click();
    EXPECT_EQ(relations(), (std::vector<std::string>{"ORDERS.ORDER_ID → ITEMS.ORDER_ID", "CUSTOMER.CUST_ID → ORDERS.CUST_ID"}));
    EXPECT_EQ(definition->text(3, 9), "重複のため、線が作成できません。");
    EXPECT_EQ(definition->style(3, 1).interiorColorIndex, colour_index::kLightYellow);
    EXPECT_EQ(definition->text(2, 9), "");
    EXPECT_EQ(ui.messages.back().text, "データ関係を作成しました。");
  }
}

TEST_F(DefinitionSheet, WithoutTheDefinitionSheetTheUserIsToldHowToMakeIt) {
  // With the definition sheet gone, the command tells the user to make it first.
  book->deleteSheet(*definition);
  commands.btnDrawLinesByRelationDefination_Click();
  EXPECT_TRUE(shown("データ関係定義シートを先に作ってください。"));
}

}  // namespace
}  // namespace tabrix
