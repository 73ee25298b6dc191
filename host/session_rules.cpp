/*
 * Reads the host version text to choose the sheet grid limits, and names the add-in's own sheets
 * that multi-sheet commands leave out.
 */
#include "host/session_rules.h"

#include <cstdlib>

#include "host/session_state.h"
#include "platform/sheet_limits.h"

namespace tabrix {

// strtod reads the leading number: "12.0" gives 12.0, and a text with no number at its start gives
// 0, which counts as an old host.
double hostVersionNumber(const std::string& hostVersion) {
  char* end = nullptr;
  double value = std::strtod(hostVersion.c_str(), &end);
  return end == hostVersion.c_str() ? 0.0 : value;
}

int hostVersionMajor(const std::string& hostVersion) { return static_cast<int>(hostVersionNumber(hostVersion)); }

void setSheetLimits(SessionState& state, const std::string& hostVersion) {
  if (hostVersionMajor(hostVersion) < sheet_limits::kLargeGridVersion) {
    state.maxSheetRows = sheet_limits::kLegacyMaxRows;
    state.maxSheetColumns = sheet_limits::kLegacyMaxColumns;
  } else {
    state.maxSheetRows = sheet_limits::kMaxRows;
    state.maxSheetColumns = sheet_limits::kMaxColumns;
  }
  // The cell text limit is the same for both grids.
  state.maxCellTextLength = sheet_limits::kMaxCellCharacters;
}

bool isOrdinarySheetName(const std::string& name) {
  return name != kRelationSheetName && name != kRelationDefinitionSheetName && name != kSheetListName;
}

}  // namespace tabrix
