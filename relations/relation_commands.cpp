/*
 * Gathers the header rows of each table sheet into blocks on the relation sheet, draws lines
 * between key columns that share a name, and redraws lines from the rows of the definition sheet.
 * The automatic drawing offers the gathering first when the relation sheet is absent. Drawing from
 * definitions needs both sheets. Lines these commands draw get names starting with kLinePrefix, so
 * a redraw replaces only those and leaves hand-drawn lines alone. Each command turns screen
 * updating off while it edits, and reports its counts when a result output is set.
 */
#include "relations/relation_commands.h"

#include <algorithm>

#include "dialects/sql_literals.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/orv_common.h"
#include "host/result_output.h"
#include "host/session_rules.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "relations/data_ralation.h"
#include "relations/relation_messages.h"

namespace tabrix {

namespace {


using namespace relation_sheet;

// Eight titles in the order writeSide fills them: columns 1 to 4 for the start side, 5 to 8 for
// the end side.
constexpr const char* kDefinitionHeader[] = {"始点ﾃｰﾌﾞﾙ", "始点ｶﾗﾑ", "始点ﾃｰﾌﾞﾙ論理名", "始点ｶﾗﾑ論理名",
                                             "終点ﾃｰﾌﾞﾙ", "終点ｶﾗﾑ", "終点ﾃｰﾌﾞﾙ論理名", "終点ｶﾗﾑ論理名"};
// Must equal the number of kDefinitionHeader entries, since the header loop indexes the array up
// to it.
constexpr int32_t kDefinitionColumns = 8;
// Column 9 lies just right of the eight definition columns, so a note never overwrites a
// definition field.
constexpr int32_t kNoteColumn = 9;  // I: why a row's line was not drawn


// Marks a header cell that takes part in a drawn line.
void fillYellow(Worksheet& sheet, const CellPos& cell) {
  sheet.setInteriorColorIndex(CellRect{cell.row, cell.column, 1, 1}, colour_index::kLightYellow);
}

// The four texts of one side of a definition row: table, column, their logical names.
void writeSide(Worksheet& definition, int32_t row, int32_t firstColumn, const Worksheet& relation, const CellPos& header) {
  // header.row sits kHeaderOffset rows below the block's first row. The table name and its logical
  // name (column 2) are read from that first row. The column's logical name is read kLogicalOffset
  // rows below it, in the header's column.
  const int32_t start = header.row - kHeaderOffset;
  definition.setValue(row, firstColumn, std::string(trimBlanks(blockTableName(relation, start))));
  definition.setValue(row, firstColumn + 1, relation.text(header.row, header.column));
  definition.setValue(row, firstColumn + 2, relation.text(start, 2));
  definition.setValue(row, firstColumn + 3, relation.text(start + kLogicalOffset, header.column));
}

// A line the commands draw, named so that a later drawing from the definition sheet can tell
// it from the lines the user drew by hand.
void drawNamedLine(Worksheet& sheet, const CellPos& from, const CellPos& to, Context& context) {
  // The name is the first of "Relation 1", "Relation 2", … that no shape on the sheet has, so gaps
  // left by deleted lines are reused. With "Relation 1" and "Relation 3" present, the new line
  // becomes "Relation 2".
  LineShape& line = drawRelationLine(sheet, from, to, context.random);
  for (int n = 1;; ++n) {
    std::string name = RelationCommands::kLinePrefix + std::to_string(n);
    if (!sheet.shape(name)) {
      line.name = name;
      return;
    }
  }
}

}  // namespace

bool RelationCommands::gatherAfterQuestion(Workbook& workbook) {
  Message ask{std::string(relation_messages::kGatherQuestion), MessageButtons::OkCancel, MessageIcon::Question, "Tabrix"};
  // Only OK goes on; any other answer returns false before the workbook is touched.
  if (context_.ui->showMessage(ask) != Answer::Ok) return false;
  gatherBlocks(workbook);
  return true;
}

void RelationCommands::btnGetMakeDataSheet_Click() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  // Without a workbook the command ends quietly. A declined question throws CommandDeclined, so
  // the caller sees the command as not carried out.
  if (!gatherAfterQuestion(*workbook)) throw CommandDeclined{};
}

