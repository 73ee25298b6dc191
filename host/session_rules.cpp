#include "host/session_rules.h"

#include <cstdlib>

#include "host/session_state.h"

namespace tabrix {

double hostVersionNumber(const std::string& hostVersion) {
  char* end = nullptr;
  double value = std::strtod(hostVersion.c_str(), &end);
  return end == hostVersion.c_str() ? 0.0 : value;
}

int hostVersionMajor(const std::string& hostVersion) { return static_cast<int>(hostVersionNumber(hostVersion)); }

void setSheetLimits(SessionState& state, const std::string& hostVersion) {
  if (hostVersionMajor(hostVersion) < 12) {
    state.maxSheetRows = 65536;
    state.maxSheetColumns = 256;
  } else {
    state.maxSheetRows = 1048576;
    state.maxSheetColumns = 16384;
  }
  state.maxCellTextLength = 32767;
}

bool isOrdinarySheetName(const std::string& name) {
  return name != kRelationSheetName && name != kRelationDefinitionSheetName && name != kSheetListName;
}

}  // namespace tabrix
