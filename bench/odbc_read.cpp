// Reads 1,000,000 rows of 10 columns from SQLite through the ODBC record set and prints the
// time beside the sqlite3 shell's "-csv" output of the same query (target: at most twice).
//   bench_odbc_read [rows]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/odbc/odbc_connection.h"

// Passed to posix_spawnp so that the sqlite3 child gets this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Runs sqlite3 -csv on the query with its output thrown away; the seconds it took, or -1.
double timeSqliteShell(const std::string& database, const std::string& query) {
  // The child's stdout is opened on /dev/null, so the CSV is written but not kept; stderr is left
  // as it is.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = "sqlite3";
  std::string csv = "-csv";
  // sqlite3 -csv DATABASE QUERY; the casts only meet posix_spawn's char* argument type, and the
  // strings outlive the call.
  char* argv[] = {program.data(), csv.data(), const_cast<char*>(database.c_str()), const_cast<char*>(query.c_str()),
                  nullptr};
  // Started before the spawn, so the shell's own start-up is counted.
  auto started = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn, for example no sqlite3 on PATH, returns -1, which main reports as "not run".
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with status 0 yields a time; a crash or an SQL error gives -1.
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? seconds(started) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  // A writable array because mkdtemp overwrites the XXXXXX in place.
  char folderName[] = "/tmp/tabrix-bench.XXXXXX";
  if (!mkdtemp(folderName)) return 1;
  const std::string database = std::string(folderName) + "/bench.db";
  const std::string query = "SELECT * FROM t";

  tabrix::OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
  auto conn = factory.create();
  int status = 0;
  try {
    conn->open("DRIVER=SQLite3 ODBC Driver;Database=" + database);
    auto started = Clock::now();
    conn->execute(
        "CREATE TABLE t (id integer, qty integer, price double, rate real, code char(8), name varchar(40), "
        "amount decimal(12,2), day date, stamp timestamp, note text)");
    // The recursive CTE yields one row for each i from 1 to rows; for i = 1234 the row holds qty
    // 234, price 1542.5, code C0001234 and amount 12.34.
    conn->execute(
        "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") SELECT i, i % 1000, i * 1.25, i / 7.0, printf('C%07d', i), '商品名' || i, (i % 100000) / 100.0, "
        "date('2024-01-01', '+' || (i % 365) || ' days'), datetime('2024-01-01', '+' || i || ' seconds'), "
        "'備考 ' || i FROM n");
    std::printf("created %ld rows x 10 columns in %.2f s\n", rows, seconds(started));

    // The timed span covers executing the query and walking every row.
    started = Clock::now();
    auto rs = conn->execute(query);
    long count = 0;
    size_t bytes = 0;
    const int fields = rs->fieldCount();
    for (; !rs->eof(); rs->moveNext()) {
      for (int f = 0; f < fields; ++f) {
        const tabrix::DbValue& v = rs->value(f);
        // A rough volume: string lengths, 8 bytes for any other non-null value, nothing for nulls.
        if (auto* s = std::get_if<std::string>(&v)) bytes += s->size();
        else if (!tabrix::isNull(v)) bytes += 8;
      }
      ++count;
    }
    rs->close();
    const double recordset = seconds(started);
    // Run after the record set is closed, on the same query, so the two figures are compared
    // directly.
    const double shell = timeSqliteShell(database, query);
    std::printf("record set : %ld rows, %zu bytes of values, %.2f s\n", count, bytes, recordset);
    if (shell > 0)
      std::printf("sqlite3 -csv: %.2f s  (record set / shell = %.2f, target <= 2.00)\n", shell, recordset / shell);
    else
      std::printf("sqlite3 -csv: not run (is the sqlite3 shell installed?)\n");
    // A row count different from the one requested makes the exit status 1, though the times are
    // still printed.
    if (count != rows) status = 1;
  } catch (const tabrix::DbFailure& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  // The connection is released before the folder is removed, so the database file is closed before
  // it is deleted.
  conn.reset();
  std::filesystem::remove_all(folderName);
  return status;
}
