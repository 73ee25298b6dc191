#pragma once

#include <string>
#include <string_view>

#include "dummydata/sample_records.h"

namespace tabrix {

class RandomSource;

// A calendar month; the dummy cards' due dates start from the month the run is made in.
struct YearMonth {
  int year = 2000;
  int month = 1;  // 1 to 12
};

// The month of the system clock (local time): the start of the cards' due dates.
YearMonth currentYearMonth();

// A new dummy card: `Company` one of five brands; `No` begins with a prefix that brand really
// issues, has that brand's length (15 digits for American Express, 16 for the others) and ends
// in the check digit, so it passes the checks forms make; `DueDate` is "MM/yyyy", a month from
// `from` to ten years later, so cards look valid rather than long expired. `Meigi` stays empty.
ClsCreditCard GetDummyCreditCard(RandomSource& random, YearMonth from);

// The Luhn check used by card forms: true when `digits` (ASCII digits only, at least two) pass.
bool passesLuhn(std::string_view digits);
// The digit that makes `body` + digit pass the check.
char luhnCheckDigit(std::string_view body);

}  // namespace tabrix
