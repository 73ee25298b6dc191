#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sheet_limits.h"

namespace tabrix {

class DbSession;
class OwnedWindow;

// Process-wide state every command reads, one per loaded add-in.
struct SessionState {
  std::shared_ptr<DbSession> currentSession;  // the open database session, or none
  std::string userDataFolder;              // without a trailing separator
  std::string sqlLogFolder;                // sqllog/yyyymmdd of the login day
  int32_t maxSheetRows = sheet_limits::kMaxRows;
  int16_t maxSheetColumns = sheet_limits::kMaxColumns;
  int32_t maxCellTextLength = sheet_limits::kMaxCellCharacters;
  bool loadCancelRequested = false;
  bool progressCancelled = false;
  // Set by a command that ends early (failed or stopped) after committing work whose marks it
  // left on the workbook (greyed or cleared rows): the front end keeps those changes. Without
  // it, what a command that did not finish changed in the workbook is half made and dropped.
  bool committedBeforeEnd = false;
  std::string connectionSummary;
  std::vector<std::string> reservedWords;  // upper case
  std::shared_ptr<OwnedWindow> tableBrowserWindow;  // the table browser, once opened
  std::string chosenSchema;
  std::string oracleColumnQuery;  // assembled on first use
};

}  // namespace tabrix
