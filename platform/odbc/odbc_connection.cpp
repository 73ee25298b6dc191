/*
 * Runs a database connection over ODBC. open prepares the connection string, connects through the
 * shared odbc::Link and records on it what later calls read: text form, GetData extensions and
 * whether declared sizes hold. execute runs one statement and hands any result set to an
 * OdbcRecordset sharing the Link. Transactions turn autocommit off and back on. open, execute and
 * the transaction calls clear the Link's errors first. OdbcConnectionFactory loads the driver
 * table once and passes it to each connection it creates.
 */
#include "platform/odbc/odbc_connection.h"

#include "platform/ado_errors.h"
#include "platform/connection_string.h"
#include "platform/odbc/odbc_link.h"
#include "platform/odbc/odbc_recordset.h"
#include "platform/text_encoding.h"

namespace tabrix {

using odbc::Link;

// A null table is replaced by an empty one, so drivers_ is never null.
OdbcConnection::OdbcConnection(std::shared_ptr<const OdbcDriverTable> drivers)
    : drivers_(drivers ? std::move(drivers) : std::make_shared<const OdbcDriverTable>()),
      link_(std::make_shared<Link>()) {}

OdbcConnection::~OdbcConnection() { close(); }

void OdbcConnection::open(const std::string& connectionString, int timeoutSeconds) {
  if (link_->connected)
    throw odbc::programFailure(ado_error::kOperationNotAllowed, "接続は既に開いています。");
  link_->errors.clear();
  // A Link without a connection handle cannot connect; this shows up here, at open, as no
  // provider.
  if (link_->dbc == SQL_NULL_HDBC)
    throw odbc::programFailure(ado_error::kProviderNotFound, "ODBCドライバマネージャを初期化できません。");
  std::string prepared = prepareOdbcConnectionString(connectionString, *drivers_, installedOdbcDrivers());
  auto driver = connectionStringValue(prepared, "Driver");
  // Saved logins of any age get the streaming keys here, at each connect, and keep their text.
  if (driver) prepared = withStreamedResults(prepared, odbcDriverLibrary(*driver));

  auto dsn = connectionStringValue(prepared, "DSN");
  // A DSN-only string gives "ODBC (DSN=x)", and one with neither key gives "ODBC (?)".
  link_->source = "ODBC (" + (driver ? *driver : dsn ? "DSN=" + *dsn : std::string("?")) + ")";
  link_->secrets = connectionPasswords(prepared);

  // Without a Driver key the wide calls are assumed. The text form starts as UTF-16 for wide
  // drivers and UTF-8 otherwise, and is refined after connecting.
  link_->wide = driver ? odbcDriverHasWideCalls(*driver, *drivers_) : true;
  link_->textForm = link_->wide ? OdbcTextForm::Utf16 : OdbcTextForm::Utf8;
  if (timeoutSeconds > 0) {
    // ODBC passes integer attributes in the pointer argument itself; zero or a negative value
    // leaves the driver's default timeout.
    auto seconds = reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(timeoutSeconds));
    SQLSetConnectAttr(link_->dbc, SQL_ATTR_LOGIN_TIMEOUT, seconds, 0);
  }
  SQLRETURN rc = link_->driverConnect(prepared);
  // connected stays false when the connect fails.
  if (!SQL_SUCCEEDED(rc)) throw link_->fail(SQL_HANDLE_DBC, link_->dbc, "接続");
  link_->connected = true;
  inTransaction_ = false;

