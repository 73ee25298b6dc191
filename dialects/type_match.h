#pragma once

// The rule tables of the database types read a column's type text (and, for some rules, the
// cell's value) from top to bottom; the first rule that matches decides.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

enum class TypeTest {
  Is,                    // the upper-cased type equals a word
  IsAsWritten,           // the type as written equals a word
  Contains,              // the upper-cased type contains a word
  ContainsAsWritten,     // the type as written contains a word
  TrimmedTypeEmpty,      // the type is blank
  ValueBlank,            // the cell text is empty
  ValueBlankOrNullWord,  // the cell text is empty or the word NULL
  Always,
};

template <class Result>
struct TypeRule {
  TypeTest test;
  std::vector<std::string_view> words;
  Result result;
};

// What a rule looks at: the type as written, the type upper-cased, the cell text.
struct TypeSubject {
  std::string_view typeAsWritten;
  std::string upperType;
  std::string_view value;
};
TypeSubject typeSubject(std::string_view typeText, std::string_view value = {});

bool isNullWord(std::string_view text);
bool matches(TypeTest test, const std::vector<std::string_view>& words, const TypeSubject& subject);

template <class Result>
std::optional<Result> firstMatch(const std::vector<TypeRule<Result>>& rules, const TypeSubject& subject) {
  for (const auto& rule : rules)
    if (matches(rule.test, rule.words, subject)) return rule.result;
  return std::nullopt;
}

}  // namespace tabrix
