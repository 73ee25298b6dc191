/*
 * Tests that sheet limits depend on the host version string and that only exact reserved sheet
 * names are excluded.
 */
#include "host/session_rules.h"

#include <gtest/gtest.h>

#include "host/session_state.h"

namespace tabrix {
namespace {

TEST(SessionRules, SheetLimitsFollowTheHostVersion) {
  struct Case {
    const char* version;
    int32_t rows;
    int16_t columns;
  } cases[] = {
      {"11.0", 65536, 256},
      {"12.0", 1048576, 16384},
      {"15.0", 1048576, 16384},
      {"9.5", 65536, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    SessionState state;
    // Zeroed first, so the check below shows setSheetLimits sets the text limit for every version.
    state.maxCellTextLength = 0;
    setSheetLimits(state, c.version);
    EXPECT_EQ(state.maxSheetRows, c.rows);
    EXPECT_EQ(state.maxSheetColumns, c.columns);
    // The cell text limit is 32767 whatever the version.
    EXPECT_EQ(state.maxCellTextLength, 32767);
  }
}

TEST(SessionRules, OrdinarySheetNamesCompareExactly) {
  EXPECT_FALSE(isOrdinarySheetName("データ関係"));
  EXPECT_FALSE(isOrdinarySheetName("データ関係定義"));
  EXPECT_FALSE(isOrdinarySheetName("シート一覧"));
  // A trailing space makes a name ordinary; the match is exact, not trimmed.
  EXPECT_TRUE(isOrdinarySheetName("データ関係 "));
  EXPECT_TRUE(isOrdinarySheetName("EMP"));
}

}  // namespace
}  // namespace tabrix
