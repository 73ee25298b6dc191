/*
 * Exercises the connection-string helpers. They parse a string into ordered key and value pairs,
 * mask password values, and set, rename, remove and look up keys by a name matched without regard
 * to case.
 */
#include "platform/connection_string.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

TEST(ConnectionString, ParsesBracesQuotesAndBlanks) {
  // Blanks around keys and values are trimmed. Braces keep semicolons, with }} standing for one
  // brace, and single quotes keep them too. The empty pair between two semicolons and the trailing
  // key with no equals sign are both left out, so five attributes remain.
  auto attrs = parseConnectionString(" Driver={SQL Server};Server = db1 ;Pwd={a;b}}c};x='q;r';;Empty=;Orphan");
  ASSERT_EQ(attrs.size(), 5u);
  EXPECT_EQ(attrs[0].key, "Driver");
  EXPECT_EQ(attrs[0].value, "SQL Server");
  EXPECT_EQ(attrs[1].key, "Server");
  EXPECT_EQ(attrs[1].value, "db1");
  EXPECT_EQ(attrs[2].value, "a;b}c");
  EXPECT_EQ(attrs[3].value, "q;r");
  EXPECT_EQ(attrs[4].key, "Empty");
  EXPECT_EQ(attrs[4].value, "");
}

// Pwd and Password are masked in any letter case, braced values included. An empty password stays
// empty, and a string with no password key passes through unchanged.
TEST(ConnectionString, MasksEveryPasswordKeyInAnyCase) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"Driver={PostgreSQL};Server=h;Uid=u;Pwd=secret;", "Driver={PostgreSQL};Server=h;Uid=u;Pwd=****;"},
      {"Provider=OraOLEDB.Oracle;Data Source=x;User Id=u;Password=p@ss;", "Provider=OraOLEDB.Oracle;Data Source=x;User Id=u;Password=****;"},
      {"DRIVER=X;PWD={se;cr}}et};PASSWORD=two", "DRIVER=X;PWD=****;PASSWORD=****"},
      {"location=db;User ID=u;password=pw;timeout=1000", "location=db;User ID=u;password=****;timeout=1000"},
      {"Driver=X;Pwd=;Uid=u", "Driver=X;Pwd=;Uid=u"},
      {"DRIVER=SQLite3 ODBC Driver;Database=/tmp/a.db", "DRIVER=SQLite3 ODBC Driver;Database=/tmp/a.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(maskConnectionPasswords(c.input), c.expected);
  }
}

TEST(ConnectionString, SetsRenamesAndRemovesKeys) {
  // Setting an existing key keeps its spelling and replaces its braced value. A new key is
  // appended with a trailing semicolon, and a value holding a semicolon gets braces.
  EXPECT_EQ(setConnectionStringValue("Driver={SQL Server};Server=h", "driver", "FreeTDS"), "Driver=FreeTDS;Server=h");
  EXPECT_EQ(setConnectionStringValue("Server=h", "Driver", "My; Driver"), "Server=h;Driver={My; Driver};");
  EXPECT_EQ(renameConnectionStringKey("Srvr=h;Uid=u;srvr=k", "Srvr", "Server"), "Server=h;Uid=u;Server=k");
  EXPECT_EQ(removeConnectionStringKey("Provider=MSDASQL;DSN=x;User ID=u", "provider"), "DSN=x;User ID=u");
  EXPECT_EQ(connectionStringValue("a=1;B=2", "b").value_or("-"), "2");
  EXPECT_FALSE(connectionStringValue("a=1", "c").has_value());
}

}  // namespace
}  // namespace tabrix
