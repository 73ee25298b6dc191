// Writes and reads a sheet of 1,000,000 rows x 10 text columns as .xlsx and prints the time and
// peak memory of each job beside the same job done by libxlsxwriter (C, constant-memory mode,
// where installed) and, through bench/xlsx_bench_peers.py, by python3-xlsxwriter (constant
// memory) and openpyxl (write-only and read-only). Each job runs in a process of its own, so
// its peak memory is its own. Last, opening the saved file into the in-memory host is timed as a
// whole process (this program run as `bench_xlsx open FILE`) beside openpyxl read-only reading
// every value of the same file in a whole python3 process, with the ratio of the two.
// Usage: bench_xlsx [rows] [folder]
//        bench_xlsx open FILE      (opens FILE into the in-memory host and nothing else)
//        bench_xlsx compare-open FILE ROWS   (the last part alone, on a file of ROWS x 10 cells)
//        bench_xlsx save [rows] [folder]     (the save alone, in segments and in one pass)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xlsx_reader.h"

#if __has_include(<xlsxwriter.h>) && !defined(TABRIX_NO_LIBXLSXWRITER)
#include <xlsxwriter.h>
#define TABRIX_HAVE_LIBXLSXWRITER 1
#endif

namespace {

constexpr int kColumns = 10;

std::string cellText(int32_t row, int32_t column) {
  return "row" + std::to_string(row) + "col" + std::to_string(column);
}

// Runs a job in a child process; prints its time (as the job measures it) and the child's peak memory.
void measure(const char* name, const std::function<double()>& job) {
  std::fflush(stdout);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    double seconds = job();
    (void)!::write(pipeFds[1], &seconds, sizeof seconds);
    std::_Exit(0);
  }
  ::close(pipeFds[1]);
  double seconds = -1;
  (void)!::read(pipeFds[0], &seconds, sizeof seconds);
  ::close(pipeFds[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  if (seconds < 0) {
    std::printf("%-44s failed\n", name);
    return;
  }
  std::printf("%-44s %8.2f s %8.0f MiB\n", name, seconds, usage.ru_maxrss / 1024.0);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ProcessFigures {
  double seconds = -1;
  double peakMiB = 0;
};

// Runs a program as a process of its own: its wall time, start-up included, and its peak memory.
ProcessFigures runProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  double seconds = since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return {seconds, usage.ru_maxrss / 1024.0};
}

void printProcess(const char* name, const ProcessFigures& figures) {
  if (figures.seconds < 0) std::printf("%-44s failed\n", name);
  else std::printf("%-44s %8.2f s %8.0f MiB\n", name, figures.seconds, figures.peakMiB);
}

// The best of a few runs: the machine's other work only ever makes a run slower.
ProcessFigures bestOf(int runs, const std::vector<std::string>& arguments) {
  ProcessFigures best;
  for (int i = 0; i < runs; ++i) {
    ProcessFigures one = runProcess(arguments);
    if (one.seconds < 0) return one;
    if (best.seconds < 0 || one.seconds < best.seconds) best = one;
  }
  return best;
}

int openOnly(const std::string& path) {
  tabrix::MemoryApplication app;
  tabrix::xlsx::OpenResult result = tabrix::xlsx::openWorkbook(app, path);
  if (!result.ok()) {
    std::fprintf(stderr, "%s\n", result.error->what());
    return 1;
  }
  return 0;
}

// Opening the file into the in-memory host beside openpyxl read-only reading every value of it.
bool compareOpen(const std::string& file, int32_t rows) {
  std::printf("\nopen %s, each a whole process (start-up included):\n", file.c_str());
  ProcessFigures tabrixOpen = bestOf(3, {"/proc/self/exe", "open", file});
  printProcess("Tabrix: open into the in-memory host (best of 3)", tabrixOpen);
  const std::string peersScript = std::string(TABRIX_BENCH_DIR) + "/xlsx_bench_peers.py";
  ProcessFigures openpyxlRead = runProcess({TABRIX_PYTHON, peersScript, "read-only", file, std::to_string(rows)});
  printProcess("openpyxl, read-only: iterate every value", openpyxlRead);
  if (tabrixOpen.seconds > 0 && openpyxlRead.seconds > 0)
    std::printf("%-44s %8.3f\n", "time ratio Tabrix / openpyxl", tabrixOpen.seconds / openpyxlRead.seconds);
  return tabrixOpen.seconds > 0;
}

class CountingSink : public tabrix::xlsx::CellSink {
 public:
  size_t cells = 0, characters = 0;
  void sheet(const std::string&) override {}
  void cell(int32_t, int32_t, const tabrix::CellData& data) override {
    ++cells;
    if (auto* text = std::get_if<std::string>(&data.value)) characters += text->size();
  }
};

double processorSeconds() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The save alone, of a sheet of `rows` x 10 text cells filled beforehand: written a segment of rows
// a thread as a large sheet is, and in one pass (the writer beside the compressor) as a small one
// is. Each save runs in a process of its own, three times; the best wall time is printed with the
// processor time of that run (all threads) and the process's peak memory.
bool compareSaves(int32_t rows, const std::string& folder) {
  std::printf("save of %d rows x %d text columns (%.0f cells), best of 3:\n", rows, kColumns,
              static_cast<double>(rows) * kColumns);
  std::printf("%-44s %10s %12s %12s\n", "job", "wall", "processor", "peak memory");
  struct Way {
    const char* name;
    size_t segmentBytes;
  };
  bool ok = true;
  for (const Way way : {Way{"Tabrix: save in segments side by side", tabrix::xlsx::SaveOptions{}.segmentBytes},
                        Way{"Tabrix: save in one pass", SIZE_MAX}}) {
    double bestWall = -1, bestProcessor = 0, peak = 0;
    for (int run = 0; run < 3; ++run) {
      std::fflush(stdout);
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) return false;
      pid_t child = ::fork();
      if (child == 0) {
        ::close(pipeFds[0]);
        tabrix::MemoryApplication app;
        tabrix::Workbook& book = app.addWorkbook();
        tabrix::Worksheet& sheet = book.sheet(1);
        for (int32_t r = 1; r <= rows; ++r)
          for (int32_t c = 1; c <= kColumns; ++c) sheet.setValue(r, c, cellText(r, c));
        tabrix::xlsx::SaveOptions options;
        options.segmentBytes = way.segmentBytes;
        const double processorBefore = processorSeconds();
        auto start = std::chrono::steady_clock::now();
        const bool saved = tabrix::xlsx::saveWorkbook(book, folder + "/bench_save.xlsx", options).saved;
        double figures[2] = {saved ? since(start) : -1.0, processorSeconds() - processorBefore};
        (void)!::write(pipeFds[1], figures, sizeof figures);
        std::_Exit(0);
      }
      ::close(pipeFds[1]);
      double figures[2] = {-1, 0};
      (void)!::read(pipeFds[0], figures, sizeof figures);
      ::close(pipeFds[0]);
      int status = 0;
      struct rusage usage {};
      ::wait4(child, &status, 0, &usage);
      if (figures[0] < 0) {
        ok = false;
        break;
      }
      if (bestWall < 0 || figures[0] < bestWall) {
        bestWall = figures[0];
        bestProcessor = figures[1];
      }
      peak = std::max(peak, usage.ru_maxrss / 1024.0);
    }
    if (bestWall < 0) std::printf("%-44s failed\n", way.name);
    else std::printf("%-44s %8.2f s %10.2f s %8.0f MiB\n", way.name, bestWall, bestProcessor, peak);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "open") return openOnly(argv[2]);
  if (argc >= 2 && std::string(argv[1]) == "save")
    return compareSaves(argc > 2 ? std::atoi(argv[2]) : 1000000, argc > 3 ? argv[3] : "/tmp") ? 0 : 1;
  if (argc == 4 && std::string(argv[1]) == "compare-open") return compareOpen(argv[2], std::atoi(argv[3])) ? 0 : 1;
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string tabrixFile = folder + "/bench_tabrix.xlsx";
  std::printf("%d rows x %d text columns (%.0f cells)\n", rows, kColumns, static_cast<double>(rows) * kColumns);
  std::printf("%-44s %10s %12s\n", "job", "time", "peak memory");

  measure("Tabrix: fill the in-memory sheet (no file)", [&] {
    auto start = std::chrono::steady_clock::now();
    tabrix::MemoryApplication app;
    tabrix::Worksheet& sheet = app.addWorkbook().sheet(1);
    for (int32_t r = 1; r <= rows; ++r)
      for (int32_t c = 1; c <= kColumns; ++c) sheet.setValue(r, c, cellText(r, c));
    return since(start);
  });
  measure("Tabrix: save (time of the save alone)", [&] {
    tabrix::MemoryApplication app;
    tabrix::Workbook& book = app.addWorkbook();
    tabrix::Worksheet& sheet = book.sheet(1);
    for (int32_t r = 1; r <= rows; ++r)
      for (int32_t c = 1; c <= kColumns; ++c) sheet.setValue(r, c, cellText(r, c));
    auto start = std::chrono::steady_clock::now();
    tabrix::xlsx::SaveReport report = tabrix::xlsx::saveWorkbook(book, tabrixFile);
    return report.saved ? since(start) : -1.0;
  });
  measure("Tabrix: read every cell (no model)", [&] {
    auto start = std::chrono::steady_clock::now();
    CountingSink sink;
    tabrix::xlsx::readWorkbookCells(tabrixFile, sink);
    return sink.cells == static_cast<size_t>(rows) * kColumns ? since(start) : -1.0;
  });
  measure("Tabrix: open into the in-memory host", [&] {
    auto start = std::chrono::steady_clock::now();
    tabrix::MemoryApplication app;
    tabrix::xlsx::OpenResult result = tabrix::xlsx::openWorkbook(app, tabrixFile);
    return result.ok() ? since(start) : -1.0;
  });
#ifdef TABRIX_HAVE_LIBXLSXWRITER
  measure("libxlsxwriter (C), constant memory: write", [&] {
    auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    std::string path = folder + "/bench_libxlsxwriter.xlsx";
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    for (int32_t r = 0; r < rows; ++r)
      for (int c = 0; c < kColumns; ++c) worksheet_write_string(worksheet, r, static_cast<lxw_col_t>(c), cellText(r + 1, c + 1).c_str(), nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR ? since(start) : -1.0;
  });
#else
  std::printf("%-44s not installed (libxlsxwriter-dev)\n", "libxlsxwriter (C)");
#endif
  std::fflush(stdout);
  const std::string peersScript = std::string(TABRIX_BENCH_DIR) + "/xlsx_bench_peers.py";
  std::string peers = std::string(TABRIX_PYTHON) + " " + peersScript + " " + std::to_string(rows) + " " + folder +
                      " " + tabrixFile;
  const bool peersRan = std::system(peers.c_str()) == 0;

  return compareOpen(tabrixFile, rows) && peersRan ? 0 : 1;
}