  SQLUINTEGER extensions = 0;
  // extensions starts at 0, so a driver that gives no answer reports no extensions.
  SQLGetInfoW(link_->dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
  link_->getDataExtensions = extensions;
  // This needs the name the driver reports, so it can only run after connecting.
  if (link_->wide) link_->textForm = odbcDriverTextForm(link_->driverName(), prepared);
  // SQLite keeps any length in any column, so declared sizes do not bound the values.
  link_->sizesEnforced = !equalsIgnoreCaseAscii(link_->infoText(SQL_DBMS_NAME), "SQLite");
}

bool OdbcConnection::isOpen() const { return link_->connected; }

void OdbcConnection::close() {
  link_->disconnect();
  inTransaction_ = false;
}

void OdbcConnection::requireOpen() const {
  if (!link_->connected)
    throw odbc::programFailure(ado_error::kInvalidConnection, ado_error::kInvalidConnectionText);
}

std::unique_ptr<Recordset> OdbcConnection::execute(const std::string& sql, long* recordsAffected) {
  requireOpen();
  link_->errors.clear();
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link_->dbc, &stmt)))
    throw link_->fail(SQL_HANDLE_DBC, link_->dbc, "ステートメントの作成");
  SQLRETURN rc = link_->execDirect(stmt, sql);
  // SQL_NO_DATA counts as success; it marks a statement that touched no rows.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    // The failure is built before the handle is freed because fail reads its diagnostics from
    // stmt.
    DbFailure failure = link_->fail(SQL_HANDLE_STMT, stmt, "SQLの実行");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    throw failure;
  }
  SQLSMALLINT columns = 0;
  SQLNumResultCols(stmt, &columns);
  if (columns > 0) {
    if (recordsAffected) *recordsAffected = -1;
    return std::make_unique<odbc::OdbcRecordset>(link_, stmt);  // owns the statement from here
  }
  SQLLEN count = -1;
  // SQL_NO_DATA means zero rows affected; otherwise the count comes from the driver.
  if (rc != SQL_NO_DATA) SQLRowCount(stmt, &count);
  else count = 0;
  if (recordsAffected) *recordsAffected = static_cast<long>(count);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return nullptr;
}

void OdbcConnection::beginTrans() {
  requireOpen();
  link_->errors.clear();
  if (inTransaction_)
    throw odbc::programFailure(ado_error::kOperationNotAllowed, "トランザクションは既に開始されています。");
  // Turning autocommit off starts the transaction; the next SQLEndTran ends it.
  SQLRETURN rc = SQLSetConnectAttr(link_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                   SQL_IS_UINTEGER);
  if (!SQL_SUCCEEDED(rc)) throw link_->fail(SQL_HANDLE_DBC, link_->dbc, "トランザクションの開始");
  inTransaction_ = true;
}

void OdbcConnection::endTransaction(bool commit) {
  requireOpen();
  link_->errors.clear();
  if (!inTransaction_)
    throw odbc::programFailure(ado_error::kNoTransaction, "トランザクションが開始されていません。");
  // When SQLEndTran fails, inTransaction_ stays true, so commit or rollback can be called again.
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, link_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
  if (!SQL_SUCCEEDED(rc)) throw link_->fail(SQL_HANDLE_DBC, link_->dbc, commit ? "コミット" : "ロールバック");
  inTransaction_ = false;
  // Autocommit comes back on after each commit or rollback; if this call fails, inTransaction_ is
  // already false.
  rc = SQLSetConnectAttr(link_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                         SQL_IS_UINTEGER);
  if (!SQL_SUCCEEDED(rc)) throw link_->fail(SQL_HANDLE_DBC, link_->dbc, "自動コミットの再開");
}

void OdbcConnection::commitTrans() { endTransaction(true); }
void OdbcConnection::rollbackTrans() { endTransaction(false); }

const std::vector<DbError>& OdbcConnection::errors() const { return link_->errors; }
void OdbcConnection::clearErrors() { link_->errors.clear(); }

OdbcConnectionFactory::OdbcConnectionFactory(const std::string& resourceFolder)
    : drivers_(std::make_shared<const OdbcDriverTable>(
          OdbcDriverTable::load(OdbcDriverTable::defaultPath(resourceFolder)))) {}

std::unique_ptr<Connection> OdbcConnectionFactory::create() { return std::make_unique<OdbcConnection>(drivers_); }

}  // namespace tabrix
