/*
 * Runs the creation started from the dialog. After the question and the checks on the relation
 * sheet, RelatedRows packs each block's samples, counts its rows, makes room and generates every
 * block, and the rows can then be copied to the table sheets. cmdCreateData_Click wraps createData
 * in the error trap, and each way out of createData sets lastRunEnd_. copyRelationDataToSheets
 * finds every target sheet before it copies a row. registerRelatedDataCommands binds the dialog
 * and the two button commands to their command names.
 */
#include "relations/frm_create_data_by_relation.h"

#include <algorithm>

#include "dialects/sql_literals.h"
#include "host/cancellation.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/error_trap.h"
#include "host/result_output.h"
#include "host/session_rules.h"
#include "host/table_sheet_layout.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "relations/data_ralation.h"
#include "relations/related_rows.h"
#include "relations/relation_messages.h"

namespace tabrix {

namespace {

using namespace relation_sheet;

// The user ended the run at the ESC question.
struct RunStopped {};

void information(Context& context, std::string_view text) {
  context.ui->showMessage({std::string(text), MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
}

// Gives the host a chance to act, then asks when ESC was pressed; Yes ends the run.
void escapeCheck(Context& context) {
  // Lets pending host events run before escCheck looks for ESC.
  context.ui->processEvents();
  bool stop = false;
  if (escCheck(*context.ui, stop)) {
    information(context, relation_messages::kCreated);
    // Thrown rather than returned, so the check can end the run from inside any loop of
    // createData; only createData catches it, and it sets RunEnd::Stopped.
    throw RunStopped{};
  }
}


// The row after the last one holding a value, from row 8: where rows are added to a table sheet.
int32_t rowAfterData(const Worksheet& sheet) {
  int32_t last = usedRowCount(sheet);
  const CellRect used = sheet.usedRange();
  // Rows above the first data row are never inspected, so header rows never count as data.
  while (last >= table_sheet::kFirstDataRow) {
    bool filled = false;
    for (int32_t c = used.firstColumn; c <= used.lastColumn() && !filled; ++c) filled = !sheet.text(last, c).empty();
    if (filled) break;
    --last;
  }
  // Example: text up to row 12 and rows 13 to 15 counted as used but without text; usedRowCount
  // gives 15, the loop stops at 12, and 13 is returned. A sheet with no text from row 8 on gives
  // 8.
  return std::max(last, table_sheet::kFirstDataRow - 1) + 1;
}

}  // namespace

frmCreateDataByRelation::frmCreateDataByRelation(Context& context) : context_(context) {
  lblOption.Caption = "関連データ生成ｵﾌﾟｼｮﾝ";
  chkCopyOnlyStart.Caption = "線の始点データしか終点へコピーしない";
  // Kept checked and disabled, so the user cannot change it; createData never reads it.
  chkCopyOnlyStart.Value = true;
  chkCopyOnlyStart.Enabled = false;
  chkCopyToEverySheet.Caption = "作成したデータを各シートへコピーする";
  chkDataAutoMaking.Caption = "値が設定されていない列は自動的に生成する";
  chkDataAutoMaking.Value = true;
  cmdCreateData.Caption = "作　成";
  cmdCancel.Caption = "キャンセル";
}

void frmCreateDataByRelation::cmdCancel_Click() { Visible = false; }

void frmCreateDataByRelation::cmdCreateData_Click() {
  // Reset first, so a run that ends inside the trap does not keep the previous run's result.
  lastRunEnd_ = RunEnd::None;
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  // The run may have turned screen updating off, so it is turned back on after a failure.
  rules.afterFailure = [this] { context_.application->setScreenUpdating(true); };
  const TrapOutcome outcome = trapErrors(context_, "cmdCreateData_Click", [&] { createData(); }, rules);
  // Any outcome other than Done, such as a trapped exception, counts as Refused and overrides what
  // createData set.
  if (outcome != TrapOutcome::Done) lastRunEnd_ = RunEnd::Refused;
}

void frmCreateDataByRelation::createData() {
  // Without a workbook given through setWorkbook there is nothing to work on, yet the run still
  // ends as Done.
  if (!workbook_) {
    information(context_, relation_messages::kCreated);
    lastRunEnd_ = RunEnd::Done;
    return;
  }
  // Cancel leaves the workbook as it is: nothing is generated, and nothing copied either.
  const Message ask{std::string(relation_messages::kRelationQuestion), MessageButtons::OkCancel, MessageIcon::Question,
                    "Tabrix"};
  if (context_.ui->showMessage(ask) != Answer::Ok) {
    lastRunEnd_ = RunEnd::Declined;
    return;
  }
  // Shows the error and marks the run Refused; each check uses it as return refuse(...), so the
  // check also ends createData.
  auto refuse = [&](std::string_view text) {
    showRelationError(context_, text);
    lastRunEnd_ = RunEnd::Refused;
  };
  Worksheet* relation = workbook_->findSheet(kRelationSheetName);
  if (!relation) return refuse(relation_messages::kNoRelationSheet);
  RelatedRows rows(*relation, context_.random, clock());
  // The constructor empties the block list when the sheet has no block, so zero here means no
  // block.
  if (rows.blockCount() == 0) return refuse(relation_messages::kNoTableBlock);

  // Checked before any row moves. The pair of lines joining two blocks both ways is selected, with
  // the start cell of the first, so the user sees which lines they are.
  if (auto pair = rows.mutualReference()) {
    relation->activate();
    relation->setSelection({CellRect{pair->first.start.row, pair->first.start.column, 1, 1}});
    relation->selectShapes({pair->first.lineName, pair->second.lineName});
    return refuse(relation_messages::kMutualReference);
  }

  try {
    std::vector<int> samples;
    for (size_t b = 0; b < rows.blockCount(); ++b) {
      escapeCheck(context_);
      samples.push_back(rows.sampleCount(b));
    }
    // Only the first block that has samples is checked. More than one sample row there is allowed
    // only when that block refers to another table. Blocks with no samples are passed over.
    for (size_t b = 0; b < rows.blockCount(); ++b) {
      escapeCheck(context_);
      if (samples[b] == 0) continue;
      if (samples[b] > 1 && !rows.isReferring(b)) return refuse(relation_messages::kOneRowRule);
      break;
    }

    ScreenUpdatingOff screen(*context_.application);
    // Packing comes first: generate reads sample i at the first data row plus i, and makeRoom
    // measures room from the first data row.
    for (size_t b = 0; b < rows.blockCount(); ++b) rows.packSamples(b);
    int64_t total = 0;
    for (size_t b = 0; b < rows.blockCount(); ++b) {
      // A cycle of relations throws RelationCycle here. finalCount stops at kMostRelatedRows + 1,
      // so a block over the limit fails the first test. Example: blocks of 600000 and 500000 rows
      // with a sheet of 1048576 rows fail at the second block, since 1100000 exceeds it.
      const int64_t count = rows.finalCount(b);
      if (count > kMostRelatedRows || total + count > context_.application->maxRows()) {
        screen.restore();
        return refuse("作成するデータの行数がシートの行数を超えます。データ関係のサンプル行を減らしてください。");
      }
      total += count;
    }
    for (size_t b = 0; b < rows.blockCount(); ++b) {
      escapeCheck(context_);
      // Run in block order: each insertion moves the later blocks down before their own room is
      // measured.
      rows.makeRoom(b);
    }
    const bool fill = chkDataAutoMaking.Value;
    // generate first writes the blocks a block refers to and marks them generated, so calling it
    // for every block writes each block once.
    for (size_t b = 0; b < rows.blockCount(); ++b) rows.generate(b, fill);
    screen.restore();
    if (context_.resultOutput)
      context_.resultOutput->commandDone("シート「" + std::string(kRelationSheetName) + "」のテーブル " +
                                         std::to_string(rows.blockCount()) + " 件に計 " + std::to_string(total) +
                                         " 行のデータを作成しました。");
  } catch (const RunStopped&) {
    lastRunEnd_ = RunEnd::Stopped;
    return;
  } catch (const RelationCycle&) {
    context_.application->setScreenUpdating(true);
    return refuse(relation_messages::kMutualReference);
  }

  // Copying starts only after generation has finished. A failed copy marks the run Refused and
  // returns before the dialog is hidden.
  if (chkCopyToEverySheet.Value && !copyRelationDataToSheets(context_, *workbook_)) {
    lastRunEnd_ = RunEnd::Refused;
    return;
  }
  Visible = false;
  Loaded = false;
  information(context_, relation_messages::kCreated);
  lastRunEnd_ = RunEnd::Done;
}

bool copyRelationDataToSheets(Context& context, Workbook& workbook) {
  Worksheet* relation = sheetOrError(context, workbook, kRelationSheetName, relation_messages::kNoRelationSheet);
  if (!relation) return false;
  const std::vector<int32_t> blocks = getTableBlockRows(*relation);
  // A single 0 from getTableBlockRows means the sheet has no block.
  if (blocks.front() == 0) {
    showRelationError(context, relation_messages::kNoTableBlock);
    return false;
  }
  // Every block's sheet is found before any row moves: a block without its sheet copies nothing.
  struct Copy {
    Worksheet* target;
    std::vector<int32_t> rows;
    int32_t columns;
  };
  std::vector<Copy> copies;
  for (size_t b = 0; b < blocks.size(); ++b) {
    const int32_t start = blocks[b], header = start + kHeaderOffset;
    // A block's rows run to the row before the next block; the last block's rows run to the
    // sheet's last used row.
    const int32_t end = b + 1 < blocks.size() ? blocks[b + 1] - 1 : usedRowCount(*relation);
    const int32_t columns = blockColumnCount(*relation, start);
    Copy copy{nullptr, {}, columns};
    // Rows are taken where they stand, with gaps skipped. A row counts when a column with a header
    // has text, checked over the header columns only.
    for (int32_t row = start + kFirstDataOffset; row <= end; ++row)
      for (int32_t c = 1; c <= columns; ++c)
        if (!relation->text(header, c).empty() && !relation->text(row, c).empty()) {
          copy.rows.push_back(row);
          break;
        }
    // A block without rows needs no sheet and is left out.
    if (copy.rows.empty()) continue;
    const std::string name = getSheetNameByTable(relation->text(start, 1), workbook);
    // A missing sheet stops the command before any copy, so no sheet gets only part of the data.
    if (name.empty()) {
      showRelationError(context, "テーブル「" + blockTableName(*relation, start) +
                                     "」のシートがブックにありません。データはどのシートにもコピーしていません。");
      return false;
    }
    copy.target = &workbook.sheet(name);
    copies.push_back(std::move(copy));
  }
  ScreenUpdatingOff screen(*context.application);
  int64_t copied = 0;
  for (const Copy& copy : copies) {
    // Measured again for each block, so two blocks going to the same sheet are placed one after
    // the other.
    int32_t to = rowAfterData(*copy.target);
    // Each row is copied over the block's header columns to consecutive rows of the target, so
    // gaps between rows on the relation sheet are closed.
    for (int32_t row : copy.rows) relation->copyTo(CellRect{row, 1, 1, copy.columns}, *copy.target, to++, 1);
    copied += static_cast<int64_t>(copy.rows.size());
  }
  screen.restore();
  if (context.resultOutput)
    context.resultOutput->commandDone(std::to_string(copies.size()) + " 枚のテーブルシートに計 " +
                                      std::to_string(copied) + " 行をコピーしました。");
  // Also true when no block had rows and nothing was copied.
  return true;
}

void btnCopyDataToEverySheet_Click(Context& context) {
  Workbook* workbook = context.application->activeWorkbook();
  if (!workbook) return;
  // The error box has already been shown; the refusal is passed on as CommandRefused.
  if (!copyRelationDataToSheets(context, *workbook)) throw CommandRefused{};
}

void btnMake1DataFromOtherSheet_Click(Context& context) {
  Workbook* workbook = context.application->activeWorkbook();
  if (!workbook) return;
  Worksheet& active = workbook->activeSheet();
  const int32_t columns = usedColumnCount(active);
  if (columns > 0) active.setNumberFormat(CellRect{1, 1, usedRowCount(active), columns}, "@");
  constexpr int32_t kNames = table_sheet::kNameRow, kRow = table_sheet::kFirstDataRow;
  int filled = 0;
  for (int32_t i = 1; i <= columns; ++i) {
    const std::string name = comparableName(active.text(kNames, i));
    // A column without a name matches nothing: empty names are no names.
    if (name.empty()) continue;
    for (int32_t s = 1; s <= workbook->sheetCount(); ++s) {
      Worksheet& other = workbook->sheet(s);
      if (!isOrdinarySheetName(other.name())) continue;
      for (int32_t j = 1, n = usedColumnCount(other); j <= n; ++j) {
        // Once the cell in row 8 has text, later same-named columns are skipped. The first
        // non-empty value in sheet order, then column order, wins, and a cell that already had
        // text is not overwritten.
        if (comparableName(other.text(kNames, j)) != name || !comparableName(active.text(kRow, i)).empty()) continue;
        const CellValue value = other.value(kRow, j);
        if (isEmpty(value)) continue;
        active.setValue(kRow, i, value);
        ++filled;
      }
    }
  }
  information(context, "他のシートを参照して、同じ列名のデータを8行目にコピーしました。");
  if (context.resultOutput)
    context.resultOutput->commandDone("シート「" + active.name() + "」の8行目の " + std::to_string(filled) +
                                      " 列に他のシートの同じ列名のデータをコピーしました。");
}

void registerRelatedDataCommands(Connect& connect) {
  // The dialog lives until the next opening, as a modeless window does.
  auto window = std::make_shared<std::unique_ptr<frmCreateDataByRelation>>();
  connect.registerCommand("btnGenerateDataByRalation", [window](Connect& c) {
    if (!c.context().application->activeWorkbook()) return;
    *window = std::make_unique<frmCreateDataByRelation>(c.context());
    c.showOwnedWindow(**window);
    c.context().ui->showDialog(**window);
  });
  connect.registerCommand("btnCopyDataToEverySheet", [](Connect& c) { btnCopyDataToEverySheet_Click(c.context()); });
  connect.registerCommand("btnMake1DataFromOtherSheet",
                          [](Connect& c) { btnMake1DataFromOtherSheet_Click(c.context()); });
}

}  // namespace tabrix
