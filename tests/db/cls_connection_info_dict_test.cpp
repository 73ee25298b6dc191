/*
 * Checks the catalogue of connection methods that ClsConnectionInfoDict holds once Contruct() has
 * run: its order and keys, the texts, labels, enabled inputs and defaults of sample records, and
 * lookups by type and by type plus method. It also checks how buildConnectionString fills a
 * record's template from ConnectionInputs. SetUp builds the catalogue before each test, and one
 * test ties every entry to the shipped connection help page.
 */
#include "db/cls_connection_info_dict.h"

#include <gtest/gtest.h>

#include "platform/host_error.h"
#include "platform/text_file.h"

namespace tabrix {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Contruct must run before any lookup; the name is used as the class spells it.
  void SetUp() override { dict_.Contruct(); }
  ClsConnectionInfoDict dict_;
};

TEST_F(CatalogueTest, HoldsTheMethodsInDictionaryOrder) {
  const auto& list = dict_.ConnectionInfoList();
  // 48 = 11 + 4 + 6 + 2 + 16 + 8 + 1, the method counts of the blocks below.
  ASSERT_EQ(list.size(), 48u);
  // Types in the order they were added, each method numbered from 0 without gaps.
  const std::vector<std::pair<int, int>> blocks{{0, 11}, {1, 4}, {2, 6}, {4, 2}, {5, 16}, {3, 8}, {6, 1}};
  size_t i = 0;
  // i runs across all blocks, so list[i] walks the whole catalogue once in order.
  for (auto [type, count] : blocks)
    for (int m = 0; m < count; ++m, ++i) {
      SCOPED_TRACE(list[i].first);
      EXPECT_EQ(list[i].first, std::to_string(type) + "-" + std::to_string(m));
      EXPECT_EQ(list[i].second.DatabaseType(), type);
      EXPECT_EQ(list[i].second.ProviderType(), m);
      // Every catalogue record is built-in with empty credentials and an empty custom string; only
      // the templates and defaults differ.
      EXPECT_FALSE(list[i].second.IsSelfDefination());
      EXPECT_EQ(list[i].second.User(), "");
      EXPECT_EQ(list[i].second.Password(), "");
      EXPECT_EQ(list[i].second.DatabaseString(), "");
      EXPECT_EQ(list[i].second.SelfDefConnString(), "");
    }
}

