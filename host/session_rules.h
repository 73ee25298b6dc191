#pragma once

#include <string>

namespace tabrix {

struct SessionState;

// Sheet limits of the running host version: below 12 the old 65536 × 256 grid.
void setSheetLimits(SessionState& state, const std::string& hostVersion);
// The integer and numeric values of a version text such as "12.0"; 0 when it is not a number.
int hostVersionMajor(const std::string& hostVersion);
double hostVersionNumber(const std::string& hostVersion);

// False for the add-in's own work sheets, which most multi-sheet commands skip.
bool isOrdinarySheetName(const std::string& name);

inline constexpr const char* kRelationSheetName = "データ関係";
inline constexpr const char* kRelationDefinitionSheetName = "データ関係定義";
inline constexpr const char* kSheetListName = "シート一覧";

}  // namespace tabrix
