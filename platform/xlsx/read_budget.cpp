/*
 * Counts what opening a workbook costs against the limits in OpenOptions. Each add method adds to
 * its counter and then checks the limit, throwing XlsxError through exceeded with a message that
 * names the limit.
 */
#include "platform/xlsx/read_budget.h"

#include "platform/xlsx/xlsx_error.h"

namespace tabrix::xlsx {

namespace {

std::string bytesText(uint64_t bytes) {
  // Prints a whole number of MiB or KiB where one fits: 2097152 gives "2 MiB", while 1536 is not a
  // whole KiB and is printed as a plain byte count.
  if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1ull << 10) && bytes % (1ull << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " バイト";
}

}  // namespace

void ReadBudget::exceeded(const std::string& what, const std::string& limit) {
  throw XlsxError(what + "が上限の " + limit + " を超えています（壊れたファイルか、扱える大きさを超えたブックです）");
}

void ReadBudget::addText(uint64_t bytes) {
  text_ += bytes;
  if (text_ > options_.maxTextBytes) exceeded("セルの文字列・数式・メモの合計", bytesText(options_.maxTextBytes));
}

void ReadBudget::useSharedString(size_t index, uint64_t bytes) {
  // The first use of an item is already counted with the table. A repeat use, or an index outside
  // the table, is charged in full.
  if (index < sharedUsed_.size() && !sharedUsed_[index]) {
    sharedUsed_[index] = true;
    return;
  }
  addText(bytes);
}

void ReadBudget::addCell() {
  if (++cells_ > options_.maxCells) exceeded("セルの数", std::to_string(options_.maxCells) + " 個");
}

void ReadBudget::addSheets(uint64_t count) {
  if (count > options_.maxSheets) exceeded("シートの数（" + std::to_string(count) + "）", std::to_string(options_.maxSheets));
}

void ReadBudget::checkKeptXml(uint64_t pending) const {
  // The pending bytes are tested without being added, so a recording can be stopped before it
  // grows past the limit.
  if (keptXml_ + pending > options_.maxKeptXmlBytes) {
    exceeded("そのまま保存し直す XML（条件付き書式・入力規則・拡張情報など）の合計", bytesText(options_.maxKeptXmlBytes));
  }
}

void ReadBudget::addCarried(uint64_t bytes) {
  carried_ += bytes;
  if (carried_ > options_.maxCarriedBytes) {
    exceeded("そのまま保存し直す部品（画像・グラフ・テーブルなど）の合計", bytesText(options_.maxCarriedBytes));
  }
}

void ReadBudget::addKeptXml(uint64_t bytes) {
  // Checks before adding, so keptXml_ never holds a total past the limit.
  checkKeptXml(bytes);
  keptXml_ += bytes;
}

}  // namespace tabrix::xlsx
