#pragma once

#include <string>

namespace tabrix {

// One line of a sample file each. All fields are text, as read (after the code paddings of the
// loaders); the field names are the ones the make-data run and the older sample files speak of.

struct ClsAddress {
  std::string ZipCode;
  std::string Address1;  // prefecture
  std::string Address2;  // city or ward
  std::string Address3;  // town
  std::string Hurigana1;
  std::string Hurigana2;
  std::string Hurigana3;
  std::string Station;  // nearest station
  std::string StationHurigana;
  std::string LineName;  // its railway line
};

struct ClsLastName {
  std::string LastName;
  std::string Hurigana;
};

struct ClsFirstName {
  std::string FirstName;
  std::string Hurigana;
  std::string Sex;  // "1" male; anything else female
};

struct ClsNationality {
  std::string Nationality;  // Japanese name
  std::string En;
  std::string Abbr;
};

struct ClsBank {
  std::string BankCode;
  std::string BankName;
  std::string BankKatakana;
  std::string BranchCode;
  std::string BranchName;
  std::string BranchKatakana;
};

struct ClsUniversity {
  std::string UniversityName;
};

// Major, middle and minor division of a classification, code and name each.
struct ClsIndustry {
  std::string IndustryDivision1;
  std::string IndustryDivisionName1;
  std::string IndustryDivision2;
  std::string IndustryDivisionName2;
  std::string IndustryDivision3;
  std::string IndustryDivisionName3;
};

struct ClsOccupation {
  std::string OccupationDivision1;
  std::string OccupationDivisionName1;
  std::string OccupationDivision2;
  std::string OccupationDivisionName2;
  std::string OccupationDivision3;
  std::string OccupationDivisionName3;
};

struct ClsCompany {
  std::string CompanyName;
  std::string Mode;  // "1" a katakana word, "2" a family name, "3" a prefecture
};

struct ClsCreditCard {
  std::string No;
  std::string Company;
  std::string DueDate;  // "MM/yyyy"
  std::string Meigi;    // holder: never filled
};

}  // namespace tabrix
