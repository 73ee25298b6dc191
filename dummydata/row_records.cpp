/*
 * Turns a create type and a sheet row into a cell value taken from the sample lists, so that every
 * column of one row reads the same record. dictionaryOf maps a type to its list. recordForRow
 * draws a record index the first time a row asks a list and caches it in drawn_, and the typed
 * accessors return the record at that index. valueInto picks the fields a type needs, joining or
 * zero-padding them, and valueFor wraps it in an optional. The cached indices are positions in the
 * lists behind lists_, so those lists must stay unchanged while an object is in use.
 */
#include "dummydata/row_records.h"

#include <algorithm>
#include <initializer_list>

#include "platform/host_error.h"

namespace tabrix {
namespace {

// The create types whose values come from the sample lists.
enum DictionaryType : int {
  // Numbers between these ranges (13, 19 to 22, 28 to 30, 34 to 45, 65 and 66) read no list:
  // dictionaryOf returns nullopt for them and valueInto returns false.
  kZipCode = 9,
  kPrefecture = 10,
  kAddress = 11,
  kAddressReading = 12,
  kCity = 14,
  kTown = 15,
  kStation = 16,
  kStationReading = 17,
  kLineName = 18,
  kFullName = 23,
  kNameReading = 24,
  kLastNameOnly = 25,
  kFirstNameOnly = 26,
  kSex = 27,
  kNationality = 31,
  kNationalityEn = 32,
  kNationalityAbbr = 33,
  kBankCode = 46,
  kBankName = 47,
  kBankKatakana = 48,
  kBranchCode = 49,
  kBranchName = 50,
  kBranchKatakana = 51,
  kUniversity = 52,
  kIndustryFirst = 53,
  kIndustryLast = 58,
  kOccupationFirst = 59,
  kOccupationLast = 64,
  kCardCompany = 67,
  kCardNumber = 68,
  kCardDueDate = 69,
};

// A classification column: 1-based level (major, middle, minor) and whether it is the code.
// The middle and minor codes are 2 and 3 digits: files that lost their zeros get them back.
std::string divisionValue(int offset, const std::array<const std::string*, 6>& fields) {
  // offset runs from 0 to 5 over code/name pairs. Level 0, 1 and 2 is major, middle and minor, and
  // even offsets are codes. Example: type 57 is offset 4, so level 2 and a code, and "7" becomes
  // "007". Type 54 is offset 1, a name, returned as read.
  int level = offset / 2;
  bool code = offset % 2 == 0;
  const std::string& text = *fields[static_cast<size_t>(offset)];
  // Names and the major code pass through unchanged, so only the middle and minor codes are
  // padded.
  if (!code || level == 0) return text;
  return zeroPadded(text, level == 1 ? 2 : 3);
}

}  // namespace

std::optional<SampleDictionary> RowRecords::dictionaryOf(int createType) {
  // Types 9 to 12 and 14 to 18 all read one address per row, so a row's zip code, town and station
  // agree. Type 13 falls between the ranges and reads nothing.
  if ((createType >= kZipCode && createType <= kAddressReading) || (createType >= kCity && createType <= kLineName)) {
    return SampleDictionary::Address;
  }
  if (createType == kFullName || createType == kNameReading || createType == kLastNameOnly) {
    return SampleDictionary::LastName;
  }
  if (createType == kFirstNameOnly || createType == kSex) return SampleDictionary::FirstName;
  if (createType >= kNationality && createType <= kNationalityAbbr) return SampleDictionary::Nationality;
  if (createType >= kBankCode && createType <= kBranchKatakana) return SampleDictionary::Bank;
  if (createType == kUniversity) return SampleDictionary::University;
  if (createType >= kIndustryFirst && createType <= kIndustryLast) return SampleDictionary::Industry;
  if (createType >= kOccupationFirst && createType <= kOccupationLast) return SampleDictionary::Occupation;
  if (createType >= kCardCompany && createType <= kCardDueDate) return SampleDictionary::Card;
  return std::nullopt;
}

void RowRecords::reserveRows(int64_t lastRow) {
  // This overload reserves every list's table, including tables no column reads. The
  // one-dictionary overload reserves only the table it is given.
  for (size_t d = 0; d < kSampleDictionaryCount; ++d) reserveRows(lastRow, static_cast<SampleDictionary>(d));
}

void RowRecords::reserveRows(int64_t lastRow, SampleDictionary dictionary) {
  // Rows start at 1, so a last row of 0 or less needs no room.
  if (lastRow < 1) return;
  auto& drawn = drawn_[static_cast<size_t>(dictionary)];
  // A size of lastRow + 1 lets a row number index its slot directly, with slot 0 unused. The table
  // only grows here, and new slots are 0, meaning not drawn.
  if (drawn.size() <= static_cast<size_t>(lastRow)) drawn.resize(static_cast<size_t>(lastRow) + 1, 0);
}

size_t RowRecords::recordForRow(SampleDictionary dictionary, int64_t row) {
  // Row 0 would hit the unused slot 0, and a negative row would wrap to a huge size_t, so both are
  // refused.
  if (row < 1) throw host_errors::invalidArgument("行番号が正しくありません: " + std::to_string(row));
  auto& drawn = drawn_[static_cast<size_t>(dictionary)];
  const auto slot = static_cast<size_t>(row);
  // A stored value is index + 1, so 0 marks a row not drawn yet. Once drawn, every later call for
  // the row returns the same index, which keeps a row's columns consistent.
  if (slot < drawn.size() && drawn[slot] != 0) return drawn[slot] - 1;
  size_t index = 0;
  switch (dictionary) {
    case SampleDictionary::Address:
      // drawRecordIndex throws on an empty list before anything is stored, so the row stays
      // undrawn.
      index = drawRecordIndex(random_, lists_.addresses().size(), kAddressFile);
      break;
    case SampleDictionary::LastName:
      index = drawRecordIndex(random_, lists_.lastNames().size(), kNameFile);
      break;
    case SampleDictionary::FirstName:
      index = drawRecordIndex(random_, lists_.firstNames().size(), kNameFile);
      break;
    case SampleDictionary::Nationality:
      index = drawRecordIndex(random_, lists_.nationalities().size(), kNationalityFile);
      break;
    case SampleDictionary::Bank:
      index = drawRecordIndex(random_, lists_.banks().size(), kBankFile);
      break;
    case SampleDictionary::University:
      index = drawRecordIndex(random_, lists_.universities().size(), kUniversityFile);
      break;
    case SampleDictionary::Industry:
      index = drawRecordIndex(random_, lists_.industries().size(), kIndustryFile);
      break;
    case SampleDictionary::Occupation:
      index = drawRecordIndex(random_, lists_.occupations().size(), kOccupationFile);
      break;
    case SampleDictionary::Card:
      // Cards do not come from a file. Each row gets a newly made card appended to cards_, and its
      // position there is the index stored for the row.
      index = cards_.size();
      cards_.push_back(GetDummyCreditCard(random_, cardsFrom_));
      break;
  }
  // Rows past the reserved size grow the table to at least double its size. Example: reserved to
  // row 8 (size 9), a request for row 9 resizes to max(10, 18) = 18 slots, so a column running
  // past the reservation does not resize on every row.
  if (slot >= drawn.size()) drawn.resize(std::max(slot + 1, drawn.size() * 2), 0);
  drawn[slot] = static_cast<uint32_t>(index + 1);
  return index;
}

const ClsAddress& RowRecords::address(int64_t row) {
  // Each accessor draws the row's record on first use and returns a reference into the list, valid
  // while that list is unchanged.
  return lists_.addresses()[recordForRow(SampleDictionary::Address, row)];
}
const ClsLastName& RowRecords::lastName(int64_t row) {
  return lists_.lastNames()[recordForRow(SampleDictionary::LastName, row)];
}
const ClsFirstName& RowRecords::firstName(int64_t row) {
  return lists_.firstNames()[recordForRow(SampleDictionary::FirstName, row)];
}
const ClsNationality& RowRecords::nationality(int64_t row) {
  return lists_.nationalities()[recordForRow(SampleDictionary::Nationality, row)];
}
const ClsBank& RowRecords::bank(int64_t row) { return lists_.banks()[recordForRow(SampleDictionary::Bank, row)]; }
const ClsUniversity& RowRecords::university(int64_t row) {
  return lists_.universities()[recordForRow(SampleDictionary::University, row)];
}
const ClsIndustry& RowRecords::industry(int64_t row) {
  return lists_.industries()[recordForRow(SampleDictionary::Industry, row)];
}
const ClsOccupation& RowRecords::occupation(int64_t row) {
  return lists_.occupations()[recordForRow(SampleDictionary::Occupation, row)];
}
// This reference points into cards_, which grows whenever a new row draws a card, so a reference
// held across another row's draw may not stay valid.
const ClsCreditCard& RowRecords::card(int64_t row) { return cards_[recordForRow(SampleDictionary::Card, row)]; }

std::optional<std::string> RowRecords::valueFor(int createType, int64_t row, bool gridHasFullName) {
  std::string value;
  // Builds the value in a fresh string; the column buffers use valueInto to keep their own memory.
  if (!valueInto(createType, row, gridHasFullName, value)) return std::nullopt;
  return value;
}

bool RowRecords::valueInto(int createType, int64_t row, bool gridHasFullName, std::string& out) {
  // Concatenations reuse the capacity `out` already has.
  auto join = [&out](std::initializer_list<const std::string*> parts) {
    out.clear();
    for (const std::string* part : parts) out += *part;
  };
  // join takes pointers, so the separator is a static string that outlives every call.
  static const std::string space = " ";
  switch (createType) {
    case kZipCode: out = address(row).ZipCode; return true;
    case kPrefecture: out = address(row).Address1; return true;
    case kAddress: {
      const ClsAddress& a = address(row);
      // A full address is prefecture, city and town (Address1 to Address3) joined with no
      // separator.
      join({&a.Address1, &a.Address2, &a.Address3});
      return true;
    }
    case kAddressReading: {
      const ClsAddress& a = address(row);
      join({&a.Hurigana1, &a.Hurigana2, &a.Hurigana3});
      return true;
    }
    case kCity: out = address(row).Address2; return true;
    case kTown: out = address(row).Address3; return true;
    case kStation: out = address(row).Station; return true;
    case kStationReading: out = address(row).StationHurigana; return true;
    case kLineName: out = address(row).LineName; return true;
    // A braced list is evaluated in order: the family name is drawn before the given name, the
    // same on every compiler, so a seed gives the same names everywhere.
    case kFullName: join({&lastName(row).LastName, &space, &firstName(row).FirstName}); return true;
    case kNameReading:
      // Without a 氏名 column there is no given name to match, so the reading is the family name's
      // alone. With one, both readings come from the same row records the 氏名 column uses, so the
      // reading fits the name beside it.
      if (!gridHasFullName) {
        out = lastName(row).Hurigana;
      } else {
        join({&lastName(row).Hurigana, &space, &firstName(row).Hurigana});
      }
      return true;
    case kLastNameOnly: out = lastName(row).LastName; return true;
    case kFirstNameOnly: out = firstName(row).FirstName; return true;
    // A given name's kind is its sex code: "1" gives 男 and every other code gives 女.
    case kSex: out = firstName(row).Sex == "1" ? "男" : "女"; return true;
    case kNationality: out = nationality(row).Nationality; return true;
    case kNationalityEn: out = nationality(row).En; return true;
    case kNationalityAbbr: out = nationality(row).Abbr; return true;
    case kBankCode: out = bank(row).BankCode; return true;
    case kBankName: out = bank(row).BankName; return true;
    case kBankKatakana: out = bank(row).BankKatakana; return true;
    case kBranchCode: out = bank(row).BranchCode; return true;
    case kBranchName: out = bank(row).BranchName; return true;
    case kBranchKatakana: out = bank(row).BranchKatakana; return true;
    case kUniversity: out = university(row).UniversityName; return true;
    case kCardCompany: out = card(row).Company; return true;
    case kCardNumber: out = card(row).No; return true;
    case kCardDueDate: out = card(row).DueDate; return true;
    // Industry and occupation types are ranges, so they are handled after the switch.
    default: break;
  }
  if (createType >= kIndustryFirst && createType <= kIndustryLast) {
    const ClsIndustry& i = industry(row);
    const std::array<const std::string*, 6> fields = {&i.IndustryDivision1, &i.IndustryDivisionName1,
                                                      &i.IndustryDivision2, &i.IndustryDivisionName2,
                                                      &i.IndustryDivision3, &i.IndustryDivisionName3};
    // The offset from kIndustryFirst picks the field; for example, kIndustryFirst + 2 is the
    // middle code.
    out = divisionValue(createType - kIndustryFirst, fields);
    return true;
  }
  if (createType >= kOccupationFirst && createType <= kOccupationLast) {
    const ClsOccupation& o = occupation(row);
    const std::array<const std::string*, 6> fields = {&o.OccupationDivision1, &o.OccupationDivisionName1,
                                                      &o.OccupationDivision2, &o.OccupationDivisionName2,
                                                      &o.OccupationDivision3, &o.OccupationDivisionName3};
    out = divisionValue(createType - kOccupationFirst, fields);
    return true;
  }
  // Any other type leaves out untouched and reports false.
  return false;
}

}  // namespace tabrix
