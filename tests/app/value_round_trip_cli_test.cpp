// Columns loaded into a sheet and written back from it on the command line: every value, NULL
// included, reaches the table again exactly as it was. Bits, booleans and times are the values a
// driver hands over in forms of its own (a flag, bytes, a time structure).

#include <string>

#include "platform/connection_string.h"
#include "platform/text_encoding.h"
#include "tests/app/server_command_line.h"

namespace tabrix {
namespace {

class ValueRoundTrip : public ServerCommandLine {
 protected:
  // A table of each test's own, as the tests of one server run side by side; short enough to
  // name its sheet.
  const std::string table_ =
      "cc7_" + toLowerAscii(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 24));

  void TearDown() override {
    if (admin_) execute(std::string("DROP TABLE IF EXISTS ") + table_);
  }

  // Loads the table into its own sheet, loads it again with get-data, and replaces the table's
  // rows with the sheet's; the table's rows as `snapshot` shows them must be the same afterwards.
  void roundTrip(const std::string& schema, const std::string& snapshot) {
    const std::string before = value(snapshot);
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(run({"select-table", "--owner", schema, "--tables", table_, "--data"}), 0) << err_.str();
    ASSERT_EQ(run({"-s", table_, "get-data"}), 0) << err_.str();
    ASSERT_EQ(run({"-s", table_, "replace-data"}), 0) << err_.str();
    EXPECT_EQ(value(snapshot), before);
  }
};

TEST_F(ValueRoundTrip, MariaDbBitAndBooleanColumnsRoundTrip) {
  start(testing::TestDb::MariaDB, "mysql");
  if (IsSkipped()) return;
  execute(std::string("DROP TABLE IF EXISTS ") + table_);
  execute(std::string("CREATE TABLE ") + table_ +
          " (id INT PRIMARY KEY, b1 BIT(1), b8 BIT(8), b64 BIT(64), bo BOOLEAN, t1 TINYINT(1))");
  execute(std::string("INSERT INTO ") + table_ +
          " VALUES (1, b'1', b'10100101', b'1111111111111111111111111111111111111111111111111111111111111111', TRUE, 5),"
          " (2, b'0', b'00000000', b'0', FALSE, -1), (3, NULL, NULL, NULL, NULL, NULL)");
  roundTrip(connectionStringValue(connect_, "Database").value_or(""),
            std::string("SELECT GROUP_CONCAT(CONCAT_WS(':', id, IFNULL(b1+0,'N'), IFNULL(b8+0,'N'), IFNULL(b64+0,'N'),"
                        " IFNULL(bo,'N'), IFNULL(t1,'N')) ORDER BY id SEPARATOR ' ') FROM ") +
                table_);
  EXPECT_EQ(value(std::string("SELECT CONCAT_WS(':', b1+0, b8+0, b64+0) FROM ") + table_ + " WHERE id = 1"),
            "1:165:18446744073709551615");
}

// MySQL's TIME holds fractions, negative times and hours past 23.
TEST_F(ValueRoundTrip, MariaDbTimeColumnsRoundTrip) {
  start(testing::TestDb::MariaDB, "mysql");
  if (IsSkipped()) return;
  execute(std::string("DROP TABLE IF EXISTS ") + table_);
  execute(std::string("CREATE TABLE ") + table_ + " (id INT PRIMARY KEY, t3 TIME(3), t0 TIME)");
  execute(std::string("INSERT INTO ") + table_ +
          " VALUES (1, '12:34:56.789', '30:00:00'), (2, '-838:59:59.123', '-01:00:00'), (3, NULL, '00:00:00')");
  roundTrip(connectionStringValue(connect_, "Database").value_or(""),
            std::string("SELECT GROUP_CONCAT(CONCAT_WS('/', id, IFNULL(t3,'N'), IFNULL(t0,'N')) ORDER BY id SEPARATOR ' ') "
                        "FROM ") +
                table_);
  EXPECT_EQ(value(std::string("SELECT CONCAT_WS('/', t3, t0) FROM ") + table_ + " WHERE id = 2"),
            "-838:59:59.123/-01:00:00");
}

TEST_F(ValueRoundTrip, PostgreSqlBooleanBitAndTimeColumnsRoundTrip) {
  start(testing::TestDb::PostgreSQL, "postgresql");
  if (IsSkipped()) return;
  execute(std::string("DROP TABLE IF EXISTS ") + table_);
  execute(std::string("CREATE TABLE ") + table_ + " (id int PRIMARY KEY, f boolean, g bit(3), t time(3))");
  execute(std::string("INSERT INTO ") + table_ +
          " VALUES (1, true, B'101', '12:34:56.789'), (2, false, B'000', '24:00:00'), (3, NULL, NULL, NULL)");
  roundTrip("public", std::string("SELECT string_agg(concat_ws(':', id, coalesce(f::text, 'N'), coalesce(g::text, 'N'),"
                                  " coalesce(t::text, 'N')),"
                                  " ' ' ORDER BY id) FROM ") +
                          table_);
  EXPECT_EQ(value(std::string("SELECT concat_ws('/', f, g, t) FROM ") + table_ + " WHERE id = 1"), "t/101/12:34:56.789");
}

}  // namespace
}  // namespace tabrix
