#pragma once

// Helpers many commands share: ini files, the user data folder, the table reference of a
// table sheet, finding sheets, reserved words, a sort, the clipboard and opening documents.
// None of them fails: they give empty texts or false.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tabrix {

class UserInterface;
class Workbook;
class Worksheet;
struct SessionState;

std::string readIniValue(const std::string& path, const std::string& section, const std::string& key);
void writeIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);
bool getIniString(const std::string& path, const std::string& section, const std::string& key, std::string& value);

std::string addTrailingSeparator(const std::string& path);

// A1 of a table sheet holds "schema.table" (the table alone for Sqlite); the schema part is the
// dialect's (getSchemaName in dialects/dialect.h).
std::string getTableName(const std::string& a1Text);

bool activateSheetByName(Workbook& workbook, const std::string& name);
bool isTableSheet(const Worksheet& sheet);

bool isReservedWord(SessionState& state, const std::string& name);

// The quicksort the SQL history lists its files with: pivot at the low end, not stable.
template <typename T>
void sortValues(std::vector<T>& values, bool ascending) {
  auto sortRange = [&](auto& self, long lo, long hi) -> void {
    if (lo >= hi) return;
    long i = lo;
    for (long j = lo + 1; j <= hi; ++j) {
      bool before = ascending ? (values[j] < values[i]) : (values[i] < values[j]);
      if (before) {
        if (i + 1 < j) std::swap(values[i], values[i + 1]);
        std::swap(values[j], values[i]);
        ++i;
      }
    }
    self(self, lo, i - 1);
    self(self, i + 1, hi);
  };
  sortRange(sortRange, 0, static_cast<long>(values.size()) - 1);
}

bool copyTextToClipboard(UserInterface& ui, const std::string& text);
void openDocument(UserInterface& ui, const std::string& target);

// A cell position; (0, 0) means none.
struct CellPos {
  int32_t row = 0;
  int16_t column = 0;
};
bool isSameCellPos(const CellPos& a, const CellPos& b);

}  // namespace tabrix
