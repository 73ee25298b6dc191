#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/cell_types.h"
#include "platform/spreadsheet.h"

namespace tabrix {

// The host takes a leading apostrophe for the mark of typed text and drops it: a text that begins
// with one (a drawn symbol, or a kept value read back) gets a second so that the cell holds the
// text itself.
void keepLeadingApostrophes(ValueBlock& block);

// What a chunked column fill asks of its caller. Every call is made on the calling thread.
struct ColumnChunkCalls {
  // The ESC check while the column is filled: true ends the fill. Empty: not asked.
  std::function<bool()> stopWhileFilling;
  // The single check after the last row is made, before the fill counts as done.
  std::function<bool()> stopAtEnd;
  // After each chunk is in the sheet: the rows written so far.
  std::function<void(int32_t)> rowsWritten;
};

// Fills rows rowStart..rowEnd of `column` chunk by chunk on two threads: a worker runs
// `generate(block, firstIndex)` over one chunk (its rows are firstIndex.. counted from rowStart,
// the block holds their current values) while the calling thread writes the chunk before it into
// the sheet and reads the one after. Chunks are made one after another in row order on the one
// worker, so a generator draws its random values in the same order as on one thread. The sheet and
// the user interface are touched by the calling thread only, and the calls are made between two
// chunks while the worker makes nothing; the worker touches the chunk and whatever `generate`
// itself holds.
//
// Gives true when the column is written, false when a stop check said stop: the column then holds
// what it held before the fill, as it does when `generate` or the sheet fails, whose exception is
// rethrown. The worker has ended before this returns or throws. nullopt, with nothing read or
// written, when no second thread can be started: the caller then fills the column on its own.
std::optional<bool> fillColumnInChunks(Worksheet& sheet, int32_t rowStart, int32_t rowEnd, int32_t column,
                                       int32_t chunkRows, const std::function<void(ValueBlock&, int32_t)>& generate,
                                       const ColumnChunkCalls& calls);

}  // namespace tabrix