// Sheet indices run from 1. Table sheets are listed before the relation sheet may be added, so a
// new relation sheet never counts as a table.
void RelationCommands::gatherBlocks(Workbook& workbook) {
  std::vector<Worksheet*> tableSheets;
  for (int32_t i = 1; i <= workbook.sheetCount(); ++i) {
    Worksheet& sheet = workbook.sheet(i);
    if (isOrdinarySheetName(sheet.name()) && isTableSheet(sheet)) tableSheets.push_back(&sheet);
  }
  Worksheet* found = workbook.findSheet(kRelationSheetName);
  if (found) activateSheetByName(workbook, found->name());
  Worksheet& relation = found ? *found : workbook.addSheet(nullptr, kRelationSheetName);

  // Restored explicitly before the report; the guard's destructor restores it if an exception
  // leaves early.
  ScreenUpdatingOff screen(*context_.application);
  int added = 0, refreshed = 0;
  for (Worksheet* sheet : tableSheets) {
    // Cell A1 of a table sheet holds the reference name that identifies its block, compared
    // through comparableName.
    const std::string reference = sheet->text(1, 1);
    // At least one column, even when the used range is empty.
    const int32_t columns = std::max<int32_t>(1, sheet->usedRange().lastColumn());
    // A table gathered before keeps its place, its sample rows and the lines at its columns:
    // only its definition rows are taken again.
    int32_t start = 0;
    // The row > 0 test skips the 0 that getTableBlockRows gives when the sheet has no block.
    for (int32_t row : getTableBlockRows(relation))
      if (row > 0 && comparableName(blockTableName(relation, row)) == comparableName(reference)) {
        start = row;
        break;
      }
    if (start > 0) {
      // Clearing over the wider of the old and new widths removes columns the table no longer has.
      // Only the first kFirstDataOffset rows are replaced.
      const int32_t width = std::max(columns, blockColumnCount(relation, start));
      relation.clear(CellRect{start, 1, kFirstDataOffset, width});
      sheet->copyTo(CellRect{1, 1, kFirstDataOffset, columns}, relation, start, 1);
      ++refreshed;
    } else {
      // A block holds its nine rows even when the table has no rows yet: two empty rows, then the next.
      const int32_t used = usedRowCount(relation), last = getTableBlockRows(relation).back();
      // An empty sheet starts at row 1. Otherwise the new block goes three rows past the later of
      // the last used row and the last block's end. With the last nine-row block at row 1 and 5
      // rows used: max(5, 9) + 3 = 12, leaving rows 10 and 11 empty.
      start = used <= 1 ? 1 : std::max(used, last > 0 ? last + kGatheredRows - 1 : 0) + 3;
      sheet->copyTo(CellRect{1, 1, kGatheredRows, columns}, relation, start, 1);
      ++added;
    }
    const std::string tag = std::string(kTableTag) + reference;
    // The copied A1 is replaced by kTableTag and the reference. Both it and the logical name link
    // to the source sheet.
    relation.setValue(start, 1, tag);
    relation.addHyperlink(start, 1, Hyperlink{sheetLinkAddress(sheet->name()), tag});
    // The link covers the logical name too, where there is one; an empty cell stays empty.
    if (!relation.text(start, 2).empty()) relation.addHyperlink(start, 2, Hyperlink{sheetLinkAddress(sheet->name()), ""});
    relation.setBold(CellRect{start, 1, 1, 2}, true);
    relation.setVerticalAlignment(CellRect{start, 1, 1, columns}, VerticalAlignment::Bottom);
  }
  // Column 1 gets its fixed width after the autofit, so the autofit does not undo it.
  for (int32_t c = 1, n = usedColumnCount(relation); c <= n; ++c) relation.autoFitColumn(c);
  relation.setColumnWidth(1, kFirstColumnWidth);
  screen.restore();
  if (context_.resultOutput)
    context_.resultOutput->commandDone("シート「" + std::string(kRelationSheetName) + "」にテーブル " +
                                       std::to_string(added) + " 件を追加し、" + std::to_string(refreshed) +
                                       " 件の定義を更新しました。");
}

// An existing sheet is reused with its rows. New definition rows are appended below them.
Worksheet& RelationCommands::definitionSheet(Workbook& workbook) {
  if (Worksheet* found = workbook.findSheet(kRelationDefinitionSheetName)) {
    found->activate();
    return *found;
  }
  return workbook.addSheet(nullptr, kRelationDefinitionSheetName);
}

