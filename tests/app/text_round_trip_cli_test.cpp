// Texts a driver or a literal could bend — backslashes beside Japanese, a backslash at the end,
// characters outside the BMP, quotes, long texts, NULL beside an empty text — go from the table
// to a sheet and back with replace-data; afterwards the table holds every value byte for byte
// as it was written, read back as hex so no driver conversion takes part in the check.

#include <cctype>
#include <string>
#include <vector>

#include "platform/connection_string.h"
#include "tests/app/server_command_line.h"
#include "tests/support/hex_text.h"

namespace tabrix {
namespace {

constexpr const char* kTable = "awkward_texts";

struct Awkward {
  int id;
  bool null;
  std::string text;
};

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

const std::vector<Awkward>& awkwardTexts() {
  static const std::vector<Awkward> cases = {
      {1, false, "ラベル\\n"},                // a literal backslash and n after Japanese
      {2, false, "末尾\\"},                   // a backslash at the end
      {3, false, "\\\\"},                     // two backslashes
      {4, false, "\\n\\t\\0\\Z\\%\\_"},       // what MySQL's escapes would read
      {5, false, "😀\\😀\\"},                 // four-byte characters beside backslashes
      {6, false, "it's \"quoted\" \\' ''"},   // quotes of both kinds
      {7, false, "ベ"},                        // U+30D9 alone, then after ASCII and before more
      {8, false, "Øx ÙÚÛ ǘ ϙ ۘ ベル"},         // code units whose low byte is 0xD8-0xDB
      {9, false, "行1\r\n行2\t終"},            // real line breaks and a tab
      {10, false, repeated("ベ\\n😀'", 1250)},  // 5,000 characters
      {11, false, ""},
      {12, true, ""},
  };
  return cases;
}

using testing::hexOf;

// Empty when the two hex texts are the same; else where they part, briefly (a 5,000-character
// text would bury the report).
std::string difference(const std::string& actual, const std::string& expected) {
  if (actual == expected) return {};
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  at -= at % 2;
  return "byte " + std::to_string(at / 2) + " of " + std::to_string(expected.size() / 2) + ": got " +
         actual.substr(at, 16) + "… (" + std::to_string(actual.size() / 2) + " bytes), want " + expected.substr(at, 16) +
         "…";
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// How each database takes a text from hex bytes and gives its stored bytes back as hex.
struct Dialect {
  testing::TestDb db;
  const char* dbType;
  const char* longType;
  const char* fromHex;  // printf-style, %s = hex digits
  const char* toHex;    // %s = column name
};

void PrintTo(const Dialect& d, std::ostream* out) { *out << testing::testDbName(d.db); }

std::string format(const char* pattern, const std::string& arg) {
  std::string out = pattern;
  out.replace(out.find("%s"), 2, arg);
  return out;
}

class TextRoundTrip : public ServerCommandLine, public ::testing::WithParamInterface<Dialect> {
 protected:
  void TearDown() override {
    if (admin_) execute(std::string("DROP TABLE IF EXISTS ") + kTable);
  }
};

TEST_P(TextRoundTrip, AwkwardTextsComeBackByteForByte) {
  const Dialect& d = GetParam();
  start(d.db, d.dbType);
  if (IsSkipped()) return;
  execute(std::string("DROP TABLE IF EXISTS ") + kTable);
  // A short column the driver fills in bound buffers, a long one read in pieces; the short one's
  // name is itself awkward (U+30D9 again).
  execute(std::string("CREATE TABLE ") + kTable + " (id INT PRIMARY KEY, ラベル VARCHAR(100), t " + d.longType + ")");
  for (const auto& c : awkwardTexts()) {
    const std::string value = c.null ? "NULL" : format(d.fromHex, hexOf(c.text));
    const std::string shortValue = c.text.size() <= 100 ? value : "NULL";
    execute(std::string("INSERT INTO ") + kTable + " VALUES (" + std::to_string(c.id) + ", " + shortValue + ", " +
            value + ")");
  }
  // The fixture itself: what the table holds before Tabrix touches it.
  ASSERT_EQ(difference(upper(value(format(d.toHex, "t") + " FROM " + kTable + " WHERE id = 1")),
                       hexOf(awkwardTexts()[0].text)),
            "");

  std::vector<std::string> select = {"select-table", "--tables", kTable, "--data"};
  if (d.db == testing::TestDb::MariaDB) {
    select.insert(select.end(), {"--owner", connectionStringValue(connect_, "Database").value_or("")});
  } else if (d.db == testing::TestDb::PostgreSQL) {
    select.insert(select.end(), {"--owner", "public"});
  }
  ASSERT_EQ(run(select), 0) << err_.str();
  ASSERT_EQ(run({"-s", kTable, "get-data"}), 0) << err_.str();
  ASSERT_EQ(run({"-s", kTable, "replace-data"}), 0) << err_.str();

  for (const auto& c : awkwardTexts()) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    const std::string where = std::string(" FROM ") + kTable + " WHERE id = " + std::to_string(c.id);
    EXPECT_EQ(value("SELECT COUNT(*)" + where), "1");
    // A cell cannot tell NULL from an empty text: each database's rule makes an empty cell one
    // of the two, and nothing else may arrive.
    EXPECT_EQ(difference(upper(value(format(d.toHex, "t") + where)), hexOf(c.text)), "");
    if (c.text.size() <= 100) {
      EXPECT_EQ(difference(upper(value(format(d.toHex, "ラベル") + where)), hexOf(c.text)), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Databases, TextRoundTrip,
    ::testing::Values(Dialect{testing::TestDb::MariaDB, "mysql", "LONGTEXT",
                              "CONVERT(X'%s' USING utf8mb4)", "SELECT HEX(%s)"},
                      Dialect{testing::TestDb::PostgreSQL, "postgresql", "text",
                              "convert_from(decode('%s', 'hex'), 'UTF8')", "SELECT encode(convert_to(%s, 'UTF8'), 'hex')"},
                      Dialect{testing::TestDb::SQLite, "sqlite", "TEXT", "CAST(X'%s' AS TEXT)", "SELECT hex(%s)"}),
    [](const ::testing::TestParamInfo<Dialect>& info) { return testing::testDbName(info.param.db); });

}  // namespace
}  // namespace tabrix
