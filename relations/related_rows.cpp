/*
 * Works out and writes the rows of each block of the relation sheet. The lines ending in a block
 * are grouped per start block and cached, as are the final row counts. finalCount and generate
 * recurse into the blocks a block refers to. counting_ and generating_ mark the blocks under way,
 * so a cycle throws RelationCycle instead of recursing without end. The expected call order is
 * packSamples for every block, then finalCount, then makeRoom in block order, then generate, which
 * reads referenced rows from the top of each start block's data rows.
 */
#include "relations/related_rows.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/spreadsheet.h"
#include "relations/auto_value.h"

namespace tabrix {

namespace {

using namespace relation_sheet;

}  // namespace

RelatedRows::RelatedRows(Worksheet& sheet, RandomSource& random, std::time_t now)
    : sheet_(sheet), random_(random), now_(now), blocks_(getTableBlockRows(sheet)) {
  // getTableBlockRows gives a single 0 when there is no block; clearing the list makes
  // blockCount() 0 then.
  if (blocks_.front() == 0) blocks_.clear();
  relations_ = readRelations(sheet_, blocks_);
  keyNames_ = getKeyColumnNames(blocks_, sheet_);
  usedColumns_ = usedColumnCount(sheet_);
  incoming_.resize(blocks_.size());
  counts_.resize(blocks_.size());
  counting_.assign(blocks_.size(), false);
  generated_.assign(blocks_.size(), false);
  generating_.assign(blocks_.size(), false);
}

int32_t RelatedRows::dataEnd(size_t block) const {
  if (block + 1 < blocks_.size()) return blocks_[block + 1] - 1;
  // The last block's end is never above the row before its first data row. Example: a block at 40
  // on a sheet used to row 44 gives 46, an empty range since data starts at 47.
  return std::max(usedRowCount(sheet_), blocks_[block] + kFirstDataOffset - 1);
}

int32_t RelatedRows::columnsOf(size_t block) const { return blockColumnCount(sheet_, blocks_[block]); }

int RelatedRows::sampleCount(size_t block) const {
  const int32_t start = blocks_[block], header = start + kHeaderOffset;
  int count = 0;
  for (int32_t row = start + kFirstDataOffset, end = dataEnd(block); row <= end; ++row) {
    // Columns are scanned up to the sheet's used width, but only columns with a header name count.
    for (int32_t c = 1; c <= usedColumns_; ++c) {
      if (sheet_.text(header, c).empty() || sheet_.text(row, c).empty()) continue;
      ++count;
      break;
    }
  }
  return count;
}

std::optional<std::pair<Relation, Relation>> RelatedRows::mutualReference() const {
  for (const Relation& a : relations_) {
    const int aStart = blockOf(a.start, blocks_), aEnd = blockOf(a.end, blocks_);
    // A line inside one block cannot form a pair.
    if (aStart == aEnd) continue;
    for (const Relation& b : relations_) {
      if (&a == &b) continue;
      if (aStart == blockOf(b.end, blocks_) && aEnd == blockOf(b.start, blocks_)) return std::make_pair(a, b);
    }
  }
  return std::nullopt;
}

bool RelatedRows::isReferring(size_t block) const {
  const int32_t header = blocks_[block] + kHeaderOffset;
  for (const Relation& r : relations_)
    if (r.end.row == header && !sheet_.text(header, r.end.column).empty()) return true;
  return false;
}

const std::vector<RelatedRows::Incoming>& RelatedRows::incoming(size_t block) {
  // The groups hold block indices and column numbers, not rows, so the cache stays valid after
  // makeRoom shifts rows.
  if (incoming_[block]) return *incoming_[block];
  std::vector<Incoming> groups;
  const int32_t header = blocks_[block] + kHeaderOffset;
  // In the order of the block's columns, then of the lines; a line from a column that is no key
  // anywhere, or from the block itself, takes no part.
  for (int32_t e = 1, n = columnsOf(block); e <= n; ++e) {
    for (const Relation& r : relations_) {
      if (r.end.row != header || r.end.column != e) continue;
      const std::string startName = sheet_.text(r.start.row, r.start.column);
      if (startName.empty() || !containsName(startName, keyNames_)) continue;
      const int start = blockOf(r.start, blocks_);
      // -1 is a start above the first block.
      if (start < 0 || static_cast<size_t>(start) == block) continue;
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const Incoming& g) { return g.startBlock == static_cast<size_t>(start); });
      // There is one group per start block, in the order first met. A key of several columns adds
      // one pair per line to the same group, so it stays a single factor of the row count.
      if (group == groups.end()) group = groups.insert(groups.end(), Incoming{static_cast<size_t>(start), {}, {}});
      group->columns.emplace_back(r.start.column, e);
      group->lines.push_back(r.lineName);
    }
  }
  incoming_[block] = std::move(groups);
  return *incoming_[block];
}