void RelationCommands::btnGenerateDataRalation_Click() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  // The answer is not checked. If the user declines, the sheet stays missing, and sheetOrError
  // reports that after the second question.
  if (!workbook->findSheet(kRelationSheetName)) gatherAfterQuestion(*workbook);
  Message ask{std::string(relation_messages::kRelationQuestion), MessageButtons::OkCancel, MessageIcon::Question, "Tabrix"};
  if (context_.ui->showMessage(ask) != Answer::Ok) throw CommandDeclined{};
  Worksheet* found = sheetOrError(context_, *workbook, kRelationSheetName, relation_messages::kNoRelationSheet);
  if (!found) return;
  Worksheet& relation = *found;
  const int32_t usedColumns = usedColumnCount(relation);
  if (usedRowCount(relation) > 0)
    relation.setNumberFormat(CellRect{1, 1, usedRowCount(relation), std::max(1, usedColumns)}, "@");
  ScreenUpdatingOff screen(*context_.application);
  const std::vector<int32_t> blocks = getTableBlockRows(relation);
  // A first entry of 0 means the sheet holds no block.
  if (blocks.front() == 0) {
    screen.restore();
    showRelationError(context_, relation_messages::kNoTableBlock);
    return;
  }
  Worksheet& definition = definitionSheet(*workbook);
  for (int32_t c = 0; c < kDefinitionColumns; ++c) definition.setValue(1, c + 1, std::string(kDefinitionHeader[c]));
  definition.setInteriorColorIndex(CellRect{1, 1, 1, kDefinitionColumns}, colour_index::kGrey);

  // A start must be a key of its own block: a same-named column elsewhere, key or not, is the
  // referring side. Blocks whose key is one column are the starts first, so a table whose key
  // is part of a composite key never becomes the start of its parent's key.
  // Drawing changes no key column, so each block's count of them is taken once.
  std::vector<int> keyColumns;
  // keyColumns[b] belongs to blocks[b]; the two vectors stay parallel.
  for (int32_t start : blocks) {
    int keys = 0;
    for (int32_t c = 1, n = blockColumnCount(relation, start); c <= n; ++c) keys += isKeyColumn(relation, start, c);
    keyColumns.push_back(keys);
  }
  int drawn = 0;
  // Two passes: single-key blocks offer their starts first, then blocks with composite keys.
  for (bool singleKeys : {true, false}) {
    // Columns are scanned one at a time across all blocks, so column i of every block comes before
    // column i + 1 of any.
    for (int32_t i = 1; i <= usedColumns; ++i) {
      for (size_t b = 0; b < blocks.size(); ++b) {
        const int32_t start = blocks[b];
        const CellPos candidate{start + kHeaderOffset, static_cast<int16_t>(i)};
        const std::string name = relation.text(candidate.row, i);
        if (name.empty() || !isKeyColumn(relation, start, i) || (keyColumns[b] == 1) != singleKeys) continue;
        // A column already at either end of a line is not a start again. This stops a pair from
        // being drawn a second time in reverse.
        if (hasLineStartAt(candidate, blocks, relation) || hasLineEndAt(candidate, blocks, relation)) continue;
        bool drawing = true;
        // Every header cell of every block is a possible target, including other columns of the
        // same block. Names match without ASCII case, so "DeptId" meets "DEPTID", and a target
        // need not be a key. The first target that already ends a line stops the search, while
        // lines drawn to earlier targets stay.
        for (int32_t k = 1; k <= usedColumns && drawing; ++k) {
          for (int32_t other : blocks) {
            const CellPos target{other + kHeaderOffset, static_cast<int16_t>(k)};
            if (isSameCellPos(target, candidate)) continue;
            if (!equalsIgnoreCaseAscii(relation.text(target.row, k), name)) continue;
            if (hasLineEndAt(target, blocks, relation)) {
              drawing = false;
              break;
            }
            fillYellow(relation, candidate);
            fillYellow(relation, target);
            drawNamedLine(relation, candidate, target, context_);
            // Row 1 holds the header, so the first pair drawn on a fresh sheet lands on row 2.
            const int32_t row = usedRowCount(definition) + 1;
            writeSide(definition, row, 1, relation, candidate);
            writeSide(definition, row, 5, relation, target);
            ++drawn;
          }
        }
      }
    }
  }
  // The border covers the header and every definition row, older ones included.
  definition.setBorderLineStyle(CellRect{1, 1, usedRowCount(definition), kDefinitionColumns}, line_style::kContinuous);
  for (int32_t c = 1; c <= kDefinitionColumns; ++c) definition.autoFitColumn(c);
  screen.restore();
  context_.ui->showMessage({std::string(relation_messages::kRelationsMade), MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  if (context_.resultOutput)
    context_.resultOutput->commandDone("同名のキー列の間に関係線を " + std::to_string(drawn) + " 本引きました。");
}

void RelationCommands::btnDrawLinesByRelationDefination_Click() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  Worksheet* definition =
      sheetOrError(context_, *workbook, kRelationDefinitionSheetName, relation_messages::kNoDefinitionSheet);
  if (!definition) return;
  Worksheet* found = sheetOrError(context_, *workbook, kRelationSheetName, relation_messages::kNoRelationSheet);
  if (!found) return;
  Worksheet& relation = *found;
  const std::vector<int32_t> blocks = getTableBlockRows(relation);

  // Every row is resolved before anything changes: one wrong name leaves the lines as they were.
  struct Row {
    int32_t row;
    CellPos start, end;
  };
  std::vector<Row> rows;
  std::string missing;
  // Rows are read from 2 until either table name is empty. Rows below a gap are not read.
  for (int32_t row = 2; !definition->text(row, 1).empty() && !definition->text(row, 5).empty(); ++row) {
    const CellPos start = findColumnCell(definition->text(row, 1), definition->text(row, 2), blocks, relation);
    const CellPos end = findColumnCell(definition->text(row, 5), definition->text(row, 6), blocks, relation);
    // A row or column of 0 from findColumnCell means no match. Every unresolved row is collected,
    // with its row number, so one message lists them all.
    if (start.row == 0 || start.column == 0 || end.row == 0 || end.column == 0)
      missing += "\r\n対象：" + definition->text(row, 1) + "." + definition->text(row, 2) + "→" +
                 definition->text(row, 5) + "." + definition->text(row, 6) + "（" + std::to_string(row) + "行目）";
    rows.push_back({row, start, end});
  }
  if (!missing.empty()) {
    showRelationError(context_, std::string(relation_messages::kDefinitionNotFound) + missing);
    return;
  }

  ScreenUpdatingOff screen(*context_.application);
  // The lines drawn from the relations before are drawn again; lines drawn by hand stay.
  for (const LineShape& line : relation.shapes())
    if (line.name.starts_with(kLinePrefix)) relation.deleteShape(line.name);
  int drawn = 0, duplicates = 0;
  for (const Row& row : rows) {
    // Clears an earlier note, so a row that now draws carries no old duplicate note.
    definition->clearContents(CellRect{row.row, kNoteColumn, 1, 1});
    // A relation the user drew by hand already shows the row; a second row for a relation drawn
    // in this run is a duplicate like any other.
    bool shown = false;
    // Lines are read again for each row, so lines drawn earlier in this loop are seen. Only a
    // hand-drawn line between the same two cells counts as already shown.
    for (const Relation& kept : readRelations(relation, blocks))
      shown = shown || (!kept.lineName.starts_with(kLinePrefix) && isSameCellPos(kept.start, row.start) &&
                        isSameCellPos(kept.end, row.end));
    if (shown) continue;
    // An end already taken, by a hand-drawn line or one drawn earlier in this run, gets its row
    // marked yellow with a note.
    if (hasLineEndAt(row.start, blocks, relation) || hasLineEndAt(row.end, blocks, relation)) {
      definition->setInteriorColorIndex(CellRect{row.row, 1, 1, 1}, colour_index::kLightYellow);
      definition->setValue(row.row, kNoteColumn, std::string(relation_messages::kDuplicateNote));
      ++duplicates;
      continue;
    }
    fillYellow(relation, row.start);
    fillYellow(relation, row.end);
    drawNamedLine(relation, row.start, row.end, context_);
    ++drawn;
  }
  screen.restore();
  context_.ui->showMessage({std::string(relation_messages::kRelationsMade), MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  // The relation sheet is brought forward after the message.
  relation.activate();
  if (context_.resultOutput)
    context_.resultOutput->commandDone("関係線を " + std::to_string(drawn) + " 本引きました（重複のため引けなかった行 " +
                                       std::to_string(duplicates) + "）。");
}

// Prints describeRelation's text for each line readRelations finds.
void RelationCommands::listRelations() {
  Workbook* workbook = context_.application->activeWorkbook();
  if (!workbook) return;
  Worksheet* relation = sheetOrError(context_, *workbook, kRelationSheetName, relation_messages::kNoRelationSheet);
  if (!relation) return;
  for (const Relation& r : readRelations(*relation, getTableBlockRows(*relation)))
    context_.ui->printResult(describeRelation(*relation, r));
}

void registerRelationCommands(Connect& connect) {
  using Member = void (RelationCommands::*)();
  // Each command name maps to a pointer to member. Each call builds a fresh RelationCommands from
  // the connection's context, so no state lasts between commands.
  constexpr std::pair<const char*, Member> kCommands[] = {
      {"btnGetMakeDataSheet", &RelationCommands::btnGetMakeDataSheet_Click},
      {"btnGenerateDataRalation", &RelationCommands::btnGenerateDataRalation_Click},
      {"btnDrawLinesByRelationDefination", &RelationCommands::btnDrawLinesByRelationDefination_Click},
  };
  for (const auto& [name, member] : kCommands)
    connect.registerCommand(name, [member](Connect& c) { (RelationCommands(c.context()).*member)(); });
}

}  // namespace tabrix
