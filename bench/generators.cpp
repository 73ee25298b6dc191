// Each value generator filling one column of a worksheet in memory: prints the generator's name,
// the rows and the values per second, one line each, for bench/generators_vs_faker.sh.
//   bench_generators [ROWS] [NAME...]      (1,000,000 rows by default; all generators unless named)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dummydata/cls_data_defination_dict.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/memory/heap_tuning.h"

using namespace tabrix;

namespace {

using Generator = void (ClsDataDefinationDict::*)(const std::string&, const std::string&, const std::string&,
                                                  Worksheet&, int32_t, int32_t, int32_t, bool);

// One timed run: the name used for selection and output, the member to call, and the three texts
// passed as that member's first three arguments, in that order.
struct Job {
  const char* name;
  Generator generator;
  const char* value;
  const char* bits;
  const char* interval;
};

using D = ClsDataDefinationDict;
// A member can appear more than once with different texts (GenerateRandomNumber three times,
// GenerateDate twice); each entry is timed and reported on its own under its name.
const Job kJobs[] = {
    {"serial", &D::GenerateSerialNumber, "1", "8", "1"},
    {"random_number", &D::GenerateRandomNumber, "", "5", ""},
    {"random_decimal", &D::GenerateRandomNumber, "", "3,2", ""},
    {"random_range", &D::GenerateRandomNumber, "1,100000", "", ""},
    {"value_list", &D::GenerateFromList, "承認,却下,完了", "", ""},
    {"string_serial", &D::GenerateStringSerialNumber, "ID", "10", "1"},
    {"alphanumerics", &D::GenerateAlphanumericMixed, "", "10", ""},
    {"fixed", &D::GenerateFixedValue, "固定", "", ""},
    {"fullwidth_serial", &D::GenerateZenkakuStringSerialNumber, "番号", "10", "1"},
    {"kanji", &D::GenerateKanji, "", "<=6", ""},
    {"hiragana", &D::GenerateHiragana, "", "4,4", ""},
    {"katakana", &D::GenerateKatakana, "", "8", ""},
    {"halfwidth_katakana", &D::GenerateKatakanaHankaku, "", "8", ""},
    {"letters", &D::GenerateCharsHankaku, "", "10", ""},
    {"fullwidth_alphanumerics", &D::GenerateAlphanumericMixedZenkaku, "", "10", ""},
    {"fullwidth_digits", &D::GenerateNumberZenkaku, "", "10", ""},
    {"fullwidth_letters", &D::GenerateCharsZenkaku, "", "10", ""},
    {"mixed", &D::GenerateCharsZenkakuHankaku, "", "10", ""},
    {"special", &D::GenerateSpecialChars, "", "10", ""},
    {"date", &D::GenerateDate, "2024/01/01", "", ""},
    {"date_steps", &D::GenerateDate, "2024/01/01", "", "<3日"},
    {"time", &D::GenerateTime, "10:00:00", "", "<90秒"},
    {"timestamp", &D::GenerateTimestamp, "2024/01/01 00:00:00", "", "<3600秒"},
    {"email", &D::GenerateEmail, "", "", ""},
    {"url", &D::GenerateURL, "", "", ""},
    {"mobile", &D::GenerateMobile, "", "", ""},
    {"telephone", &D::GenerateTelephone, "", "", ""},
    {"sex", &D::GenerateSex, "", "", ""},
    {"age", &D::GenerateAge, "", "", ""},
    {"blood", &D::GenerateBlood, "", "", ""},
    {"marital", &D::GenerateMarrige, "", "", ""},
    {"height", &D::GenerateHeight, "", "", ""},
    {"weight", &D::GenerateWeight, "", "", ""},
    {"ipv4", &D::GenerateIPAddress, "", "", ""},
};

}  // namespace

int main(int argc, char** argv) {
  tabrix::tuneHeapForLargeSheets();
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  // The first argument is always the row count, so generators can be named only after it; std::min
  // keeps the start of the range inside argv, and with argc 1 the range is empty, which selects
  // every job.
  const std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);
  MemoryApplication app(std::string("16.0"));
  Context context;  // no user: nothing asks about ESC
  // A fixed seed, so every run starts the generators from the same random state.
  context.random.seed(1);
  ClsDataDefinationDict dict(context);
  // Runs once, before the loop, so its cost falls outside every timed span.
  dict.Contruct();
  for (const Job& job : kJobs) {
    // Names that match no job are ignored without a message.
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), job.name) == wanted.end()) continue;
    // A fresh workbook per job, so each generator writes into an empty sheet; it is closed again
    // before the next job.
    Workbook& book = app.addWorkbook();
    Worksheet& sheet = book.sheet(1);
    // The clock covers the generator call alone, not the making or the closing of the workbook.
    const auto start = std::chrono::steady_clock::now();
    (dict.*job.generator)(job.value, job.bits, job.interval, sheet, 1, rows, 1, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One line per job, "name rows rate": for example, 1,000,000 rows in 0.25 s prints 4000000.
    std::printf("%s %d %.0f\n", job.name, rows, rows / seconds);
    // Flushed per job so a reader of the pipe gets each line as soon as it is made, even while a
    // later job is still running.
    std::fflush(stdout);
    book.close();
  }
  return 0;
}
