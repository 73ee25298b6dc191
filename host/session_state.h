#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tabrix {

class ORVAdo;
class frmSelectTable;

// Process-wide state every command reads, one per loaded add-in.
struct SessionState {
  std::shared_ptr<ORVAdo> currentSession;  // the open database session, or none
  std::string userDataFolder;              // without a trailing separator
  std::string sqlLogFolder;                // sqllog/yyyymmdd of the login day
  int32_t maxSheetRows = 1048576;
  int16_t maxSheetColumns = 16384;
  int32_t maxCellTextLength = 32767;
  bool loadCancelRequested = false;
  bool progressCancelled = false;
  std::string connectionSummary;
  std::vector<std::string> reservedWords;  // upper case
  std::shared_ptr<frmSelectTable> tableBrowserWindow;
  std::string chosenSchema;
  std::string oracleColumnQuery;
};

}  // namespace tabrix
