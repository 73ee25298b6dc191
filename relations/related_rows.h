#pragma once

// The creation run's work on the relation sheet: block row counts, the rule for the first block
// with data, room for the rows to come, and the rows generated along the relation lines.
//
// A block's rows are the product of its sample rows and of the final row counts of the tables it
// refers to, one factor per start table: every combination of referenced rows appears once, so
// a table referring to two tables, or to one table through a key of several columns, gets a row
// for each pair it can refer to and every row satisfies every reference. Referenced tables are
// generated before the tables that refer to them, whatever their order on the sheet.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "relations/data_ralation.h"

namespace tabrix {

class RandomSource;
class Worksheet;

// Counts stop growing past this (more rows than any sheet has), so a product never overflows.
inline constexpr int64_t kMostRelatedRows = 1048576;

// Thrown when the relations turn back on themselves (A → B → A, or longer).
struct RelationCycle {};

class RelatedRows {
 public:
  RelatedRows(Worksheet& sheet, RandomSource& random, std::time_t now);

  size_t blockCount() const { return blocks_.size(); }

  // Rows of the block holding a value in some column with a name; they need not be contiguous.
  int sampleCount(size_t block) const;
  // The first pair of lines that join two blocks both ways, if any.
  std::optional<std::pair<Relation, Relation>> mutualReference() const;
  // Whether some relation line ends at one of the block's header cells.
  bool isReferring(size_t block) const;

  // Moves the block's sample rows to the top of its data rows, in their order.
  void packSamples(size_t block);
  // The rows the block will have; throws RelationCycle.
  int64_t finalCount(size_t block);
  // Inserts rows after the block when its rows would reach the next block (never for the last).
  void makeRoom(size_t block);
  // Generates the block, and first the blocks it refers to; gives its row count.
  int64_t generate(size_t block, bool fill);

 private:
  struct Incoming {
    size_t startBlock;
    std::vector<std::pair<int32_t, int32_t>> columns;  // (start column, end column)
    std::vector<std::string> lines;
  };
  int32_t dataEnd(size_t block) const;
  int32_t columnsOf(size_t block) const;
  const std::vector<Incoming>& incoming(size_t block);
  bool involved(size_t block);

  Worksheet& sheet_;
  RandomSource& random_;
  std::time_t now_;
  std::vector<int32_t> blocks_;
  std::vector<Relation> relations_;
  std::vector<std::string> keyNames_;
  int32_t usedColumns_ = 0;
  std::vector<std::optional<std::vector<Incoming>>> incoming_;
  std::vector<std::optional<int64_t>> counts_;
  std::vector<bool> counting_, generated_, generating_;
};

}  // namespace tabrix
