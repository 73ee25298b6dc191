/*
 * Evaluates the rule tests of the type tables against one column. typeSubject keeps the type as
 * written beside an upper-cased copy made once, so firstMatch can test every rule of a table in
 * turn against that one copy. matches dispatches on the TypeTest, comparing the upper-cased or the
 * written type to each word of the rule, or looking only at the type's blankness or the cell
 * value.
 */
#include "dialects/type_match.h"

#include <algorithm>

#include "dialects/sql_literals.h"
#include "platform/text_encoding.h"

namespace tabrix {

TypeSubject typeSubject(std::string_view typeText, std::string_view value) {
  return TypeSubject{typeText, toUpperAscii(typeText), value};
}

bool isNullWord(std::string_view text) {
  // Asked of every cell a write-back sends: compared in place, without an upper-cased copy.
  constexpr std::string_view kWord = "NULL";
  if (text.size() != kWord.size()) return false;
  // Clearing bit 0x20 folds a lowercase ASCII letter to its capital, so "null", "Null" and "NULL"
  // all match. A text of any other length was already refused.
  for (size_t i = 0; i < kWord.size(); ++i)
    if ((text[i] & ~0x20) != kWord[i]) return false;
  return true;
}

// Is and Contains compare against the upper-cased type, so a rule word must be in capitals to
// match; the AsWritten tests keep case. A value outside the enum falls through to false.
bool matches(TypeTest test, const std::vector<std::string_view>& words, const TypeSubject& s) {
  auto any = [&](auto pred) { return std::any_of(words.begin(), words.end(), pred); };
  switch (test) {
    case TypeTest::Is: return any([&](std::string_view w) { return s.upperType == w; });
    case TypeTest::IsAsWritten: return any([&](std::string_view w) { return s.typeAsWritten == w; });
    case TypeTest::Contains:
      return any([&](std::string_view w) { return s.upperType.find(w) != std::string::npos; });
    case TypeTest::ContainsAsWritten:
      return any([&](std::string_view w) { return s.typeAsWritten.find(w) != std::string_view::npos; });
    case TypeTest::TrimmedTypeEmpty: return trimBlanks(s.typeAsWritten).empty();
    // Only a truly empty cell counts: a cell of blanks is not blank here.
    case TypeTest::ValueBlank: return s.value.empty();
    case TypeTest::ValueBlankOrNullWord: return s.value.empty() || isNullWord(s.value);
    case TypeTest::Always: return true;
  }
  return false;
}

}  // namespace tabrix
