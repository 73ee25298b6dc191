#include "dummydata/row_records.h"

namespace tabrix {
namespace {

// The create types whose values come from the sample lists.
enum DictionaryType : int {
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
  int level = offset / 2;
  bool code = offset % 2 == 0;
  const std::string& text = *fields[static_cast<size_t>(offset)];
  if (!code || level == 0) return text;
  return zeroPadded(text, level == 1 ? 2 : 3);
}

}  // namespace

std::optional<SampleDictionary> RowRecords::dictionaryOf(int createType) {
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

size_t RowRecords::recordForRow(SampleDictionary dictionary, int64_t row) {
  auto& drawn = drawn_[static_cast<size_t>(dictionary)];
  if (auto found = drawn.find(row); found != drawn.end()) return found->second;
  size_t index = 0;
  switch (dictionary) {
    case SampleDictionary::Address:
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
      index = cards_.size();
      cards_.push_back(GetDummyCreditCard(random_, cardsFrom_));
      break;
  }
  drawn.emplace(row, index);
  return index;
}

const ClsAddress& RowRecords::address(int64_t row) {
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
const ClsCreditCard& RowRecords::card(int64_t row) { return cards_[recordForRow(SampleDictionary::Card, row)]; }

std::optional<std::string> RowRecords::valueFor(int createType, int64_t row, bool gridHasFullName) {
  switch (createType) {
    case kZipCode: return address(row).ZipCode;
    case kPrefecture: return address(row).Address1;
    case kAddress: {
      const ClsAddress& a = address(row);
      return a.Address1 + a.Address2 + a.Address3;
    }
    case kAddressReading: {
      const ClsAddress& a = address(row);
      return a.Hurigana1 + a.Hurigana2 + a.Hurigana3;
    }
    case kCity: return address(row).Address2;
    case kTown: return address(row).Address3;
    case kStation: return address(row).Station;
    case kStationReading: return address(row).StationHurigana;
    case kLineName: return address(row).LineName;
    case kFullName: return lastName(row).LastName + " " + firstName(row).FirstName;
    case kNameReading:
      if (!gridHasFullName) return lastName(row).Hurigana;
      return lastName(row).Hurigana + " " + firstName(row).Hurigana;
    case kLastNameOnly: return lastName(row).LastName;
    case kFirstNameOnly: return firstName(row).FirstName;
    case kSex: return std::string(firstName(row).Sex == "1" ? "男" : "女");
    case kNationality: return nationality(row).Nationality;
    case kNationalityEn: return nationality(row).En;
    case kNationalityAbbr: return nationality(row).Abbr;
    case kBankCode: return bank(row).BankCode;
    case kBankName: return bank(row).BankName;
    case kBankKatakana: return bank(row).BankKatakana;
    case kBranchCode: return bank(row).BranchCode;
    case kBranchName: return bank(row).BranchName;
    case kBranchKatakana: return bank(row).BranchKatakana;
    case kUniversity: return university(row).UniversityName;
    case kCardCompany: return card(row).Company;
    case kCardNumber: return card(row).No;
    case kCardDueDate: return card(row).DueDate;
    default: break;
  }
  if (createType >= kIndustryFirst && createType <= kIndustryLast) {
    const ClsIndustry& i = industry(row);
    const std::array<const std::string*, 6> fields = {&i.IndustryDivision1, &i.IndustryDivisionName1,
                                                      &i.IndustryDivision2, &i.IndustryDivisionName2,
                                                      &i.IndustryDivision3, &i.IndustryDivisionName3};
    return divisionValue(createType - kIndustryFirst, fields);
  }
  if (createType >= kOccupationFirst && createType <= kOccupationLast) {
    const ClsOccupation& o = occupation(row);
    const std::array<const std::string*, 6> fields = {&o.OccupationDivision1, &o.OccupationDivisionName1,
                                                      &o.OccupationDivision2, &o.OccupationDivisionName2,
                                                      &o.OccupationDivision3, &o.OccupationDivisionName3};
    return divisionValue(createType - kOccupationFirst, fields);
  }
  return std::nullopt;
}

}  // namespace tabrix
