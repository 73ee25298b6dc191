/*
 * Builds the dictionary of ClsConnectionInfo entries from a fixed table of connection methods,
 * keyed "type-method". It looks entries up by that key or by database type, and fills a method's
 * connection-string template with the user's inputs. Contruct must run before either lookup: it
 * clears the list and appends one entry per table row, in table order. Each row's input bits
 * become the entry's enable flags. Its template goes into ConnectionString with the placeholders
 * intact, and buildConnectionString later replaces each placeholder with a value quoted according
 * to what surrounds it.
 */
#include "db/cls_connection_info_dict.h"

#include <array>
#include <string_view>

#include "platform/host_error.h"

namespace tabrix {

namespace {

// Bits of a row's inputs mask, one per login input; a row ORs together the ones it enables. For
// example, kUser | kPassword | kDataSource is 4 + 8 + 16 = 28. Contruct turns that into user,
// password and data source enabled, and server and port disabled.
enum Inputs : unsigned {
  kServer = 1,
  kPort = 2,
  kUser = 4,
  kPassword = 8,
  kDataSource = 16,
};

// One table row. type and method form the lookup key, and server and port are the defaults put
// into the entry's Server and Port (empty where a row gives none). templateText is the
// connection-string template, placeholders included.
struct MethodRow {
  int16_t type;
  int16_t method;
  const char* providerText;
  const char* typeDesc;
  const char* methodDesc;
  const char* providerLabel;
  const char* dataSourceLabel;
  unsigned inputs;
  const char* server;
  const char* port;
  const char* templateText;
};

// Dictionary order; the SYBASE methods follow SQL Server's although their type code is 3.
constexpr std::array<MethodRow, 48> kMethods{{
    {0, 0, "OraOLEDB.Oracle", "Oracle", "Oracle Provider for OLE DB Standard Security", "プロバイダ", "Data Source", kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Data Source={myDataSource};User Id={myUsername};Password={myPassword};"},
    {0, 1, "OraOLEDB.Oracle", "Oracle", "Oracle Provider for OLE DB Trusted Connection", "プロバイダ", "Data Source", kDataSource, "", "",
     "Provider={myProviderText};Data Source={myDataSource};OSAuthent=1;"},
    {0, 2, "OraOLEDB.Oracle", "Oracle", "Oracle Provider for OLE DB Oracle XE", "プロバイダ", "", kServer | kPort | kUser | kPassword, "localhost", "1521",
     "Provider={myProviderText};dbq={myServer}:{myPort};Database={myDatabase};User Id={myUsername};Password={myPassword};"},
    {0, 3, "OraOLEDB.Oracle", "Oracle", "Oracle Provider for OLE DB TSN - Less", "プロバイダ", "SID", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "1521",
     "Provider={myProviderText};Data Source=(DESCRIPTION=(CID=GTU_APP)(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST={myServer})(PORT={myPort})))(CONNECT_DATA=(SID={myDataSource})(SERVER=DEDICATED)));User Id={myUsername};Password={myPassword};"},
    {0, 4, "msdaora", "Oracle", "Microsoft OLE DB Provider for Oracle Standard security", "プロバイダ", "Data Source", kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Data Source={myDataSource};User Id={myUsername};Password={myPassword};"},
    {0, 5, "msdaora", "Oracle", "Microsoft OLE DB Provider for Oracle Trusted connection", "プロバイダ", "Data Source", kDataSource, "", "",
     "Provider={myProviderText};Data Source={myDataSource};Persist Security Info=False;Integrated Security=Yes;"},
    {0, 6, "Oracle in OraHome92", "Oracle", "Oracle in OraHome92", "ドライバ", "Service Name", kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Dbq={myDataSource};Uid={myUsername};Pwd={myPassword};"},
    {0, 7, "Oracle in XE", "Oracle", "Oracle in XEClient", "ドライバ", "", kServer | kPort | kUser | kPassword, "localhost", "1521",
     "Driver={{myProviderText}};dbq={myServer}:{myPort};Uid={myUsername};Pwd={myPassword};"},
    {0, 8, "Oracle in OraClient11g_home1", "Oracle", "Oracle in OraClient11g_home1", "ドライバ", "Service Name", kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Dbq=myTNSServiceName;Uid={myUsername};Pwd={myPassword};"},
    {0, 9, "Microsoft ODBC for Oracle", "Oracle", "Microsoft ODBC Driver for Oracle", "ドライバ", "", kServer | kUser | kPassword, "", "",
     "Driver={{myProviderText}};Server={myServer};Uid={myUsername};Pwd={myPassword};"},
    {0, 10, "Microsoft ODBC for Oracle", "Oracle", "Microsoft ODBC for Oracle", "ドライバ", "SID", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "1521",
     "Driver={{myProviderText}};Server=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST={myServer})(PORT={myPort}))(CONNECT_DATA=(SID={myDataSource})));Uid={myUsername};Pwd={myPassword};"},
    {1, 0, "IBMDADB2", "IBM DB2", "IBM OLE DB Provider for DB2(TCPIP)", "ドライバ", "SID", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "50000",
     "Provider={myProviderText};Database={myDatabase};Hostname={myServer};Protocol=TCPIP;Port={myPort};Uid={myUsername};Pwd={myPassword};"},
    {1, 1, "IBMDADB2", "IBM DB2", "IBM OLE DB Provider for DB2(SOCKETS)", "ドライバ", "SID", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "50000",
     "Provider={myProviderText};Database={myDatabase};Hostname={myServer};Protocol=Sockets;Port={myPort};Uid={myUsername};Pwd={myPassword};"},
    {1, 2, "IBM DB2 ODBC DRIVER", "IBM DB2", "IBM DB2 Driver for ODBC and CLI(TCPIP)", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "50000",
     "Driver={{myProviderText}};Database={myDatabase};Hostname={myServer};Port={myPort};Protocol=TCPIP;Uid={myUsername};Pwd={myPassword};"},
    {1, 3, "IBM DB2 ODBC DRIVER", "IBM DB2", "IBM DB2 Driver for ODBC and CLI(SOCKETS)", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "50000",
     "Driver={{myProviderText}};Database={myDatabase};Hostname={myServer};Port={myPort};Protocol=Sockets;Uid={myUsername};Pwd={myPassword};"},
    {2, 0, "MySQL ODBC 5.2 ANSI Driver", "MySQL", "MySQL ODBC 5.2", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "3306",
     "Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};User={myUsername};Password={myPassword};STMT=SET NAMES cp932;charset=cp932;"},
    {2, 1, "MySQL ODBC 5.1 Driver", "MySQL", "MySQL ODBC 5.1", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "3306",
     "Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};User={myUsername};Password={myPassword};Option=3;charset=UTF8;"},
    {2, 2, "MySQL ODBC 5.1 Driver", "MySQL", "MySQL ODBC 5.1 On 64 bit machine", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "3306",
     "Provider=MSDASQL;Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};User={myUsername};Password={myPassword};Option=3;charset=UTF8;"},
    {2, 3, "MySQL ODBC5.2w Driver", "MySQL", "MySQL ODBC 5.1 64 bit version of the driver", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "3306",
     "Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};User={myUsername};Password={myPassword};Option=3;charset=UTF8;"},
    {2, 4, "MySQL ODBC 3.51 Driver", "MySQL", "MySQL Connector/ODBC 3.5", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "3306",
     "Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};User={myUsername};Password={myPassword};Option=3;charset=UTF8;"},
    {2, 5, "MySQLProv", "MySQL", "MySQL OLEDB", "プロバイダ", "Data Source", kUser | kPassword | kDataSource, "localhost", "3306",
     "Provider={myProviderText};Data Source={myDataSource};User Id={myUsername};Password={myPassword};"},
    {4, 0, "PostgreSQL", "PostgreSQL", "PostgreSQL ODBC Driver (psqlODBC)", "ドライバ", "Database", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "5432",
     "Driver={{myProviderText}};Server={myServer};Port={myPort};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {4, 1, "PostgreSQL OLE DB Provider", "PostgreSQL", "PostgreSQL OLE DB Provider", "プロバイダ", "Data Source", kServer | kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Data Source={myServer};location={myDatabase};User ID={myUsername};password={myPassword};timeout=1000"},
    {5, 0, "SQLNCLI11", "Sql Server", "SQL Server Native Client 11.0 OLE DB Provider (2012)", "プロバイダ", "Data Source", kServer | kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 1, "SQLNCLI11", "Sql Server", "SQL Server Native Client 11.0 OLE DB Provider Trusted (2012)", "プロバイダ", "Data Source", kServer | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 2, "SQLNCLI10", "Sql Server", "SQL Server Native Client 10.0 OLE DB Provider (2008)", "プロバイダ", "Data Source", kServer | kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 3, "SQLNCLI10", "Sql Server", "SQL Server Native Client 10.0 OLE DB Provider Trusted (2008)", "プロバイダ", "Data Source", kServer | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 4, "SQLNCLI", "Sql Server", "SQL Native Client 9.0 OLE DB provider (2005)", "プロバイダ", "Data Source", kServer | kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 5, "SQLNCLI", "Sql Server", "SQL Native Client 9.0 OLE DB provider Trusted (2005)", "プロバイダ", "Data Source", kServer | kDataSource, "", "",
     "Provider={myProviderText};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 6, "sqloledb", "Sql Server", "Microsoft OLE DB Provider for SQL Server (2000)", "プロバイダ", "Data Source", kServer | kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};Data Source={myServer};Initial Catalog={myDatabase};User Id={myUsername};Password={myPassword};"},
    {5, 7, "sqloledb", "Sql Server", "Microsoft OLE DB Provider for SQL Server Trusted (2000)", "プロバイダ", "Data Source", kServer | kDataSource, "", "",
     "Provider={myProviderText};Data Source={myServer};Initial Catalog={myDatabase};Integrated Security=SSPI;"},
    {5, 8, "SQL Server Native Client 11.0", "Sql Server", "SQL Server Native Client 11.0 ODBC Driver (2012)", "ドライバ", "Database", kServer | kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 9, "SQL Server Native Client 11.0", "Sql Server", "SQL Server Native Client 11.0 ODBC Driver Trusted (2012)", "ドライバ", "Database", kServer | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 10, "SQL Server Native Client 10.0", "Sql Server", "SQL Server Native Client 10.0 ODBC Driver (2008)", "ドライバ", "Database", kServer | kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 11, "SQL Server Native Client 10.0", "Sql Server", "SQL Server Native Client 10.0 ODBC Driver Trusted (2008)", "ドライバ", "Database", kServer | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 12, "SQL Native Client", "Sql Server", "SQL Native Client 9.0 ODBC Driver (2005)", "ドライバ", "Database", kServer | kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 13, "SQL Native Client", "Sql Server", "SQL Native Client 9.0 ODBC Driver Trusted (2005)", "ドライバ", "Database", kServer | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Trusted_Connection=yes;"},
    {5, 14, "SQL Server", "Sql Server", "Microsoft SQL Server ODBC Driver(2000)", "ドライバ", "Database", kServer | kUser | kPassword | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Uid={myUsername};Pwd={myPassword};"},
    {5, 15, "SQL Server", "Sql Server", "Microsoft SQL Server ODBC DriverTrusted (2000)", "ドライバ", "Database", kServer | kDataSource, "", "",
     "Driver={{myProviderText}};Server={myServer};Database={myDatabase};Trusted_Connection=Yes;"},
    {3, 0, "MSDASQL", "Sybase", "Microsoft ODBC Driver", "ドライバ", "Data Source", kUser | kPassword | kDataSource, "", "",
     "Provider={myProviderText};DSN={myDataSource};User ID={myUsername};Password={myPassword}"},
    {3, 1, "SYBASE ASE ODBC Driver", "Sybase", "Adaptive Server Enterprise ODBC driver 12", "ドライバ", "Database", kServer | kUser | kPassword, "", "",
     "Driver={{myProviderText}};Srvr={myServer};Uid={myUsername};Pwd={myPassword};"},
    {3, 2, "Sybase.ASEOLEDBProvider", "Sybase", "Sybase ASE OLE DB Provider", "プロバイダ", "Initial Catalog", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "5000",
     "Provider={myProviderText};Srvr={myServer},{myPort};Initial Catalog={myDatabase};User Id={myUsername};Password={myPassword};"},
    {3, 3, "Sybase.ASEOLEDBProvider.2", "Sybase", "Sybase ASE OLE DB Provider (ASE) 12.5", "プロバイダ", "Initial Catalog", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "5000",
     "Provider={myProviderText};Server Name={myServer};Server Port Address={myPort};Initial Catalog={myDatabase};User ID={myUsername};Password={myPassword};"},
    {3, 4, "ASEOLEDB", "Sybase", "Sybase ASE OLE DB Provider (ASE) 15", "プロバイダ", "Initial Catalog", kServer | kPort | kUser | kPassword | kDataSource, "localhost", "5000",
     "Provider={myProviderText};Data Source={myServer}:{myPort};Initial Catalog={myDatabase};User Id={myUsername};Password={myPassword};"},
    {3, 5, "Sybase ASE OLE DB Provider", "Sybase", "Sybase ASE OLE DB Provider DataSource", "プロバイダ", "Data Source", kDataSource, "", "",
     "Provider={myProviderText};Data source={myDataSource};"},
    {3, 6, "ASAProv", "Sybase", "Adaptive Server Anywhere OLE DB Provider", "プロバイダ", "Data Source", kDataSource, "", "",
     "Provider={myProviderText};Data source={myDataSource};"},
    {3, 7, "Adaptive Server Enterprise", "Sybase", "Adaptive Server Enterprise ODBC driver 15", "ドライバ", "Database", kPort | kUser | kPassword | kDataSource, "localhost", "5000",
     "Driver={{myProviderText}};app=myAppName;server={myServer};port={myPort}number;db={myDatabase};uid={myUsername};pwd={myPassword};"},
    {6, 0, "SQLite3 ODBC Driver", "SQLite", "SQLite3 ODBC Driver", "ドライバ", "Database", kDataSource, "", "",
     "DRIVER={myProviderText};Database={myDatabase}"},
}};

}  // namespace

// Joins the two codes with a hyphen, so (5, 12) gives "5-12". The hyphen keeps (1, 12) and (11, 2)
// apart; plain concatenation would turn both into "112".
std::string connectionInfoKey(int16_t DbType, int16_t ProviderType) {
  return std::to_string(DbType) + "-" + std::to_string(ProviderType);
}

// Rebuilds the list from kMethods. Clearing first means a second call yields the same 48 entries
// rather than duplicates, and reserve sizes the list once for them. Clearing also destroys the
// entries that earlier lookups returned references and pointers to.
void ClsConnectionInfoDict::Contruct() {
  list_.clear();
  list_.reserve(kMethods.size());
  for (const MethodRow& r : kMethods) {
    ClsConnectionInfo info;
    // Each entry starts with no user, password, database string or self-defined string, and with
    // isSelfDefination false. Each enable flag is true exactly when its bit is set in the row's
    // inputs.
    info.Initiate(r.type, r.method, r.providerText, r.typeDesc, r.methodDesc, r.server, r.port, "", "", "",
                  r.templateText, "", r.providerLabel, r.dataSourceLabel, false, (r.inputs & kServer) != 0,
                  (r.inputs & kPort) != 0, (r.inputs & kUser) != 0, (r.inputs & kPassword) != 0,
                  (r.inputs & kDataSource) != 0);
    // The key is computed once here and stored beside the entry, so lookups compare strings
    // instead of recomputing it per entry.
    list_.emplace_back(connectionInfoKey(r.type, r.method), std::move(info));
  }
}

// Scans the list in order and returns the first entry whose key equals connectionInfoKey(DbType,
// ProviderType). An unknown pair, or any lookup before Contruct, throws a subscript-out-of-range
// error naming the key. The returned reference points into the list and is valid until the next
// Contruct.
const ClsConnectionInfo& ClsConnectionInfoDict::GetConnectionInfoByProvider(int16_t DbType,
                                                                            int16_t ProviderType) const {
  std::string key = connectionInfoKey(DbType, ProviderType);
  for (const auto& [k, info] : list_)
    if (k == key) return info;
  throw host_errors::subscriptOutOfRange("接続方法 " + key + " はありません。", "ClsConnectionInfoDict");
}

// Replaces connInfos with pointers to every entry of DbType, in table order, and then appends one
// nullptr so the caller can stop at the null. A type with no methods yields a list holding only
// the null.
void ClsConnectionInfoDict::GetConnectionInfoByDbType(int16_t DbType,
                                                      std::vector<const ClsConnectionInfo*>& connInfos) const {
  connInfos.clear();
  for (const auto& entry : list_)
    if (entry.second.DatabaseType() == DbType) connInfos.push_back(&entry.second);
  connInfos.push_back(nullptr);
}

namespace {

// Links a placeholder's text to the ConnectionInputs field that replaces it. The field is read
// through a pointer to member, as inputs.*input.
struct Placeholder {
  std::string_view name;
  std::string ConnectionInputs::*input;
};

// Both {myDataSource} and {myDatabase} read dataSource, so a template gets the same value
// whichever it uses. Every name ends in '}', so none is a prefix of another and at most one can
// match at a position.
constexpr std::array<Placeholder, 7> kPlaceholders{{
    {"{myDataSource}", &ConnectionInputs::dataSource},
    {"{myUsername}", &ConnectionInputs::user},
    {"{myPassword}", &ConnectionInputs::password},
    {"{myServer}", &ConnectionInputs::server},
    {"{myPort}", &ConnectionInputs::port},
    {"{myDatabase}", &ConnectionInputs::dataSource},
    {"{myProviderText}", &ConnectionInputs::providerText},
}};

// Doubles each '}' in the value, so "a}b" becomes "a}}b". Opening braces are copied unchanged.
std::string doubleClosingBraces(const std::string& value) {
  std::string out;
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  return out;
}

// How a value goes into the string at [begin, end) of the template.
std::string quoted(const std::string& templateText, size_t begin, size_t end, const std::string& value) {
  // begin is the placeholder's '{' and end is just past its '}', so these checks look at the
  // characters on either side of it. Here the template already wraps the placeholder in braces, as
  // in Driver={{myProviderText}}, so only the value's closing braces need doubling.
  bool inBraces = begin > 0 && templateText[begin - 1] == '{' && end < templateText.size() && templateText[end] == '}';
  if (inBraces) return doubleClosingBraces(value);
  // A value that makes up the whole of a key=value pair, ending at ';' or at the end of the
  // template, is wrapped in braces only when it holds ';', '{' or '}'. For Password={myPassword};
  // the value a;b gives Password={a;b}; while abc stays abc.
  bool wholeValue = begin > 0 && templateText[begin - 1] == '=' && (end == templateText.size() || templateText[end] == ';');
  if (wholeValue && value.find_first_of(";{}") != std::string::npos) return "{" + doubleClosingBraces(value) + "}";
  return value;
}

}  // namespace

// Copies the template one character at a time. At each '{' it tries the placeholders, and on a
// match writes the quoted input and jumps past the placeholder. Inserted values go straight to out
// and are never scanned again, so a value that itself contains {myServer} stays literal text.
std::string buildConnectionString(const std::string& templateText, const ConnectionInputs& inputs) {
  // An empty template gives an empty string, and text outside placeholders is copied unchanged.
  std::string out;
  size_t pos = 0;
  while (pos < templateText.size()) {
    const Placeholder* found = nullptr;
    // A '{' that starts no placeholder, such as the first brace of Driver={{myProviderText}}, is
    // copied as plain text. The scan then moves on one character, so the next pass finds the
    // placeholder inside.
    if (templateText[pos] == '{')
      for (const Placeholder& p : kPlaceholders)
        if (std::string_view(templateText).substr(pos, p.name.size()) == p.name) {
          found = &p;
          break;
        }
    if (!found) {
      out += templateText[pos++];
      continue;
    }
    // Worked through: in Driver={{myProviderText}}; with provider text A}B, the scan copies
    // "Driver={" and matches at the second brace. Because braces surround the placeholder, A}B is
    // quoted as A}}B; the scan then copies "};", giving Driver={A}}B};.
    size_t end = pos + found->name.size();
    out += quoted(templateText, pos, end, inputs.*(found->input));
    pos = end;
  }
  return out;
}

}  // namespace tabrix
