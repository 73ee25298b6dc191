#include "dummydata/dummy_cards.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "dummydata/sample_dictionaries.h"

namespace tabrix {
namespace {

constexpr std::array<const char*, 11> kVisaPrefixes = {"4032", "4128", "4250", "4312", "4421", "4539",
                                                       "4556", "4673", "4722", "4800", "4833"};
constexpr std::array<const char*, 4> kAmexPrefixes = {"372034", "372407", "372861", "373227"};
// Every JCB prefix is drawn (all lie in the range 3528-3589 JCB issues).
constexpr std::array<const char*, 14> kJcbPrefixes = {"3528", "3529", "3530", "3531", "3532", "3533", "3534",
                                                      "3535", "3550", "3551", "3560", "3570", "3581", "3589"};

constexpr int kDueMonthsAhead = 120;  // ten years

}  // namespace

YearMonth currentYearMonth() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return YearMonth{local.tm_year + 1900, local.tm_mon + 1};
}

namespace {

// The Luhn sum of `digits`, doubling every second digit from the right, starting with the
// rightmost when `doubleLast`. -1 when a character is not a digit.
int luhnSum(std::string_view digits, bool doubleLast) {
  int sum = 0;
  bool doubled = doubleLast;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it < '0' || *it > '9') return -1;
    int d = *it - '0';
    if (doubled) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
    doubled = !doubled;
  }
  return sum;
}

}  // namespace

bool passesLuhn(std::string_view digits) {
  if (digits.size() < 2) return false;
  int sum = luhnSum(digits, false);
  return sum >= 0 && sum % 10 == 0;
}

char luhnCheckDigit(std::string_view body) {
  // The check digit will stand at the right, so the body's last digit is doubled.
  int sum = luhnSum(body, true);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

ClsCreditCard GetDummyCreditCard(RandomSource& random, YearMonth from) {
  ClsCreditCard card;
  size_t length = 16;
  switch (drawIndex(random, 5)) {
    case 0:
      card.Company = "Visa";
      card.No = kVisaPrefixes[drawIndex(random, kVisaPrefixes.size())];
      break;
    case 1:
      card.Company = "Master Card";
      card.No = "510813";
      break;
    case 2:
      card.Company = "American Express";
      card.No = kAmexPrefixes[drawIndex(random, kAmexPrefixes.size())];
      length = 15;
      break;
    case 3:
      card.Company = "Discover";
      card.No = "601100";
      break;
    default:
      card.Company = "JCB";
      card.No = kJcbPrefixes[drawIndex(random, kJcbPrefixes.size())];
      break;
  }
  while (card.No.size() < length - 1) card.No.push_back(static_cast<char>('1' + drawIndex(random, 9)));
  card.No.push_back(luhnCheckDigit(card.No));

  int months = from.year * 12 + (from.month - 1) + static_cast<int>(drawIndex(random, kDueMonthsAhead + 1));
  char due[16];
  std::snprintf(due, sizeof due, "%02d/%04d", months % 12 + 1, months / 12);
  card.DueDate = due;
  return card;
}

}  // namespace tabrix