TEST_F(CatalogueTest, RecordsCarryTheirTextsLabelsInputsAndDefaults) {
  struct Case {
    int type, method;
    const char* typeDesc;
    const char* methodDesc;
    const char* providerText;
    const char* providerLabel;
    const char* dataSourceLabel;
    const char* inputs;  // S server, P port, U user, W password, D data source
    const char* server;
    const char* port;
  };
  // For example, 0/0 with "UWD" enables user, password and data source but not server or port, and
  // has no default server or port.
  const Case cases[] = {
      {0, 0, "Oracle", "Oracle Provider for OLE DB Standard Security", "OraOLEDB.Oracle", "プロバイダ", "Data Source", "UWD", "", ""},
      {0, 2, "Oracle", "Oracle Provider for OLE DB Oracle XE", "OraOLEDB.Oracle", "プロバイダ", "", "SPUW", "localhost", "1521"},
      {0, 7, "Oracle", "Oracle in XEClient", "Oracle in XE", "ドライバ", "", "SPUW", "localhost", "1521"},
      {0, 9, "Oracle", "Microsoft ODBC Driver for Oracle", "Microsoft ODBC for Oracle", "ドライバ", "", "SUW", "", ""},
      {1, 0, "IBM DB2", "IBM OLE DB Provider for DB2(TCPIP)", "IBMDADB2", "ドライバ", "SID", "SPUWD", "localhost", "50000"},
      {2, 5, "MySQL", "MySQL OLEDB", "MySQLProv", "プロバイダ", "Data Source", "UWD", "localhost", "3306"},
      {4, 1, "PostgreSQL", "PostgreSQL OLE DB Provider", "PostgreSQL OLE DB Provider", "プロバイダ", "Data Source", "SUWD", "", ""},
      {5, 12, "Sql Server", "SQL Native Client 9.0 ODBC Driver (2005)", "SQL Native Client", "ドライバ", "Database", "SUWD", "", ""},
      {5, 15, "Sql Server", "Microsoft SQL Server ODBC DriverTrusted (2000)", "SQL Server", "ドライバ", "Database", "SD", "", ""},
      {3, 3, "Sybase", "Sybase ASE OLE DB Provider (ASE) 12.5", "Sybase.ASEOLEDBProvider.2", "プロバイダ", "Initial Catalog", "SPUWD", "localhost", "5000"},
      {3, 7, "Sybase", "Adaptive Server Enterprise ODBC driver 15", "Adaptive Server Enterprise", "ドライバ", "Database", "PUWD", "localhost", "5000"},
      {6, 0, "SQLite", "SQLite3 ODBC Driver", "SQLite3 ODBC Driver", "ドライバ", "Database", "D", "", ""},
  };
  for (const Case& c : cases) {
    const ClsConnectionInfo& info = dict_.GetConnectionInfoByProvider(static_cast<int16_t>(c.type), static_cast<int16_t>(c.method));
    SCOPED_TRACE(c.methodDesc);
    EXPECT_EQ(info.DatabaseTypeDesc(), c.typeDesc);
    EXPECT_EQ(info.ProviderTypeDesc(), c.methodDesc);
    EXPECT_EQ(info.ProviderText(), c.providerText);
    EXPECT_EQ(info.ProviderLabel(), c.providerLabel);
    EXPECT_EQ(info.DatabaseStringLabel(), c.dataSourceLabel);
    // Each flag is checked both ways: a letter present means enabled, and a letter absent means
    // disabled.
    std::string inputs = c.inputs;
    EXPECT_EQ(info.IsServerEnable(), inputs.find('S') != std::string::npos);
    EXPECT_EQ(info.IsPortEnable(), inputs.find('P') != std::string::npos);
    EXPECT_EQ(info.IsUserEnable(), inputs.find('U') != std::string::npos);
    EXPECT_EQ(info.IsPasswordEnable(), inputs.find('W') != std::string::npos);
    EXPECT_EQ(info.IsDatabaseStringEnable(), inputs.find('D') != std::string::npos);
    EXPECT_EQ(info.Server(), c.server);
    EXPECT_EQ(info.Port(), c.port);
  }
}

TEST_F(CatalogueTest, ListsTheMethodsOfOneTypeFollowedByAnEmptySlot) {
  std::vector<const ClsConnectionInfo*> infos;
  // The result holds the type's records in method order, then one trailing null slot, so SQLite's
  // single method gives size 2.
  dict_.GetConnectionInfoByDbType(6, infos);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0]->ProviderTypeDesc(), "SQLite3 ODBC Driver");
  EXPECT_EQ(infos[1], nullptr);

  // The vector is reused. Its size of 17 (16 methods + null) shows that each call replaces the
  // contents rather than appending.
  dict_.GetConnectionInfoByDbType(5, infos);
  ASSERT_EQ(infos.size(), 17u);
  for (int16_t m = 0; m < 16; ++m) EXPECT_EQ(infos[static_cast<size_t>(m)]->ProviderType(), m);
  EXPECT_EQ(infos[16], nullptr);

  // Type 3 has 8 methods, so 9 slots.
  dict_.GetConnectionInfoByDbType(3, infos);
  ASSERT_EQ(infos.size(), 9u);
  EXPECT_EQ(infos[0]->ProviderTypeDesc(), "Microsoft ODBC Driver");

  // A type with no methods gives only the null slot.
  dict_.GetConnectionInfoByDbType(9, infos);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], nullptr);
}

TEST_F(CatalogueTest, AMissingMethodIsAFailure) {
  // Type 6 has only method 0, and type 7 does not exist; both lookups throw HostError instead of
  // returning.
  EXPECT_THROW(dict_.GetConnectionInfoByProvider(6, 1), HostError);
  EXPECT_THROW(dict_.GetConnectionInfoByProvider(7, 0), HostError);
}

