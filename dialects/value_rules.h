#pragma once

// Per-database rules that turn one table-sheet column into a piece of a statement: the SELECT
// expression, whether the column is written by INSERT, the INSERT value and the DELETE condition.
// Chosen by the column's type text (row 4); the first matching rule wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/db_conn_type.h"

namespace tabrix {

// The select-list expression of a column. identifier is the column as the statement names it
// (quoteIdentifier), typeText row 4 as shown, digits row 5.
std::string selectExpression(udDbConnType type, std::string_view identifier, std::string_view typeText,
                             std::string_view digits, int32_t maxCellTextLength);

// Whether INSERT writes the column; nameCell is row 2 as shown (with any "(I)").
bool takesPartInInsert(udDbConnType type, std::string_view nameCell, std::string_view typeText);

// The INSERT value for a cell text of a column that takes part.
std::string insertValue(udDbConnType type, std::string_view typeText, std::string_view text);

// insertValue for the cells of one column: the rules are read once for the column's type, not
// again for each cell. What a rule may still ask of the cell is whether it is empty or the word
// NULL, so the rule is found for each of those three kinds of text.
class InsertColumn {
 public:
  InsertColumn(udDbConnType type, std::string_view typeText);
  // The same text as insertValue(type, typeText, text), appended to `out`.
  void appendValue(std::string_view text, std::string& out) const;

 private:
  udDbConnType type_;
  bool emptyType_;  // the type text '' (a column written as the empty text)
  int actions_[3];  // the rule's action for an empty text, the word NULL, any other text
};

// Whether the cell text, in a column whose value INSERT writes as a number, is a number no
// database column can hold: an overflowing numeral (1e309) or infinity or NaN in words. Sent as
// it is, a database would store infinity, or refuse it only after other rows were sent.
bool isUnwritableNumber(udDbConnType type, std::string_view typeText, std::string_view text);

// The DELETE condition for one column (identifier as for selectExpression), ending in " AND ";
// none when the column is left out.
std::optional<std::string> deleteCondition(udDbConnType type, std::string_view identifier, std::string_view typeText,
                                           std::string_view value);

// Each database's rules, for its dialect record.
struct ValueRuleSet;
extern const ValueRuleSet kOracleValueRules;
extern const ValueRuleSet kDb2ValueRules;
extern const ValueRuleSet kMySqlValueRules;
extern const ValueRuleSet kSybaseValueRules;
extern const ValueRuleSet kPostgreValueRules;
extern const ValueRuleSet kSqlServerValueRules;
extern const ValueRuleSet kSqliteValueRules;
extern const ValueRuleSet kNoValueRules;

// A value the rules write bare: the text with its thousands separators removed when that is a
// number (or, where allowHex, a 0x literal); any other text goes in as the given quoted literal.
std::string bareOrQuoted(std::string_view text, const std::string& quotedFallback, bool allowHex);

}  // namespace tabrix