bool RelatedRows::involved(size_t block) {
  // A block with no samples that takes part in a relation still gets one row (see finalCount).
  if (!incoming(block).empty()) return true;
  for (size_t other = 0; other < blocks_.size(); ++other)
    for (const Incoming& g : incoming(other))
      if (g.startBlock == block) return true;
  return false;
}

void RelatedRows::packSamples(size_t block) {
  const int32_t start = blocks_[block], header = start + kHeaderOffset, first = start + kFirstDataOffset;
  // At least one column is moved, even when the sheet reports no used columns.
  const int32_t width = std::max(1, usedColumns_);
  int32_t next = first;
  for (int32_t row = first, end = dataEnd(block); row <= end; ++row) {
    bool sample = false;
    for (int32_t c = 1; c <= usedColumns_ && !sample; ++c)
      sample = !sheet_.text(header, c).empty() && !sheet_.text(row, c).empty();
    if (!sample) continue;
    // next never passes row, so a row only moves up onto a row already read. Example: samples at
    // T+7, T+9 and T+12 end at T+7, T+8 and T+9.
    if (row != next) {
      sheet_.copyTo(CellRect{row, 1, 1, width}, sheet_, next, 1);
      // Clearing the source keeps the moved row from counting again as a sample.
      sheet_.clear(CellRect{row, 1, 1, width});
    }
    ++next;
  }
}

int64_t RelatedRows::finalCount(size_t block) {
  if (counts_[block]) return *counts_[block];
  if (counting_[block]) throw RelationCycle{};
  counting_[block] = true;
  const int samples = sampleCount(block);
  int64_t count = samples > 0 ? samples : (involved(block) ? 1 : 0);
  // Example: 2 samples referring to A with 3 rows and B with 2 give 2 × 3 × 2 = 12. Each step is
  // capped at kMostRelatedRows + 1, and both factors stay within that cap, so the product fits in
  // int64_t.
  for (const Incoming& g : incoming(block)) count = std::min(kMostRelatedRows + 1, count * finalCount(g.startBlock));
  counting_[block] = false;
  counts_[block] = count;
  return count;
}

void RelatedRows::makeRoom(size_t block) {
  if (block + 1 >= blocks_.size()) return;
  // Example: a block at 10 with the next at 25 has rows 17 to 24, a room of 8. A need of 12
  // inserts 4 rows at 25, and the next block then starts at 29.
  const int64_t room = blocks_[block + 1] - blocks_[block] - kFirstDataOffset;
  const int64_t need = finalCount(block);
  if (need <= room) return;
  const int32_t more = static_cast<int32_t>(need - room);
  sheet_.insertRows(blocks_[block] + kFirstDataOffset + static_cast<int32_t>(room), more);
  for (size_t later = block + 1; later < blocks_.size(); ++later) blocks_[later] += more;
  // Relations are read again from where the lines are now.
  relations_ = readRelations(sheet_, blocks_);
}

