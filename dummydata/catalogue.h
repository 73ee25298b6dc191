#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dummydata/cls_data_defination.h"

namespace tabrix::catalogue {

// One create type: its number, its name in code, the texts the make-data grid shows and which
// of the three inputs it uses.
struct CreateTypeEntry {
  CreateTypes type;
  std::string_view enumName;
  std::string_view description;  // the type list's text; unique
  InputPattern value;
  InputPattern bits;
  InputPattern interval;
  std::string_view remark;  // the grid's 備考 column
  std::string_view hint;    // the status bar while the type is chosen
};

// The 70 create types in number order: entry k - 1 is type k.
extern const std::array<CreateTypeEntry, kCreateTypeCount> kCreateTypes;

// Lists indexed from 1 in their users' eyes; here entry k - 1 is entry k.
extern const std::array<std::string_view, 6> kGridHeaders;
extern const std::array<std::string_view, 5> kBitsChoices;
extern const std::array<std::string_view, 13> kIntervalChoices;
extern const std::array<std::string_view, 5> kBitsPatterns;
extern const std::array<std::string_view, 13> kIntervalPatterns;

// Word lists of the composed generators, indexed from 0.
extern const std::array<std::string_view, 18> kMailDomains;
extern const std::array<std::string_view, 11> kUrlSuffixes;

}  // namespace tabrix::catalogue
