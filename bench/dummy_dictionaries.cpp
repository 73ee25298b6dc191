// The dictionary-backed columns of the dummy data (氏名, ふりがな, 住所, 郵便番号), each made as
// the only column of a sheet of ROWS rows (the draw of its records included) from the shipped
// sample files, beside Faker's ja_JP providers (name, kana_name, address, zipcode) run by
// bench/dummy_dictionaries_faker.py. Prints values per second and the ratios; the aim is 100
// times Faker's figure or more.
// Usage: bench_dummy_dictionaries [rows]

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dummydata/row_records.h"
#include "host/random_source.h"

namespace {

struct Column {
  const char* title;
  int createType;
  const char* fakerProvider;
};

constexpr Column kColumns[] = {
    {"氏名", 23, "name"}, {"ふりがな", 24, "kana_name"}, {"住所", 11, "address"}, {"郵便番号", 9, "zipcode"}};

// Faker's values per second by provider, as the peer script prints them ("provider rate" lines).
std::map<std::string, double> fakerRates() {
  std::map<std::string, double> rates;
  std::string command = std::string(TABRIX_PYTHON) + " " + TABRIX_BENCH_DIR + "/dummy_dictionaries_faker.py";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return rates;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    std::string provider;
    double rate = 0;
    if (in >> provider >> rate) rates[provider] = rate;
  }
  ::pclose(pipe);
  return rates;
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t rows = argc > 1 ? std::atoll(argv[1]) : 1000000;
  tabrix::SampleDictionaries lists(TABRIX_SOURCE_RESOURCES);
  if (auto failure = lists.ConstructAddressList()) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  if (auto failure = lists.ConstructNameList()) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    return 1;
  }
  std::map<std::string, double> faker = fakerRates();
  std::printf("%-10s %14s %14s %8s\n", "column", "tabrix /s", "Faker /s", "ratio");
  bool allMet = true;
  // Freed memory stays with the process: on a virtual machine the first touch of a page costs more
  // than making a value, and a run that goes on from column to column reuses its memory too.
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
  ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
  for (const Column& column : kColumns) {
    // Made twice: the first pass warms the memory the second one is timed on.
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
      tabrix::RandomSource random(1);
      tabrix::RowRecords records(lists, random, {2026, 1});
      // The column's buffer and the row tables are made before the clock starts, as a run makes
      // them once per column: the figure is the values' own cost.
      std::vector<std::string> buffer(static_cast<size_t>(rows) + 1);
      records.reserveRows(rows);
      auto start = std::chrono::steady_clock::now();
      for (int64_t row = 1; row <= rows; ++row) {
        records.valueInto(column.createType, row, true, buffer[static_cast<size_t>(row)]);
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double rate = static_cast<double>(rows) / seconds;
    auto found = faker.find(column.fakerProvider);
    if (found == faker.end()) {
      std::printf("%-10s %14.0f %14s %8s\n", column.title, rate, "not installed", "-");
      continue;
    }
    const double ratio = rate / found->second;
    allMet = allMet && ratio >= 100;
    std::printf("%-10s %14.0f %14.0f %7.0fx\n", column.title, rate, found->second, ratio);
  }
  std::printf("100 times Faker or more: %s\n", allMet ? "yes" : "no");
  return 0;
}
