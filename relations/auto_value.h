#pragma once

// The value an empty cell of a generated row gets from its column's type and length. Types are
// matched ignoring letter case (databases report them in either), a value always fits its
// column, and a key column gets a value no other row of the block holds.

#include <ctime>
#include <string>
#include <vector>

namespace tabrix {

class RandomSource;

struct AutoValueColumn {
  std::string type;                    // the data type as the definition row shows it
  std::string length;                  // "3", "10,2" or empty
  bool key = false;                    // marked "(P)" in its block
  std::vector<std::string> existing;   // the values the column holds in the block's rows
};

enum class AutoValueKind { Number, Text, Date, Timestamp, Time, Binary, Other };

AutoValueKind autoValueKindOf(const std::string& type);

// The value for one more row of the column; "初期化失敗" when none can be made (a key whose
// every value that fits is taken).
std::string makeAutoValue(const AutoValueColumn& column, RandomSource& random, std::time_t now);

}  // namespace tabrix
