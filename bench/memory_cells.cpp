// Fills ten million short text cells of the in-memory host (1,000,000 rows x 10 columns, written
// cell by cell as a loader writes them) and prints the time taken and the peak resident memory.
// Usage: bench_memory_cells [rows] [columns]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/peak_memory.h"
#include "platform/memory/memory_application.h"

int main(int argc, char** argv) {
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int32_t columns = argc > 2 ? std::atoi(argv[2]) : 10;
  const long before = tabrix::bench::peakResidentKb();

  tabrix::MemoryApplication app;
  tabrix::Worksheet& sheet = app.addWorkbook().sheet(1);
  sheet.setColumnNumberFormat(1, "@");

  auto start = std::chrono::steady_clock::now();
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= columns; ++c) sheet.setValue(r, c, "name" + std::to_string(r * 10 + c));
  auto filled = std::chrono::steady_clock::now();

  // Read every cell back, so the figure covers a full pass over the data too.
  size_t characters = 0;
  sheet.forEachCell([&](int32_t, int32_t, const tabrix::CellData& data) {
    characters += std::get<std::string>(data.value).size();
  });
  auto read = std::chrono::steady_clock::now();
  // And once more without copying the texts, as a save can read them.
  size_t viewed = 0;
  sheet.forEachCellView([&](int32_t, int32_t, const tabrix::CellView& view) { viewed += view.text.size(); });
  auto readViews = std::chrono::steady_clock::now();

  const long peak = tabrix::bench::peakResidentKb();
  const double fillSeconds = std::chrono::duration<double>(filled - start).count();
  const double readSeconds = std::chrono::duration<double>(read - filled).count();
  const double cells = static_cast<double>(rows) * columns;
  std::printf("cells: %.0f (%zu characters)\n", cells, characters);
  std::printf("fill: %.2f s (%.0f ns a cell)\n", fillSeconds, fillSeconds * 1e9 / cells);
  std::printf("read: %.2f s\n", readSeconds);
  std::printf("read without copies: %.2f s (%zu characters)\n", std::chrono::duration<double>(readViews - read).count(),
              viewed);
  std::printf("peak resident memory: %.1f MiB (%.1f MiB before filling, %.1f bytes a cell)\n", peak / 1024.0,
              before / 1024.0, (peak - before) * 1024.0 / cells);
  // The aim: ten million short texts in less than 400 MiB.
  constexpr long kAimKb = 400L * 1024;
  std::printf("under 400 MiB: %s\n", peak < kAimKb ? "yes" : "no");
  return peak < kAimKb ? 0 : 1;
}
