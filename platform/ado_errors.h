#pragma once

// Error numbers the connection reports, the ones callers of ADO know.
namespace tabrix::ado_error {
inline constexpr long kProviderFailure = -2147467259;   // a driver's failure (E_FAIL)
inline constexpr long kNoTransaction = -2147168242;     // commit or roll back without a transaction
inline constexpr long kProviderNotFound = 3706;         // no provider or driver for the string
inline constexpr long kInvalidConnection = 3709;        // the connection is closed
inline constexpr long kObjectClosed = 3704;             // the record set is closed
inline constexpr long kOperationNotAllowed = 3219;      // e.g. opening an open connection

// The descriptions that go with the numbers above wherever the program raises them itself.
inline constexpr const char* kInvalidConnectionText = "接続が閉じているため、この操作は実行できません。";
inline constexpr const char* kObjectClosedText = "レコードセットが閉じているため、この操作は実行できません。";
}  // namespace tabrix::ado_error
