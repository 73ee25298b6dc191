#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dummydata/dummy_cards.h"
#include "dummydata/sample_dictionaries.h"

namespace tabrix {

class RandomSource;

// The lists a dictionary-backed column takes its record from. The name columns use two: a
// family name and a given name.
enum class SampleDictionary {
  Address = 0,
  LastName = 1,
  FirstName = 2,
  Nationality = 3,
  Bank = 4,
  University = 5,
  Industry = 6,
  Occupation = 7,
  Card = 8,
};
inline constexpr size_t kSampleDictionaryCount = 9;

// One record per sheet row and per dictionary, shared by every column of the row that reads it:
// a row's 郵便番号, 住所 and 最寄駅 come from one address, its 氏名, ふりがな and 性別 from one
// family name and one given name, its 銀行 and 支店 from one bank line, its card's brand, number
// and due date from one card. Columns drawing apart would make rows that contradict themselves
// (a zip code of one town beside another town's address). The record of a row is drawn the first
// time any column asks for that row, so a seeded run gives the same rows in every version.
// Make one per sheet: a new sheet gets new people.
class RowRecords {
 public:
  RowRecords(const SampleDictionaries& lists, RandomSource& random, YearMonth cardsFrom)
      : lists_(lists), random_(random), cardsFrom_(cardsFrom) {}

  // Makes room for rows up to `lastRow` at once (the run knows its last row), so drawing a long
  // column never grows the tables row by row: of every dictionary, or of the one the columns read.
  void reserveRows(int64_t lastRow);
  void reserveRows(int64_t lastRow, SampleDictionary dictionary);

  // The index in its list of the record `dictionary` gives row `row` (1 or more; for Card: the
  // index of the card made for the row). Fails when the list is empty.
  size_t recordForRow(SampleDictionary dictionary, int64_t row);

  const ClsAddress& address(int64_t row);
  const ClsLastName& lastName(int64_t row);
  const ClsFirstName& firstName(int64_t row);
  const ClsNationality& nationality(int64_t row);
  const ClsBank& bank(int64_t row);
  const ClsUniversity& university(int64_t row);
  const ClsIndustry& industry(int64_t row);
  const ClsOccupation& occupation(int64_t row);
  const ClsCreditCard& card(int64_t row);

  // The value of a dictionary-backed create type (9 to 12, 14 to 18, 23 to 27, 31 to 33, 46 to 64,
  // 67 to 69) for a row; nullopt for any other type. `gridHasFullName`: a 氏名 column is being
  // made, so ふりがな reads the whole name rather than the family name alone.
  std::optional<std::string> valueFor(int createType, int64_t row, bool gridHasFullName);
  // The same into `out` (a column buffer's cell), reusing its memory; false for other types.
  bool valueInto(int createType, int64_t row, bool gridHasFullName, std::string& out);

  // Which list a create type reads; nullopt for types that read none (types 23 and 24 read the
  // family-name list first, and the given-name list too).
  static std::optional<SampleDictionary> dictionaryOf(int createType);

 private:
  const SampleDictionaries& lists_;
  RandomSource& random_;
  YearMonth cardsFrom_;
  // Per dictionary, the record of each row plus one (0: not drawn yet), indexed by row: the rows
  // of a sheet are few and dense, and a column reads every one of them.
  std::array<std::vector<uint32_t>, kSampleDictionaryCount> drawn_;
  std::vector<ClsCreditCard> cards_;
};

}  // namespace tabrix