int64_t RelatedRows::generate(size_t block, bool fill) {
  // A second call gives the count without writing again.
  if (generated_[block]) return finalCount(block);
  if (generating_[block]) throw RelationCycle{};
  generating_[block] = true;
  const std::vector<Incoming> groups = incoming(block);
  // Start blocks are written first, so their rows already sit at the top of their data rows when
  // read below.
  for (const Incoming& g : groups) generate(g.startBlock, fill);

  const int32_t start = blocks_[block], first = start + kFirstDataOffset;
  const int32_t columns = columnsOf(block);
  const int samples = sampleCount(block);
  const int64_t rows = finalCount(block);
  int64_t product = 1;
  for (const Incoming& g : groups) product *= finalCount(g.startBlock);
  if (rows == 0 || columns == 0) {
    generating_[block] = false;
    generated_[block] = true;
    return rows;
  }

  std::set<int32_t> referring;
  for (const Incoming& g : groups)
    for (const auto& [s, e] : g.columns) referring.insert(e);
  std::vector<bool> key(static_cast<size_t>(columns));
  for (int32_t c = 1; c <= columns; ++c) key[static_cast<size_t>(c - 1)] = isKeyColumn(sheet_, start, c);

  std::vector<std::vector<std::string>> grid(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
  std::vector<std::pair<size_t, size_t>> ownKeys;  // cells of key columns that need a value of their own
  for (int64_t r = 0; r < rows; ++r) {
    auto& row = grid[static_cast<size_t>(r)];
    // Each sample repeats once for every combination. Example: 2 samples and groups A (3 rows) and
    // B (2 rows) give a product of 6. Row r = 7 is sample 1, combination 1, which takes B's row 1
    // and A's row 0.
    const int64_t sample = r / product, combination = r % product;
    // Without samples the row starts empty, and the row count equals the product.
    if (samples > 0)
      for (int32_t c = 1; c <= columns; ++c) row[static_cast<size_t>(c - 1)] = sheet_.text(first + static_cast<int32_t>(sample), c);
    // The last start table varies fastest.
    int64_t rest = combination;
    for (size_t j = groups.size(); j-- > 0;) {
      const Incoming& g = groups[j];
      const int64_t k = finalCount(g.startBlock);
      const int32_t referenced = blocks_[g.startBlock] + kFirstDataOffset + static_cast<int32_t>(rest % k);
      rest /= k;
      // Referring columns always take the referenced row's values, replacing any sample value.
      for (const auto& [s, e] : g.columns) row[static_cast<size_t>(e - 1)] = sheet_.text(referenced, s);
    }
    // A row that repeats its sample for another referenced row is a row of its own: its key
    // columns other than the referring ones cannot repeat the sample's values.
    if (combination != 0)
      for (int32_t c = 1; c <= columns; ++c) {
        const auto i = static_cast<size_t>(c - 1);
        if (key[i] && !referring.count(c) && !row[i].empty()) {
          row[i].clear();
          ownKeys.emplace_back(static_cast<size_t>(r), i);
        }
      }
  }

  auto columnOf = [&](size_t i) {
    AutoValueColumn column;
    const auto c = static_cast<int32_t>(i + 1);
    column.type = sheet_.text(start + kTypeOffset, c);
    column.length = sheet_.text(start + kLengthOffset, c);
    column.key = key[i];
    for (const auto& row : grid) column.existing.push_back(row[i]);
    return column;
  };
  // Each column is read once; every value made joins the values the next one must differ from.
  std::map<size_t, AutoValueColumn> keyColumns;
  for (const auto& [r, i] : ownKeys) {
    auto [column, added] = keyColumns.try_emplace(i);
    // The column is built from the grid only the first time one of its cells is met.
    if (added) column->second = columnOf(i);
    grid[r][i] = makeAutoValue(column->second, random_, now_);
    column->second.existing[r] = grid[r][i];
  }
  // Without fill only the key values above are made, and other empty cells stay empty.
  if (fill) {
    for (size_t i = 0; i < static_cast<size_t>(columns); ++i) {
      // Built again from the grid, so the key values made above are among the existing ones.
      AutoValueColumn column = columnOf(i);
      for (size_t r = 0; r < grid.size(); ++r) {
        if (!grid[r][i].empty()) continue;
        grid[r][i] = makeAutoValue(column, random_, now_);
        column.existing[r] = grid[r][i];
      }
    }
  }

  ValueBlock values(static_cast<int32_t>(rows), columns);
  for (int64_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      const std::string& text = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (!text.empty()) values.at(static_cast<int32_t>(r), c) = text;
    }
  // The whole block goes to the sheet in one setValues call, from its first data row in column 1;
  // empty texts were never set in the ValueBlock.
  sheet_.setValues(first, 1, values);
  generating_[block] = false;
  generated_[block] = true;
  return rows;
}

}  // namespace tabrix