TEST_F(CatalogueTest, TemplatesBecomeConnectionStrings) {
  // Fields in order: data source, user, password, server, port, provider text, as the templates
  // below show.
  const ConnectionInputs in{"orcl", "scott", "tiger", "db1", "1521", "Oracle in OraHome92"};
  struct Case {
    int type, method;
    const char* expected;
  };
  // Literal parts such as myTNSServiceName and myAppName stay as written because no input replaces
  // them; 0/2 joins server and port as "db1:1521".
  const Case cases[] = {
      {0, 6, "Driver={Oracle in OraHome92};Dbq=orcl;Uid=scott;Pwd=tiger;"},
      {0, 2, "Provider=Oracle in OraHome92;dbq=db1:1521;Database=orcl;User Id=scott;Password=tiger;"},
      {0, 8, "Driver={Oracle in OraHome92};Dbq=myTNSServiceName;Uid=scott;Pwd=tiger;"},
      {3, 7, "Driver={Oracle in OraHome92};app=myAppName;server=db1;port=1521number;db=orcl;uid=scott;pwd=tiger;"},
      {6, 0, "DRIVER=Oracle in OraHome92;Database=orcl"},
      {0, 3, "Provider=Oracle in OraHome92;Data Source=(DESCRIPTION=(CID=GTU_APP)(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)"
             "(HOST=db1)(PORT=1521)))(CONNECT_DATA=(SID=orcl)(SERVER=DEDICATED)));User Id=scott;Password=tiger;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const auto& info = dict_.GetConnectionInfoByProvider(static_cast<int16_t>(c.type), static_cast<int16_t>(c.method));
    EXPECT_EQ(buildConnectionString(info.ConnectionString(), in), c.expected);
  }
}

TEST_F(CatalogueTest, TheConnectionHelpListsEveryMethod) {
  // Each key and method description must appear as the first two cells of one table row in the
  // help page.
  auto help = readTextFile(std::string(TABRIX_SOURCE_RESOURCES) + "/DBConnectionHelp.html");
  ASSERT_TRUE(help);
  for (const auto& [key, info] : dict_.ConnectionInfoList()) {
    std::string row = "<tr><td>" + key + "</td><td>" + info.ProviderTypeDesc() + "</td>";
    EXPECT_NE(help->find(row), std::string::npos) << row;
  }
}

TEST(BuildConnectionStringTest, ValuesAreInsertedAsTypedAndQuotedWhereTheyWouldEndTheItem) {
  // The provider placeholder sits inside literal braces, so a driver "D" gives "Driver={D}".
  const std::string tpl = "Driver={{myProviderText}};Server={myServer};Uid={myUsername};Pwd={myPassword};";
  struct Case {
    const char* name;
    ConnectionInputs in;
    const char* expected;
  };
  // A null expected value selects the template without placeholders, which must come back
  // unchanged.
  const Case cases[] = {
      {"no placeholder", {}, nullptr},
      {"placeholder text in a value is not replaced again",
       {"", "{myPassword}", "p", "s", "", "D"},
       "Driver={D};Server=s;Uid={{myPassword}}};Pwd=p;"},
      {"semicolon in a password", {"", "u", "a;b", "s", "", "D"}, "Driver={D};Server=s;Uid=u;Pwd={a;b};"},
      {"closing brace in a driver name", {"", "u", "p", "s", "", "A}B"}, "Driver={A}}B};Server=s;Uid=u;Pwd=p;"},
      {"empty inputs", {}, "Driver={};Server=;Uid=;Pwd=;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.expected)
      EXPECT_EQ(buildConnectionString("Dsn=x;Uid=y;", c.in), "Dsn=x;Uid=y;");
    else
      EXPECT_EQ(buildConnectionString(tpl, c.in), c.expected);
  }
}

}  // namespace
}  // namespace tabrix
